# Sourced by the test and benchmark scripts: starts the X server and the
# sound server the tests need, each private to this run, and stops exactly
# those processes again (by their process ids) in stop_services.
#
# After start_services:
#   DISPLAY             the private Xvfb display (screen $RAVELO_SCREEN, else 1280x800x24)
#   PULSE_RUNTIME_PATH  PulseAudio's runtime folder; PULSE_SERVER points at it
#   RAVELO_TEST_SINK    the null sink ("test_sink", description "NullSink");
#                       its monitor source is "$RAVELO_TEST_SINK.monitor"

_services_pids=()

start_services() {
  local dir="$1"
  mkdir -p "$dir"
  RAVELO_SERVICES_DIR=$(cd "$dir" && pwd)
  export RAVELO_SERVICES_DIR

  # X server on a free display number that Xvfb picks and writes down once
  # it accepts clients: runs that start at the same moment cannot both
  # take the same number.
  local number_file="$RAVELO_SERVICES_DIR/xvfb.display" n="" i
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "${RAVELO_SCREEN:-1280x800x24}" -nolisten tcp \
    3>"$number_file" >"$RAVELO_SERVICES_DIR/xvfb.log" 2>&1 &
  _services_pids+=($!)
  for i in $(seq 1 300); do
    n=$(tr -dc 0-9 <"$number_file")
    [ -n "$n" ] && break
    sleep 0.1
  done
  if [ -z "$n" ]; then
    echo "start_services: Xvfb did not start (see $RAVELO_SERVICES_DIR/xvfb.log)" >&2
    return 1
  fi
  export DISPLAY=":$n"

  # PulseAudio as this user with a null sink and a stream feeding it, so
  # that its monitor source delivers audio at once.
  export PULSE_RUNTIME_PATH="$RAVELO_SERVICES_DIR/pulse/run"
  export PULSE_STATE_PATH="$RAVELO_SERVICES_DIR/pulse/state"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  export RAVELO_TEST_SINK=test_sink
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  chmod 700 "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  cat >"$RAVELO_SERVICES_DIR/pulse/test.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=$RAVELO_TEST_SINK sink_properties=device.description=NullSink
set-default-sink $RAVELO_TEST_SINK
set-default-source $RAVELO_TEST_SINK.monitor
PA
  pulseaudio -n -F "$RAVELO_SERVICES_DIR/pulse/test.pa" --daemonize=no --exit-idle-time=-1 \
    --disallow-exit --log-target=file:"$RAVELO_SERVICES_DIR/pulse/pulse.log" &
  _services_pids+=($!)
  for i in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pacat --playback --device="$RAVELO_TEST_SINK" --raw --format=s16le --rate=48000 --channels=2 \
    /dev/zero >/dev/null 2>&1 &
  _services_pids+=($!)
}

stop_services() {
  local pid
  for pid in "${_services_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${_services_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  _services_pids=()
}
