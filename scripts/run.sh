#!/usr/bin/env bash
# Runs the system's main job: exports an imposition job to an imposed PDF,
# without a user, through the viewer stand-in and the plug-in.
#
#   ./scripts/run.sh          makes the example job (an eight-page A5 document
#                             and its 2-up booklet) in build/example/ and
#                             exports it
#   ./scripts/run.sh JOB      exports the job file JOB (".vlx" or XML) into one
#                             PDF, next to the job or where its export setting
#                             says
#
# Installs what is missing and builds first, like the test command. Prints the
# path of every imposed PDF written; an error is one line on stderr and a
# non-zero exit status.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VLX_BUILD_DIR:-$ROOT/build}"

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

if [ "$#" -gt 1 ]; then
  fail "usage: scripts/run.sh [JOB]"
fi
JOB=""
if [ "$#" -eq 1 ]; then
  [ -f "$1" ] || fail "no job file at $1"
  JOB="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
fi

mkdir -p "$BUILD"
LOG="$BUILD/run-setup.log"
bash "$ROOT/scripts/setup.sh" >"$LOG" 2>&1 || fail "the setup failed; see $LOG"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$LOG" 2>&1 ||
  fail "the build could not be configured; see $LOG"
cmake --build "$BUILD" -j "$(nproc)" --target vlxviewer vlxplugin vlxexample >"$LOG" 2>&1 ||
  fail "the build failed; see $LOG"

if [ -z "$JOB" ]; then
  EXAMPLE="$BUILD/example"
  rm -rf "$EXAMPLE"
  JOB="$("$BUILD/examples/vlxexample" "$EXAMPLE")" || fail "the example job could not be made"
fi

VIEWER=("$BUILD/platform/viewer/vlxviewer" --plugin "$BUILD/plugins/vlxplugin.so" "$JOB")
# The plug-in's interface thread needs a display even when no window shows;
# without one the job runs on a virtual one.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${VIEWER[@]}"
fi
exec "${VIEWER[@]}"
