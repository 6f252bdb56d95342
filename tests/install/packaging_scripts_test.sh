#!/usr/bin/env bash
# The packaging scripts on small inputs of their own:
#   - changelog.sh: a changelog in the expected shape gives Debian's format
#     and the AppStream releases; each way of leaving that shape is refused
#     with the line named;
#   - bash-completion.sh: an option that a --help lists for the first time
#     is completed, a FILE value with file names, any other value with
#     nothing.
#
#   bash packaging_scripts_test.sh
set -euo pipefail
packaging="$(cd "$(dirname "$0")/../../packaging" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

changelog() { printf '# Changelog\n\nIntro text, not an entry.\n\n%s\n' "$1" > "$work/CHANGELOG.md"; }
debian() { bash "$packaging/changelog.sh" debian "$work/CHANGELOG.md" pkg "A B <a@b.invalid>"; }

changelog '## 1.10.0 (2026-03-02)

- First change, continued
  on a second line; `code` and **bold** lose their marks.
<!-- a note for
     the maintainers -->
- Second & <last> change.

## 1.9 (2026-03-01 17:05 UTC)

- Older.'
expected='pkg (1.10.0) unstable; urgency=medium

  * First change, continued
    on a second line; code and bold lose their marks.
  * Second & <last> change.

 -- A B <a@b.invalid>  Mon, 02 Mar 2026 00:00:00 +0000

pkg (1.9) unstable; urgency=medium

  * Older.

 -- A B <a@b.invalid>  Sun, 01 Mar 2026 17:05:00 +0000'
[ "$(debian)" = "$expected" ] || fail "Debian changelog:
$(diff <(echo "$expected") <(debian))"

printf '<c>\n  @RELEASES@\n</c>\n' > "$work/template"
releases="$(bash "$packaging/changelog.sh" metainfo "$work/CHANGELOG.md" "$work/template")"
for line in '<c>' '    <release version="1.10.0" date="2026-03-02">' \
            '          <li>First change, continued on a second line; code and bold lose their marks.</li>' \
            '          <li>Second &amp; &lt;last&gt; change.</li>' '    <release version="1.9" date="2026-03-01">' '</c>'; do
  grep -qxF -- "$line" <<< "$releases" || fail "metainfo has no line: $line
$releases"
done
[ "$(grep -c '<release ' <<< "$releases")" -eq 2 ] || fail "metainfo: not two releases: $releases"

# Each refused changelog, with the start of its message.
long="$(printf -- '- %077d' 0)"  # 79 characters
refused=(
  "## 1.0 (2026-02-30)|CHANGELOG.md:5: no such time: 2026-02-30"
  $'## 1.0 (2026-01-02)\n- a\n## 0.9 (2026-01-02)\n- b|CHANGELOG.md:7: not earlier than the entry above'
  $'## 1.0 (2026-01-02)\n- a\n## 1.1 (2026-01-03)\n- b|CHANGELOG.md:7: not earlier than the entry above'
  $'## 1.0 (2026-01-02)\nplain text|CHANGELOG.md:6: neither a heading, a change nor its continuation'
  $'## 1.0 (2026-01-02)\n  continued|CHANGELOG.md:6: a continued line before any change'
  $'## 1.0 (2026-01-02)\n'"$long|CHANGELOG.md:6: longer than 78 characters"
  "No entry at all|CHANGELOG.md: no entry"
)
for case in "${refused[@]}"; do
  changelog "${case%|*}"
  if out="$(debian 2>&1)"; then fail "accepted: ${case%|*}"; fi
  [[ "$out" == "changelog.sh: $work/${case#*|}"* ]] || fail "for ${case%|*}: $out"
done

# A program whose --help lists an option the completion has never seen.
cat > "$work/fake-render" <<'EOF'
#!/usr/bin/env bash
cat <<'HELP'
Usage: fake-render [OPTION]... [-o FILE.png]
  --alfa T              an angle
  --web-page FILE       a new option, with a file
  --quiet               a new option, without a value
HELP
EOF
chmod +x "$work/fake-render"
bash "$packaging/bash-completion.sh" "$work/fake-render" > "$work/completion"
mkdir "$work/files" && touch "$work/files/page.html"
offers() {
  (cd "$work/files" && bash -c 'source "$1"; shift
    COMP_WORDS=(velmora-render "$@"); COMP_CWORD=$#; _velmora_render
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' - "$work/completion" "$@")
}
[ "$(offers --we)" = "--web-page" ] || fail "--we: $(offers --we)"
[ "$(offers --q)" = "--quiet" ] || fail "--q: $(offers --q)"
[ "$(offers --web-page p)" = "page.html" ] || fail "--web-page p: $(offers --web-page p)"
[ "$(offers -o p)" = "page.html" ] || fail "-o p: $(offers -o p)"
[ -z "$(offers --alfa p)" ] || fail "--alfa p: $(offers --alfa p)"
[ "$(offers --quiet --a)" = "--alfa" ] || fail "--quiet --a: $(offers --quiet --a)"
echo "changelog.sh and bash-completion.sh checked"
