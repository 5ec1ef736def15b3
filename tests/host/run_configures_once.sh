#!/bin/bash
# A run on a built checkout configures nothing: the run command's build step
# is its only call of cmake (the build reconfigures by itself when a CMake
# file has changed). cmake is wrapped on the PATH to note every call.
#
#     run_configures_once.sh RUN_SCRIPT BUILD_DIR
set -u
RUN_SCRIPT=$1
BUILD_DIR=$2
[ -f "$BUILD_DIR/build.ninja" ] || { echo "no build in $BUILD_DIR"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
REAL_CMAKE=$(command -v cmake)
mkdir "$WORK/bin"
cat >"$WORK/bin/cmake" <<WRAPPER
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/cmake-calls"
exec "$REAL_CMAKE" "\$@"
WRAPPER
chmod +x "$WORK/bin/cmake"

# Listing the hot folders of an empty profile needs no display and exports
# nothing; the setup and the build run before it as before every command.
if ! PATH="$WORK/bin:$PATH" XDG_CONFIG_HOME="$WORK/config" VLX_BUILD_DIR="$BUILD_DIR" \
  bash "$RUN_SCRIPT" --list-hotfolders >"$WORK/out" 2>"$WORK/err"; then
  echo "the run failed:"
  cat "$WORK/err"
  exit 1
fi
if ! grep -q -- '^--build ' "$WORK/cmake-calls" 2>/dev/null; then
  echo "the run did not build"
  exit 1
fi
if grep -v -- '^--build ' "$WORK/cmake-calls"; then
  echo "the run called cmake for more than the build (above)"
  exit 1
fi
exit 0
