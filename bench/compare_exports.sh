#!/usr/bin/env bash
# Exports every example job and the export benchmark's jobs with two builds
# of the viewer and the plug-in and tells whether each pair of imposed PDFs is
# the same, dates and document IDs left out. A change that should only make
# the export faster must leave every output as it was.
#
#   bench/compare_exports.sh OLD NEW [FOLDER]
#
# OLD and NEW are build folders (or copies of one) holding
# platform/viewer/vlxviewer and plugins/vlxplugin.so with the plug-in's files
# beside it. The jobs are made with NEW's examples/vlxexample and
# bench/bench_export (its sources at 64 pages, so that the image jobs stay
# small) in FOLDER (a new temporary folder, removed at the end, when none is
# given). Each output is rewritten by `qpdf --qdf --static-id
# --object-streams=disable` and its date lines dropped before the two are
# compared. Needs a display (run it under xvfb-run without one). Exit status 0
# when every pair is the same, 1 when an output or an exit status differs.
set -euo pipefail

fail() {
  echo "compare_exports.sh: $*" >&2
  exit 2
}

[ "$#" -ge 2 ] && [ "$#" -le 3 ] || fail "usage: bench/compare_exports.sh OLD NEW [FOLDER]"
OLD="$(cd "$1" && pwd)"
NEW="$(cd "$2" && pwd)"
for build in "$OLD" "$NEW"; do
  [ -x "$build/platform/viewer/vlxviewer" ] && [ -f "$build/plugins/vlxplugin.so" ] ||
    fail "no viewer and plug-in in $build"
done
[ -x "$NEW/examples/vlxexample" ] || fail "no examples/vlxexample in $NEW"
[ -x "$NEW/bench/bench_export" ] || fail "no bench/bench_export in $NEW"
[ -n "${DISPLAY:-}" ] || fail "the export needs a display: run under xvfb-run"

if [ "$#" -eq 3 ]; then
  WORK="$(mkdir -p "$3" && cd "$3" && pwd)"
  KEEP=1
else
  WORK="$(mktemp -d)"
  KEEP=""
fi
cleanup() { [ -n "$KEEP" ] || rm -rf "$WORK"; }
trap cleanup EXIT

JOBS="$WORK/jobs"
mkdir -p "$JOBS" "$WORK/old" "$WORK/new"
# The example job, its long-mark variant and every small test job, each in a
# folder of its own (they share source names).
"$NEW/examples/vlxexample" "$JOBS/example" >/dev/null
"$NEW/examples/vlxexample" "$JOBS/longmarks" longmarks >/dev/null
for kind in booklet7 nup8 image colours turned across; do
  "$NEW/examples/vlxexample" "$JOBS/$kind" "$kind" >/dev/null
done
# The benchmark's light and image jobs; its verdict on the figures does not
# matter here.
"$NEW/bench/bench_export" --pages 64 --runs 1 --memory-pages 0 --keep "$JOBS/bench" >/dev/null 2>&1 || true
rm -f "$JOBS"/bench/*.pdf.* "$JOBS"/bench/output.txt* "$JOBS"/bench/*.stats
ls "$JOBS"/bench/*.vlx >/dev/null 2>&1 || fail "bench_export made no jobs"

# Exports JOB with BUILD; each PDF the viewer names is moved to DEST as
# NAME-N.pdf, normalised; the exit status and the list go to DEST/NAME.status.
export_with() {
  local build="$1" job="$2" dest="$3" name="$4"
  local listing="$dest/$name.out" status=0 n=0
  find "$(dirname "$job")" -maxdepth 1 -name '*.pdf' -newer "$job" -delete
  "$build/platform/viewer/vlxviewer" --plugin "$build/plugins/vlxplugin.so" "$job" >"$listing" 2>/dev/null ||
    status=$?
  echo "exit $status" >"$dest/$name.status"
  while IFS= read -r pdf; do
    case "$pdf" in *.pdf) ;; *) continue ;; esac
    [ -f "$pdf" ] || continue
    n=$((n + 1))
    qpdf --qdf --static-id --object-streams=disable "$pdf" "$dest/$name-$n.qdf" 2>/dev/null || true
    # Dates and IDs differ from run to run.
    grep -a -v -E '/(CreationDate|ModDate|ID) |(xmp:(CreateDate|ModifyDate|MetadataDate)|xmpMM:(DocumentID|InstanceID))' \
      "$dest/$name-$n.qdf" >"$dest/$name-$n.txt" || true
    rm -f "$dest/$name-$n.qdf" "$pdf"
  done <"$listing"
  echo "outputs $n" >>"$dest/$name.status"
}

differ=0
while IFS= read -r job; do
  name="$(basename "$(dirname "$job")")-$(basename "$job" .vlx)"
  export_with "$OLD" "$job" "$WORK/old" "$name"
  export_with "$NEW" "$job" "$WORK/new" "$name"
  same=1
  diff -q "$WORK/old/$name.status" "$WORK/new/$name.status" >/dev/null || same=""
  for text in "$WORK/old/$name"-*.txt; do
    [ -f "$text" ] || continue
    cmp -s "$text" "$WORK/new/$(basename "$text")" || same=""
  done
  if [ -n "$same" ]; then
    echo "same     $name ($(tr '\n' ' ' <"$WORK/new/$name.status"))"
  else
    echo "DIFFERS  $name: old $(tr '\n' ' ' <"$WORK/old/$name.status"), new $(tr '\n' ' ' <"$WORK/new/$name.status")"
    differ=1
  fi
done < <(find "$JOBS" -name '*.vlx' | sort)
if [ "$differ" -eq 0 ]; then echo "every export is the same"; else echo "some exports differ"; fi
exit "$differ"
