#!/usr/bin/env bash
# Makes the Debian changelog, or the AppStream <releases>, from the project's
# one changelog (CHANGELOG.md), so the three cannot disagree.
#
#   bash changelog.sh debian CHANGELOG.md PACKAGE "NAME <MAIL>" > changelog
#   bash changelog.sh metainfo CHANGELOG.md TEMPLATE > ID.metainfo.xml
#
# CHANGELOG.md holds, after any introduction, entries of this shape only:
#
#   ## VERSION (YYYY-MM-DD)            or  ## VERSION (YYYY-MM-DD HH:MM UTC)
#
#   - a change, on one line or continued on lines
#     indented by two spaces
#
# (the time, when two versions share a day: Debian wants each entry later
# than the one before). HTML comments (<!-- ... -->) are left out. Anything
# else after the first entry, a line longer than 78 characters, a malformed
# date or one not earlier than the entry above is an error naming the line,
# so the file cannot drift out of this shape unseen.
# metainfo copies TEMPLATE with its line holding @RELEASES@ replaced by the
# releases, newest first. Markdown's ` and ** are dropped from the text.
set -euo pipefail
export LC_ALL=C

die() { echo "changelog.sh: $*" >&2; exit 1; }
[ $# -ge 3 ] || die "usage: changelog.sh debian CHANGELOG PACKAGE MAINTAINER | metainfo CHANGELOG TEMPLATE"
mode="$1" changelog="$2"

versions=() dates=() times=() changes=()  # changes[i]: the entry's items, one a line
parse() {
  local n=0 inComment=0 line
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    if [ $inComment -eq 1 ]; then
      [[ "$line" == *"-->"* ]] && inComment=0
      continue
    fi
    if [[ "$line" == "<!--"* ]]; then
      [[ "$line" == *"-->"* ]] || inComment=1
      continue
    fi
    if [[ "$line" =~ ^##\ ([0-9]+(\.[0-9]+)+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})(\ ([0-9]{2}:[0-9]{2})\ UTC)?\)$ ]]; then
      local day="${BASH_REMATCH[3]}" time="${BASH_REMATCH[5]:-00:00}" when
      when="$(date -u -d "$day $time" +%s 2>/dev/null)" || die "$changelog:$n: no such time: $day $time"
      [ ${#times[@]} -eq 0 ] || [ "$when" -lt "${times[-1]}" ] ||
        die "$changelog:$n: not earlier than the entry above (newest first)"
      versions+=("${BASH_REMATCH[1]}") dates+=("$day") times+=("$when") changes+=("")
      continue
    fi
    [ ${#versions[@]} -gt 0 ] || continue  # the introduction
    [ ${#line} -le 78 ] || die "$changelog:$n: longer than 78 characters"
    local i=$((${#versions[@]} - 1)) text="${line//\`/}"
    text="${text//\*\*/}"
    if [[ "$line" =~ ^-\ [^\ ] ]]; then
      changes[i]+="${changes[i]:+$'\n'}${text#- }"
    elif [[ "$line" =~ ^\ \ [^\ ] ]]; then
      [ -n "${changes[i]}" ] || die "$changelog:$n: a continued line before any change"
      changes[i]+=$'\n'"  ${text#  }"  # two spaces: a continuation
    elif [ -n "$line" ]; then
      die "$changelog:$n: neither a heading, a change nor its continuation: $line"
    fi
  done < "$changelog"
  [ ${#versions[@]} -gt 0 ] || die "$changelog: no entry"
}

# Debian's format: "  * " before a change and four spaces before its
# continued lines, and the date as date -R gives it (the weekday included).
debian() {
  local package="$1" maintainer="$2" i line
  for i in "${!versions[@]}"; do
    [ "$i" -eq 0 ] || echo
    echo "$package (${versions[i]}) unstable; urgency=medium"
    echo
    while IFS= read -r line; do
      if [[ "$line" == "  "* ]]; then echo "  $line"; else echo "  * $line"; fi
    done <<< "${changes[i]}"
    echo
    echo " -- $maintainer  $(date -u -R -d "@${times[i]}")"
  done
}

# The replacements are quoted: bash 5.2 reads a bare & in one as the match.
xml() {
  local amp='&amp;' lt='&lt;' gt='&gt;' text="$1"
  text="${text//&/"$amp"}"
  text="${text//</"$lt"}"
  echo "${text//>/"$gt"}"
}

# One <li> a change, its lines joined by a space.
releases() {
  local i line item
  echo "  <releases>"
  for i in "${!versions[@]}"; do
    echo "    <release version=\"${versions[i]}\" date=\"${dates[i]}\">"
    echo "      <description>"
    echo "        <ul>"
    item=""
    while IFS= read -r line; do
      if [[ "$line" == "  "* ]]; then
        item+=" ${line#  }"
      else
        [ -z "$item" ] || echo "          <li>$(xml "$item")</li>"
        item="$line"
      fi
    done <<< "${changes[i]}"
    echo "          <li>$(xml "$item")</li>"
    echo "        </ul>"
    echo "      </description>"
    echo "    </release>"
  done
  echo "  </releases>"
}

parse
case "$mode" in
  debian)
    [ $# -eq 4 ] || die "usage: changelog.sh debian CHANGELOG PACKAGE MAINTAINER"
    debian "$3" "$4"
    ;;
  metainfo)
    [ $# -eq 3 ] || die "usage: changelog.sh metainfo CHANGELOG TEMPLATE"
    grep -q '@RELEASES@' "$3" || die "$3: no @RELEASES@ line"
    while IFS= read -r line || [ -n "$line" ]; do
      if [[ "$line" == *@RELEASES@* ]]; then releases; else printf '%s\n' "$line"; fi
    done < "$3"
    ;;
  *) die "unknown mode: $mode" ;;
esac
