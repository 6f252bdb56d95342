#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there:
# the files, the installed velmora-render drawing a gallery scene, --version,
# the desktop entry (desktop-file-validate) and the manual pages (man
# --warnings, which must print nothing).
#
#   bash install_test.sh BUILD_DIR [WEB]
# WEB (ON or OFF, the build's VELMORA_WEB): the page template velmora-render
# --web-page fills in is installed too, and the installed program writes a page.
set -euo pipefail
build="$1"
web="${2:-OFF}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/velmora
bin/velmora-render
share/applications/velmora.desktop
share/icons/hicolor/256x256/apps/velmora.png
share/man/man1/velmora-render.1
share/man/man1/velmora.1
share/mime/packages/velmora.xml"
if [ "$web" = ON ]; then
  expected+=$'\n'"share/velmora/velmora-page-template.html"
fi
for scene in "$(dirname "$0")"/../../scenes/*.velmora.json; do
  expected+=$'\n'"share/velmora/scenes/$(basename "$scene")"
done
actual="$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
expected="$(echo "$expected" | LC_ALL=C sort)"
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

"$prefix/bin/velmora-render" --scene "$prefix/share/velmora/scenes/torus.velmora.json" -o "$prefix/torus.png"
[ -s "$prefix/torus.png" ] || fail "the installed velmora-render drew nothing"
rm "$prefix/torus.png"
if [ "$web" = ON ]; then
  "$prefix/bin/velmora-render" --scene "$prefix/share/velmora/scenes/torus.velmora.json" --web-page "$prefix/torus.html"
  grep -q 'id="velmora-preload"' "$prefix/torus.html" || fail "the installed velmora-render wrote no page"
  rm "$prefix/torus.html"
fi
version="$("$prefix/bin/velmora-render" --version)"
[[ "$version" =~ ^velmora-render\ [0-9]+\.[0-9]+ ]] || fail "velmora-render --version: $version"
version="$("$prefix/bin/velmora" --version)"
[[ "$version" =~ ^velmora\ [0-9]+\.[0-9]+ ]] || fail "velmora --version: $version"

desktop-file-validate "$prefix/share/applications/velmora.desktop" || fail "desktop entry"

for page in velmora velmora-render; do
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man --warnings $page.1: $warnings"
  grep -q '^\.SH "FORMULA LANGUAGE"' "$prefix/share/man/man1/$page.1" || fail "$page.1 has no formula language"
done
echo "installed and checked: $(echo "$actual" | wc -l) files"
