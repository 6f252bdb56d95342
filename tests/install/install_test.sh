#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there:
# the files, the installed velmora-render drawing a gallery scene, --version
# and its licence, the desktop entry (desktop-file-validate: no output), the
# AppStream metadata (appstreamcli: no warning), the manual pages (man
# --warnings: no output), and the bash completion of velmora-render. With
# --package, also the Debian package that cpack makes of the build (lintian:
# no error and no warning).
#
#   bash install_test.sh BUILD_DIR [WEB] [--package]
# WEB (ON or OFF, the build's VELMORA_WEB): the page template velmora-render
# --web-page fills in is installed too, and the installed program writes a page.
set -euo pipefail
build="$1"
web="${2:-OFF}"
package="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }
id=invalid.velmora.Velmora

cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/velmora
bin/velmora-render
share/applications/$id.desktop
share/bash-completion/completions/velmora-render
share/doc/velmora/changelog.gz
share/doc/velmora/copyright
share/icons/hicolor/256x256/apps/velmora.png
share/man/man1/velmora-render.1.gz
share/man/man1/velmora.1.gz
share/metainfo/$id.metainfo.xml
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

render="$prefix/bin/velmora-render"
"$render" --scene "$prefix/share/velmora/scenes/torus.velmora.json" -o "$work/torus.png"
[ -s "$work/torus.png" ] || fail "the installed velmora-render drew nothing"
if [ "$web" = ON ]; then
  "$render" --scene "$prefix/share/velmora/scenes/torus.velmora.json" --web-page "$work/torus.html"
  grep -q 'id="velmora-preload"' "$work/torus.html" || fail "the installed velmora-render wrote no page"
fi
for program in velmora-render velmora; do
  version="$("$prefix/bin/$program" --version)"
  [[ "$version" =~ ^$program\ [0-9]+\.[0-9]+ ]] || fail "$program --version: $version"
  [[ "$version" == *$'\n'"Licence: MIT "* ]] || fail "$program --version names no licence: $version"
done

out="$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1)" || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Categories=Science;Math;' "$prefix/share/applications/$id.desktop" || fail "the entry's categories"

out="$(appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$id.metainfo.xml" 2>&1)" ||
  fail "appstreamcli validate: $out"
if grep -E '^(E|W):' <<< "$out"; then fail "appstreamcli validate warns: $out"; fi

for page in velmora velmora-render; do
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man --warnings $page.1.gz: $warnings"
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.SH "FORMULA LANGUAGE"' || fail "$page.1 has no formula language"
done

# The completion, in a bash that has loaded bash-completion as an interactive
# shell does, and in a bare one. offers WORD... prints what completing the
# last word offers, one a line.
options="$("$render" --help | grep -oE '(^|[ ([|,])--?[a-z][a-z0-9-]*' | sed -E 's/^[ ([|,]//' | LC_ALL=C sort -u)"
[ "$(wc -l <<< "$options")" -ge 20 ] || fail "too few options in --help: $options"
mkdir "$work/files" && touch "$work/files/a scene.velmora.json"
for setup in /usr/share/bash-completion/bash_completion /dev/null; do
  offers() {
    (cd "$work/files" && bash -c '
      source "$1"; source "$2"; shift 2
      COMP_WORDS=(velmora-render "$@"); COMP_CWORD=$#
      COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
      _velmora_render; [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' \
      - "$setup" "$prefix/share/bash-completion/completions/velmora-render" "$@")
  }
  while read -r option; do
    # The first letters: all but the last two, and at least the dashes and one letter.
    dashes="${option%%[a-z]*}"
    length=$(( ${#option} - 2 > ${#dashes} + 1 ? ${#option} - 2 : ${#dashes} + 1 ))
    offered="$(offers "${option:0:length}")"
    grep -qxF -- "$option" <<< "$offered" || fail "($setup) ${option:0:length} does not complete to $option: $offered"
    if grep -vq "^${option:0:length}" <<< "$offered"; then fail "($setup) ${option:0:length} offers $offered"; fi
  done <<< "$options"
  for option in --scene -o --save-scene; do
    offered="$(offers "$option" "a")"
    [ "$offered" = "a scene.velmora.json" ] || fail "($setup) $option a offers \"$offered\", not the file"
  done
  for option in --alfa --size --turntable --eval; do
    offered="$(offers "$option" "")"
    [ -z "$offered" ] || fail "($setup) the value of $option offers $offered"
  done
done

if [ "$package" = "--package" ]; then
  # The package of this build as cpack makes it; lintian runs as root in CI.
  cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
  deb="$(ls "$work"/deb/velmora_*.deb)"
  report="$(lintian --fail-on error,warning --allow-root "$deb" 2>&1)" || fail "lintian $(basename "$deb"):
$report"
  echo "lintian $(basename "$deb"): ${report:-nothing to report}"
fi
echo "installed and checked: $(echo "$actual" | wc -l) files"
