#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (GUI tests
# under a virtual X server).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"

BUILD="${VLX_BUILD_DIR:-$ROOT/build}"
JOBS="$(nproc)"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
# The interface is measured at 96 dpi with GDK's own scale at 1: the
# program scales its sizes by the font resolution itself.
GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" ctest --output-on-failure -j "$JOBS"
