/*
 * Folds a frame's draw data into one 64-bit number. The display geometry goes in first, then each
 * list's vertices, indices and commands, always in the same order, since the hash depends on
 * order. Counts go in ahead of the contents they describe, which keeps the borders between buffers
 * part of the result.
 */
#include "main/toolkit/frame_fingerprint.h"

#include <imgui.h>

#include <cstring>

namespace ravelo {
namespace {

// FNV-1a's multiply over 64-bit words, with a shift to mix the high bits
// back in; the draw data holds a few hundred KB at most.
class Hash {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t word = 0;
    for (; size >= sizeof word; size -= sizeof word, p += sizeof word) {
      std::memcpy(&word, p, sizeof word);
      mix(word);
    }
    // The last 0 to 7 bytes are padded with zeros and their count is mixed in, so 20 bytes give
    // two full words and a tail of 4. Without the count, a tail of one zero byte would hash like
    // no tail.
    word = 0;
    if (size > 0) std::memcpy(&word, p, size);  // an empty buffer's data may be null
    mix(word ^ (static_cast<std::uint64_t>(size) << 56));
  }
  // Hashes the bytes of the object, so T should have no padding, whose content may differ between
  // equal values.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  std::uint64_t result() const { return state_; }

 private:
  void mix(std::uint64_t word) {
    state_ ^= word;
    state_ *= 0x100000001b3ULL;
    // A multiplication carries changes upwards only; without this step the high bits would never
    // reach the low ones.
    state_ ^= state_ >> 29;
  }
  std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t frame_fingerprint(const ImDrawData& data) {
  Hash hash;
  hash.value(data.DisplayPos);
  hash.value(data.DisplaySize);
  hash.value(data.FramebufferScale);
  hash.value(data.CmdListsCount);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    hash.value(list.VtxBuffer.Size);
    hash.bytes(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    hash.value(list.IdxBuffer.Size);
    hash.bytes(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    hash.value(list.CmdBuffer.Size);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      hash.value(cmd.ClipRect);
      hash.value(cmd.GetTexID());
      hash.value(cmd.VtxOffset);
      hash.value(cmd.IdxOffset);
      hash.value(cmd.ElemCount);
      hash.value(reinterpret_cast<std::uintptr_t>(cmd.UserCallback));
    }
  }
  return hash.result();
}

}  // namespace ravelo
