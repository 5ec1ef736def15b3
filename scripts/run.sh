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
#   --verbose                 (before JOB) lets the toolkit's own log through
#                             to stderr as well
#   ./scripts/run.sh --hotfolders
#                             runs the hot-folder service: watches the hot
#                             folders of the user's settings with no main
#                             window until SIGTERM or Ctrl-C (through
#                             scripts/hotfolder-launcher; without a display on
#                             a virtual display of its own); one line per job
#                             and per change of a folder's state
#   ./scripts/run.sh --add-hotfolder DIR TEMPLATE.vlx
#                             makes DIR a hot folder imposing with the job
#                             TEMPLATE.vlx (its template, out- and m-in-
#                             folders) and enters it as active in the settings
#   ./scripts/run.sh --list-hotfolders
#                             prints each hot folder with its state
#   ./scripts/run.sh --window [FILE]
#                             opens the main window (through the viewer's menu
#                             item) and runs until it closes; a PDF given
#                             becomes the viewer's active document, a job
#                             opens in the window; needs a display
#
# Installs what is missing and builds first, like the test command. Prints the
# path of every imposed PDF written, and each warning of the job and each
# error and warning of the job's check as a line on stderr; an error is one
# line on stderr and a non-zero exit status.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VLX_BUILD_DIR:-$ROOT/build}"

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

HOT=""
HOT_ARGS=()
WINDOW=""
WINDOW_FILE=""
case "${1:-}" in
--window)
  [ "$#" -le 2 ] || fail "usage: scripts/run.sh --window [FILE]"
  # The window is shown on the display it is given; it never falls back to
  # a virtual one, where nobody would see it.
  [ -n "${DISPLAY:-}" ] || fail "the window needs a display, and DISPLAY is not set"
  if command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
    fail "the window needs a display, and the display $DISPLAY does not answer"
  fi
  if [ "$#" -eq 2 ]; then
    [ -f "$2" ] || fail "no file at $2"
    WINDOW_FILE="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
  fi
  WINDOW=1
  ;;
--hotfolders)
  [ "$#" -eq 1 ] || fail "usage: scripts/run.sh --hotfolders"
  HOT=service
  ;;
--add-hotfolder)
  [ "$#" -eq 3 ] || fail "usage: scripts/run.sh --add-hotfolder DIR TEMPLATE.vlx"
  HOT=add
  # Relative paths are the caller's, not the build folder's.
  HOT_ARGS=("$(realpath -m -- "$2")" "$(realpath -m -- "$3")")
  ;;
--list-hotfolders)
  [ "$#" -eq 1 ] || fail "usage: scripts/run.sh --list-hotfolders"
  HOT=list
  ;;
esac
[ -n "$HOT" ] && set --
[ -n "$WINDOW" ] && set --

VERBOSE=()
if [ "${1:-}" = "--verbose" ]; then
  VERBOSE=(--verbose)
  shift
fi
if [ "$#" -gt 1 ]; then
  fail "usage: scripts/run.sh [--verbose] [JOB] | --window [FILE] | --hotfolders | --add-hotfolder DIR TEMPLATE.vlx | --list-hotfolders"
fi
JOB=""
if [ "$#" -eq 1 ]; then
  [ -f "$1" ] || fail "no job file at $1"
  JOB="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
fi

mkdir -p "$BUILD"
LOG="$BUILD/run-setup.log"
# The setup installs only what is missing, and finds nothing missing in one
# package query on a machine that has run it before.
bash "$ROOT/scripts/setup.sh" >"$LOG" 2>&1 || fail "the setup failed; see $LOG"
# Configured once: the build step itself configures again when a CMake file
# has changed since.
if [ ! -f "$BUILD/CMakeCache.txt" ] || [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$LOG" 2>&1 ||
    fail "the build could not be configured; see $LOG"
fi
cmake --build "$BUILD" -j "$(nproc)" --target vlxviewer vlxplugin vlxexample vlxhotfolders >"$LOG" 2>&1 ||
  fail "the build failed; see $LOG"

if [ -n "$WINDOW" ]; then
  # Asked again: the setup may have just installed the display query.
  if command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
    fail "the window needs a display, and the display $DISPLAY does not answer"
  fi
  # The control kit lays out and measures at scale 1 on X11; a PDF becomes
  # the viewer's active document, a job opens in the window; an exported
  # PDF is saved beside the file given, else into the current folder.
  WINDOW_ARGS=(--keep-running --choose FELK:Vorlex)
  [ -n "$WINDOW_FILE" ] && WINDOW_ARGS+=("$WINDOW_FILE")
  GDK_SCALE=1 GDK_BACKEND=x11 exec "$BUILD/platform/viewer/vlxviewer" --plugin "$BUILD/plugins/vlxplugin.so" \
    "${WINDOW_ARGS[@]}"
fi

case "$HOT" in
service) exec "$ROOT/scripts/hotfolder-launcher" "$BUILD" ;;
add) exec "$BUILD/src/hotfolder/vlxhotfolders" add "${HOT_ARGS[@]}" ;;
list) exec "$BUILD/src/hotfolder/vlxhotfolders" list ;;
esac

if [ -z "$JOB" ]; then
  EXAMPLE="$BUILD/example"
  rm -rf "$EXAMPLE"
  JOB="$("$BUILD/examples/vlxexample" "$EXAMPLE")" || fail "the example job could not be made"
fi

VIEWER=("$BUILD/platform/viewer/vlxviewer" --plugin "$BUILD/plugins/vlxplugin.so" "${VERBOSE[@]}" "$JOB")
# The plug-in's interface thread needs a display even when no window shows.
# A display that answers is used; without one (none set, or one that is set
# but gone) the job runs on a virtual display of its own.
if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1; then
  exec "${VIEWER[@]}"
fi
command -v Xvfb >/dev/null 2>&1 ||
  fail "no display to run on, and no virtual display: install the Debian package xvfb (scripts/setup.sh does)"

# Xvfb is started here rather than through xvfb-run, so that an interrupted
# run leaves no folder of its own behind: the server goes with the script and
# removes its lock and socket as it ends. It runs in a session of its own: a
# Ctrl-C in the terminal reaches the viewer, which removes what it was
# writing, and not the display under it; the display is stopped once the
# viewer has ended.
DISPLAY_FILE="$BUILD/run-display.$$"
rm -f "$DISPLAY_FILE"
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$DISPLAY_FILE" 2>/dev/null &
XVFB_PID=$!
stop_display() {
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -f "$DISPLAY_FILE"
}
trap stop_display EXIT
# Bash runs these once the viewer in the foreground has ended: by then the
# viewer has removed the temporary file of a save it was interrupted in.
PHASE=start
interrupted() {
  if [ "$PHASE" = export ]; then
    echo "run.sh: the export was interrupted; nothing was written" >&2
  else
    echo "run.sh: interrupted" >&2
  fi
  exit "$1"
}
trap 'interrupted 130' INT
trap 'interrupted 143' TERM
# The server writes its display number once it takes connections.
for _ in $(seq 200); do
  if [ -s "$DISPLAY_FILE" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
  sleep 0.05
done
NUMBER="$(tr -dc '0-9' <"$DISPLAY_FILE")"
[ -n "$NUMBER" ] || fail "the virtual display (Xvfb) did not start"
rm -f "$DISPLAY_FILE"
set +e
PHASE=export
DISPLAY=":$NUMBER" "${VIEWER[@]}"
STATUS=$?
set -e
exit "$STATUS"
