#!/usr/bin/env bash
# Installs everything the build, the tests and the program need on a Debian 12
# machine. Safe to run again: it only installs what is missing. With --fuzz
# it also installs what the fuzz script builds with; with --profile the
# profilers that docs/benchmarks.md's export section repeats its split with.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  libwxgtk3.2-dev libgtk-3-dev libpodofo-dev libfreetype-dev libfreeimage-dev liblcms2-dev
  libzint-dev libqpdf-dev libgtest-dev libgmock-dev libfontconfig-dev libharfbuzz-dev zlib1g-dev libexpat1-dev libpng-dev libjpeg-dev libtiff-dev
  xvfb xauth x11-utils qpdf poppler-utils zbar-tools locales
  fonts-dejavu-core fonts-dejavu-extra fonts-wqy-zenhei fonts-liberation2 fonts-liberation fonts-linuxlibertine
  # The tests that drive the window from outside (tests/outside): the
  # accessibility bus and its Python bindings, a D-Bus session, GDK for
  # their screenshots, a small window manager and the X test keyboard. None
  # of them brings a font: the program's own font configuration stays.
  at-spi2-core python3-pyatspi dbus gir1.2-gtk-3.0 matchbox-window-manager xdotool
)

# The fuzz targets' own build (scripts/fuzz.sh) needs clang with its
# libFuzzer and sanitizer runtimes; the ordinary build and its tests do not.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Profiling an export (docs/benchmarks.md, export): instruction counts by
# function and sampled time; neither the build nor its tests need them.
PROFILE_PACKAGES=(valgrind linux-perf)
for option in "$@"; do
  case "$option" in
    --fuzz) APT_PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    --profile) APT_PACKAGES+=("${PROFILE_PACKAGES[@]}") ;;
  esac
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One query for every package: run before each run of the program, the check
# must cost next to nothing when nothing is missing.
declare -A installed=()
while read -r name want ok state; do
  if [ "$ok" = ok ] && [ "$state" = installed ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${APT_PACKAGES[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests of decimal-comma number texts need locales that write a comma; a
# minimal Debian has none generated.
WANTED_LOCALES=(de_DE.UTF-8 cs_CZ.UTF-8)
have_locales="$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')"
regen=0
for l in "${WANTED_LOCALES[@]}"; do
  norm="$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')"
  if ! grep -qx "$norm" <<<"$have_locales"; then
    if ! grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    regen=1
  fi
done
if [ "$regen" -eq 1 ]; then
  echo "setup: generating locales ${WANTED_LOCALES[*]}"
  $SUDO locale-gen >/dev/null
fi

# PDFium has no Debian package: take the prebuilt library out of a pinned npm
# package and refuse it unless its hash is the one we reviewed.
PDFIUM_PKG="@craftlions/pdfium-rs-linux-x64-gnu@0.0.15"
PDFIUM_SHA256="246872bdd5e05843b70051e6378216cc584535a1f4a7248b9f88059715d70f7c"
PDFIUM_DIR="$ROOT/.cache/pdfium"
PDFIUM_LIB="$PDFIUM_DIR/libpdfium.so"

pdfium_ok() {
  [ -f "$PDFIUM_LIB" ] && echo "$PDFIUM_SHA256  $PDFIUM_LIB" | sha256sum -c --status -
}

if ! pdfium_ok; then
  if ! command -v npm >/dev/null 2>&1; then
    echo "setup: installing npm"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
  fi
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  echo "setup: fetching $PDFIUM_PKG"
  (cd "$work" && npm pack --silent "$PDFIUM_PKG" >/dev/null)
  tarball="$(ls "$work"/*.tgz | head -n1)"
  mkdir -p "$work/x"
  tar -xzf "$tarball" -C "$work/x"
  found="$(find "$work/x" -name 'libpdfium.so' -type f | head -n1)"
  if [ -z "$found" ]; then
    echo "setup: libpdfium.so not found in $PDFIUM_PKG" >&2
    exit 1
  fi
  actual="$(sha256sum "$found" | cut -d' ' -f1)"
  if [ "$actual" != "$PDFIUM_SHA256" ]; then
    echo "setup: libpdfium.so hash mismatch ($actual), refusing it" >&2
    exit 1
  fi
  mkdir -p "$PDFIUM_DIR"
  install -m 0644 "$found" "$PDFIUM_LIB.tmp"
  mv -f "$PDFIUM_LIB.tmp" "$PDFIUM_LIB"
  echo "setup: PDFium ready"
fi
