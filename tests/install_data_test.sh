#!/usr/bin/env bash
# The installed data: the manual page renders cleanly and documents what the program accepts;
# the menu entry, the metainfo and the MIME type are valid and name the same file type.   bash tests/install_data_test.sh path/to/vexaplot
set -euo pipefail
program="$1"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
page="$source_dir/data/vexaplot.1"
entry="$source_dir/data/vexaplot.desktop"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Renders without a warning, in a plain and in a UTF-8 locale.
for locale in C C.UTF-8; do
  warnings="$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man warns in locale $locale: $warnings"
done
rendered="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)"
# The text of one section of the rendered page (from its heading to the next).
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name) } on' <<<"$rendered"; }

# Every option of the usage text has its entry among the options.
options="$(section OPTIONS)"
for option in $("$program" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -Eq "^ +$option( |$)" <<<"$options" || fail "option $option is not documented"
done

# Every named key of the key-script syntax is documented and accepted; an unknown one is refused.
scripts="$(section 'KEY SCRIPTS')"
for name in ENTER BS TAB ESC UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL F1 F10 'SHOT=FILE'; do
  grep -qF "{$name}" <<<"$scripts" || fail "key name {$name} is not documented"
done
for name in ENTER BS TAB ESC UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
  code=0
  "$program" NOTITLE --headless --keys "{$name}" >/dev/null 2>&1 || code=$?
  [ "$code" -eq 0 ] || fail "the program refuses the documented key name {$name} (exit $code)"
done
code=0
"$program" NOTITLE --headless --keys "{NOSUCHKEY}" >/dev/null 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "an unknown key name ends with exit $code, not the documented 2"

# The seventeen commands of the commands panel, each with its entry.
commands="$(section COMMANDS)"
for letter in A C D E F G H I L P Q R S T V W Z; do
  grep -Eq "^ +$letter( |$)" <<<"$commands" || fail "command $letter is not documented"
done

# Exit codes, files, the window keys, the trace lines.
for code in 0 1 2; do
  grep -Eq "^ +$code( |$)" <<<"$(section 'EXIT STATUS')" || fail "exit code $code is not documented"
done
grep -q 'NAME.VXP' <<<"$(section FILES)" || fail "configuration files are not documented"
for key in F11 F12 Enter Backspace; do
  grep -Eq "^ +$key( |$)" <<<"$(section KEYS)" || fail "key $key is not documented"
done
for event in text beep key bkcolor cleardevice exit; do
  grep -Eq "^ +$event( |$)" <<<"$(section TRACE)" || fail "trace line $event is not documented"
done

# The page names the version the program reports.
version="$("$program" --version)"
grep -q "^\.TH VEXAPLOT 1 .*\"$version\"" "$page" || fail "the page's heading does not name \"$version\""

# The menu entry is valid and starts the program in its window.
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
grep -q '^Exec=vexaplot %f$' "$entry" || fail "the menu entry does not start vexaplot with the file it opens"
grep -q '^Categories=Education;Math;$' "$entry" || fail "the menu entry is not under Education and Math"


# The metainfo validates, launches the menu entry; the three files name one MIME type, whose
# globs are both spellings of the extension.
metainfo="$source_dir/data/vexaplot.metainfo.xml"
mime="$source_dir/data/vexaplot-mime.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli rejects $metainfo"
grep -q '<launchable type="desktop-id">vexaplot.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch vexaplot.desktop"
type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")"
[ -n "$type" ] || fail "$mime names no MIME type"
grep -qx "MimeType=$type;" "$entry" || fail "the menu entry does not open $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo does not provide $type"
for glob in '*.VXP' '*.vxp'; do
  grep -qF "<glob pattern=\"$glob\"" "$mime" || fail "the MIME type lacks the glob $glob"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual page, menu entry, metainfo and MIME type: all checks passed"
