#!/usr/bin/env bash
# The Debian package as a maintainer checks it: the source and binary packages built by
# dpkg-buildpackage from a copy of the tree (never in a build folder of the user's), lintian on
# the .changes (any error or warning fails), a second build in another folder at another time
# that must give byte-identical packages, the package installed on this machine (its program,
# manual page, desktop files and thumbnailer checked) and removed, and the install and purge in a
# fresh chroot (tools/chroot_test.sh). Needs root (or sudo).
#   bash tools/package_test.sh [OUTPUT_DIR]   (the packages are kept there; default: not kept)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh" run dev
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
output="${1:-}"

fail() { echo "package test: $*" >&2; echo "package: $passed passed, 1 failed"; exit 1; }
passed=0
pass() { echo "package test: $* passed"; passed=$((passed + 1)); }

work="$(mktemp -d)"
was_installed=no
dpkg-query -W -f='${Status}' vexaplot 2>/dev/null | grep -q "install ok installed" && was_installed=yes
cleanup() {
  rm -rf "$work"
  if [ "$was_installed" = no ] && dpkg-query -W -f='${Status}' vexaplot 2>/dev/null | grep -q "install ok installed"; then
    $sudo dpkg -r vexaplot >/dev/null
  fi
}
trap cleanup EXIT

version="$(cd "$here" && dpkg-parsechangelog -S Version)"
project_version="$(sed -n 's/^project(vexaplot VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ "$version" = "$project_version" ] ||
  fail "debian/changelog is at $version, the project at $project_version"

# A copy of the tracked and new files as they stand, without any build folder: what a clone
# holds, under the name dpkg-source wants.
copy_source() {
  mkdir -p "$1"
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 cp --parents -t "$1" 2>/dev/null) || cp -r "$here/." "$1"
  rm -rf "$1"/build* "$1"/obj-* "$1"/.git
}

# One copy for both builds, so that they build the very same source.
copy_source "$work/source"

# Builds in folder $1 with the rest of the arguments before dpkg-buildpackage; the packages land
# in $1's parent.
build() {
  local dir="$1"
  shift
  mkdir -p "$(dirname "$dir")"
  cp -r "$work/source" "$dir"
  local start=$SECONDS
  (cd "$dir" && env "$@" DEB_BUILD_OPTIONS="parallel=$(nproc)" "${clock[@]}" dpkg-buildpackage -us -uc \
     >"$dir.log" 2>&1) ||
    { tail -n 30 "$dir.log" >&2; fail "dpkg-buildpackage failed in $dir"; }
  echo "package test: dpkg-buildpackage in $dir took $((SECONDS - start)) s"
}

# 1. The source and binary packages, and lintian on them.
clock=()
build "$work/first/vexaplot-$version" TZ=UTC LC_ALL=C.UTF-8
first="$work/first"
deb="$first/vexaplot_${version}_$(dpkg --print-architecture).deb"
changes="$first/vexaplot_${version}_$(dpkg --print-architecture).changes"
for file in "$deb" "$changes" "$first/vexaplot_$version.dsc" "$first/vexaplot_$version.tar.xz"; do
  [ -f "$file" ] || fail "dpkg-buildpackage made no $(basename "$file")"
done
! grep -iE 'warning' "$first/vexaplot-$version.log" || fail "the package build printed warnings"
report="$(lintian --pedantic -I "$changes" 2>&1 | grep -v "running with root privileges")" || true
[ -z "$report" ] || echo "$report"
! grep -E '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
! grep -E 'hardening' <<<"$report" || fail "lintian reports missing hardening"

# The fields: dependencies without a name twice, SDL among them although only the dlopen'ed
# module uses it; the font packages whose data is compiled in named by their sources.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "package test: Depends: $depends"
for lib in libc6 libpng16-16 libsdl2-2.0-0 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
names="$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')"
[ -z "$(sort <<<"$names" | uniq -d)" ] || fail "Depends names a package twice: $depends"
built_using="$(dpkg-deb -f "$deb" Built-Using)"
echo "package test: Built-Using: $built_using"
for font in console-setup-linux hershey-fonts-data; do
  source="$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$font")"
  grep -qF "$source" <<<"$built_using" || fail "Built-Using lacks $source (the source of $font)"
done
[ "$(dpkg-deb -f "$deb" Package)" = vexaplot ] || fail "the package is not named vexaplot"
pass "source and binary build, lintian --pedantic"

# 2. Reproducible: a second build from another folder, with the clock 400 days on (faketime), in
# another time zone, locale and umask, gives the same bytes.
clock=(faketime -f +400d)
command -v faketime >/dev/null || { clock=(); echo "package test: no faketime: the second build runs at today's time"; }
saved_umask="$(umask)"
umask 0002
build "$work/second/elsewhere/vexaplot-$version" TZ=Pacific/Kiritimati LC_ALL=C LANG=C
umask "$saved_umask"
second="$work/second/elsewhere"
for package in "$first"/*.deb; do
  other="$second/$(basename "$package")"
  [ -f "$other" ] || fail "the second build made no $(basename "$package")"
  if ! cmp -s "$package" "$other"; then
    command -v diffoscope >/dev/null && diffoscope "$package" "$other" | head -n 60 >&2
    fail "$(basename "$package") differs between two builds of the same source"
  fi
done
pass "reproducible build"
if [ -n "$output" ]; then
  mkdir -p "$output"
  cp "$first"/vexaplot_* "$first"/vexaplot-dbgsym_* "$output/"
fi

# 3. The package on this machine.
installed=(/usr/bin/vexaplot /usr/share/applications/vexaplot.desktop /usr/share/man/man1/vexaplot.1.gz
           /usr/share/doc/vexaplot/copyright /usr/share/doc/vexaplot/changelog.gz
           /usr/share/metainfo/invalid.vexaplot.vexaplot.metainfo.xml /usr/share/mime/packages/vexaplot.xml
           /usr/share/thumbnailers/vexaplot.thumbnailer
           /usr/share/bash-completion/completions/vexaplot /usr/share/icons/hicolor/scalable/apps/vexaplot.svg)
for size in 48 64 256; do installed+=("/usr/share/icons/hicolor/${size}x${size}/apps/vexaplot.png"); done
for example in "$here"/data/examples/*.VXP; do installed+=("/usr/share/doc/vexaplot/examples/$(basename "$example")"); done
contents="$(dpkg-deb -c "$deb")"
for path in "${installed[@]}"; do
  grep -q " \.$path\$" <<<"$contents" || fail "the package lacks $path"
done

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
for path in "${installed[@]}"; do [ -f "$path" ] || fail "$path is not installed"; done
! readelf -S /usr/bin/vexaplot | grep -q '\.symtab' || fail "/usr/bin/vexaplot is not stripped"

# The installed program: its version, and a short headless session that writes a screenshot.
installed_version="$(/usr/bin/vexaplot --version)"
echo "package test: installed $installed_version"
[ "$installed_version" = "vexaplot $version" ] || fail "unexpected --version output: $installed_version"
# The package's own autopkgtest, as the installed package's test.
mkdir -p "$work/autopkgtest"
AUTOPKGTEST_TMP="$work/autopkgtest" sh "$here/debian/tests/installed" >/dev/null || fail "debian/tests/installed failed"

# The installed program finds its window module: without a display, it stops for want of one.
code=0
out="$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/vexaplot NOTITLE 2>&1)" || code=$?
{ [ "$code" -eq 1 ] && grep -q "no display found" <<<"$out"; } ||
  fail "the installed program does not reach its window module (exit $code): $out"

# The manual page renders without a warning, and names the version the program reports.
page=/usr/share/man/man1/vexaplot.1.gz
warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man warns about $page: $warnings"
grep -q "\"${installed_version}\"" <(zcat "$page") || fail "the manual page does not name \"$installed_version\""

# The menu entry starts the installed program in its window, with the file it is given.
entry=/usr/share/applications/vexaplot.desktop
grep -q '^Exec=vexaplot %f$' "$entry" || fail "$entry does not start vexaplot with a file"
grep -q '^MimeType=application/x-vexaplot;$' "$entry" || fail "$entry does not open configuration files"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
appstreamcli validate --no-net /usr/share/metainfo/invalid.vexaplot.vexaplot.metainfo.xml >/dev/null ||
  fail "appstreamcli rejects the installed metainfo"

# The installed thumbnailer, run as a file manager runs it, draws an installed example.
bash "$here/tests/thumbnailer_entry.bash" /usr/share/thumbnailers/vexaplot.thumbnailer \
  /usr/share/doc/vexaplot/examples/PARABS.VXP "$work/thumbnails" || fail "the installed thumbnailer failed"

# The MIME type names configuration files by their extension, in either case.
mime="$work/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/vexaplot.xml "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database rejects vexaplot.xml"
for glob in '\*.VXP' '\*.vxp'; do
  grep -q "application/x-vexaplot:$glob\$" "$mime/globs" || fail "the MIME type lacks the glob $glob"
done

# The completion offers the options and the start-up words.
completion="$(bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/vexaplot
  COMP_WORDS=(vexaplot --keys-f); COMP_CWORD=1; COMP_LINE="vexaplot --keys-f"; COMP_POINT=${#COMP_LINE}
  _vexaplot; echo "${COMPREPLY[*]}"
  COMP_WORDS=(vexaplot NOT); COMP_LINE="vexaplot NOT"; COMP_POINT=${#COMP_LINE}
  _vexaplot; echo "${COMPREPLY[*]}"' 2>&1)"
[ "$completion" = $'--keys-file\nNOTITLE' ] || fail "the completion offers: $completion"
# LOAD: offers only the names it can load: NAME.VXP in capitals, without a blank.
mkdir "$work/names"
touch "$work/names/"{PARAB.VXP,lower.vxp,Mixed.VXP,"TWO WORDS.VXP"}
completion="$(cd "$work/names" && bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/vexaplot
  COMP_WORDS=(vexaplot LOAD:); COMP_CWORD=1; COMP_LINE="vexaplot LOAD:"; COMP_POINT=${#COMP_LINE}
  _vexaplot; echo "${COMPREPLY[*]}"' 2>&1)"
[ "$completion" = "LOAD:PARAB" ] || fail "LOAD: completes to: $completion"
# --thumbnail's INPUT is a configuration file of either case.
completion="$(cd "$work/names" && bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/vexaplot
  COMP_WORDS=(vexaplot --thumbnail 128 lo); COMP_CWORD=3; COMP_LINE="vexaplot --thumbnail 128 lo"
  COMP_POINT=${#COMP_LINE}; _vexaplot; echo "${COMPREPLY[*]}"' 2>&1)"
[ "$completion" = "lower.vxp" ] || fail "--thumbnail 128 lo completes to: $completion"

# Removing the package takes every file with it.
if [ "$was_installed" = no ]; then
  $sudo dpkg -r vexaplot >/dev/null
  for path in "${installed[@]}"; do [ ! -e "$path" ] || fail "$path is left after removal"; done
fi
pass "install on this machine"

# 4. A fresh chroot: install, run, remove, purge. A chroot that cannot be made here is said and
# counted as skipped, never as passed.
skipped=0
code=0
$sudo bash "$here/tools/chroot_test.sh" "$deb" || code=$?
case "$code" in
  0) pass "chroot install and purge" ;;
  77) skipped=1; echo "package test: chroot install and purge NOT RUN" ;;
  *) fail "chroot install and purge failed" ;;
esac

if [ "$skipped" -eq 0 ]; then echo "package: $passed passed, 0 failed"; else echo "package: $passed passed, 0 failed, $skipped skipped"; fi
