#!/usr/bin/env bash
# Fuzzes one target for a given time: builds it with clang, libFuzzer and
# the address and undefined-behaviour sanitizers in build-fuzz/, and runs it
# on a copy of its corpus (fuzz/corpus/TARGET/ stays as it is). Inputs that
# crash it are left in build-fuzz/fuzz-runs/TARGET/findings/.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: $(cd "$ROOT/fuzz/corpus" && ls | tr '\n' ' ')" >&2
  exit 2
}
[ "$#" -ge 2 ] || usage
TARGET="$1"
SECONDS_TO_RUN="$2"
shift 2
if [ ! -f "$ROOT/fuzz/fuzz_$TARGET.cpp" ] || [ ! -d "$ROOT/fuzz/corpus/$TARGET" ]; then
  echo "fuzz: no target \"$TARGET\"" >&2
  usage
fi
if ! [[ "$SECONDS_TO_RUN" =~ ^[0-9]+$ ]] || [ "$SECONDS_TO_RUN" -eq 0 ]; then
  echo "fuzz: SECONDS must be a whole number above 0" >&2
  usage
fi

bash "$ROOT/scripts/setup.sh" --fuzz

BUILD="${VLX_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS="${VLX_FUZZ_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVLX_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$BUILD" --target "fuzz_$TARGET" -j "$JOBS"

RUN="$BUILD/fuzz-runs/$TARGET"
rm -rf "$RUN/corpus"
mkdir -p "$RUN/corpus" "$RUN/findings"
cp "$ROOT/fuzz/corpus/$TARGET/." "$RUN/corpus/" -R
cd "$RUN"
# The targets write their inputs to files for the readers that take a path,
# and some readers save with fsync: a folder in memory keeps that fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
set +e
"$BUILD/fuzz/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=25 -rss_limit_mb=4096 \
  -artifact_prefix="$RUN/findings/" -print_final_stats=1 "$@" "$RUN/corpus"
status=$?
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzz: $TARGET found a fault; its input is in $RUN/findings/" >&2
fi
exit "$status"
