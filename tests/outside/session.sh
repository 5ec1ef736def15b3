#!/usr/bin/env bash
# Runs one outside scenario on a desktop of its own: a virtual display of
# 1600 x 1000 at 96 dpi with a small window manager, a D-Bus session with
# the accessibility bus, and a fresh user profile.
#
#   session.sh BUILD_DIR OUTPUT_DIR SCENARIO.py
#
# The display is private to the scenario even under a test command that
# already runs on a virtual display, so that scenarios run side by side and
# no window of another test is in the way.
set -euo pipefail
[ "$#" -eq 3 ] || {
  echo "usage: session.sh BUILD_DIR OUTPUT_DIR SCENARIO.py" >&2
  exit 2
}
BUILD="$(cd "$1" && pwd)"
OUT="$2"
SCENARIO="$3"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Debian's interpreter: the accessibility bindings are Debian packages.
PYTHON=/usr/bin/python3
for need in Xvfb matchbox-window-manager dbus-run-session xdotool xwininfo pdfinfo qpdf; do
  command -v "$need" >/dev/null 2>&1 || {
    echo "session.sh: $need is missing; scripts/setup.sh installs it" >&2
    exit 1
  }
done
"$PYTHON" -c 'import pyatspi' 2>/dev/null || {
  echo "session.sh: python3-pyatspi is missing; scripts/setup.sh installs it" >&2
  exit 1
}

rm -rf "$OUT"
mkdir -p "$OUT/home"
DISPLAY_FILE="$OUT/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -dpi 96 -nolisten tcp 3>"$DISPLAY_FILE" >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
WM_PID=""
stop() {
  if [ -n "$WM_PID" ]; then
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
  fi
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
}
trap stop EXIT
# The server writes its display number once it takes connections.
for _ in $(seq 200); do
  if [ -s "$DISPLAY_FILE" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
  sleep 0.05
done
NUMBER="$(tr -dc '0-9' <"$DISPLAY_FILE")"
[ -n "$NUMBER" ] || {
  echo "session.sh: the virtual display did not start; see $OUT/xvfb.log" >&2
  exit 1
}
export DISPLAY=":$NUMBER"
matchbox-window-manager -use_titlebar yes -use_cursor no >"$OUT/wm.log" 2>&1 &
WM_PID=$!

# A fresh profile: the settings of whoever runs the tests stay out.
export HOME="$OUT/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$OUT/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset NO_AT_BRIDGE
export GTK_A11Y=atspi
export VLX_BUILD_DIR="$BUILD" VLX_OUTSIDE_OUT="$OUT" PYTHONPATH="$HERE${PYTHONPATH:+:$PYTHONPATH}"
dbus-run-session -- "$PYTHON" "$SCENARIO" 2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' >&2)
