# Sourced first by every end-to-end script, with the platform it checks and
# the script's own arguments:
#   source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux|windows "$@"
# The one argument is the build folder (build/ for linux, build-win/ for
# windows); the repository root stands for it. (Not a *.sh: the test script
# runs every one of those.) Afterwards:
#   here      the folder of the end-to-end scripts
#   build     the build folder; bin its programs; shots its screenshots
#   work      a new temporary folder (the script removes it at exit)
#   item_log  where the program under test writes the items it draws
#             (RAVELO_ITEM_LOG is set for it; see common.bash)
# and common.bash is sourced.
set -uo pipefail

e2e_platform="${1:?preamble.bash: linux or windows}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${2:?usage: $(basename "$0") BUILD_DIR   (or the repository root)}" && pwd) || exit 2
if [ -e "$build/CMakeLists.txt" ]; then
  case "$e2e_platform" in
    linux) build="$build/build" ;;
    windows) build="$build/build-win" ;;
    *) echo "preamble.bash: unknown platform $e2e_platform" >&2; exit 2 ;;
  esac
fi
bin="$build/bin"
shots="$build/screenshots"
mkdir -p "$shots"
work=$(mktemp -d)

item_log="$work/items.tsv"
if [ "$e2e_platform" = windows ]; then
  # Wine's Z: drive is the Linux root.
  export RAVELO_ITEM_LOG="Z:$item_log"
else
  export RAVELO_ITEM_LOG="$item_log"
fi

# shellcheck source=common.bash
source "$here/common.bash"
