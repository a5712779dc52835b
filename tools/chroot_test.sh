#!/usr/bin/env bash
# The package in a fresh Debian chroot, as piuparts checks one: a minimal system made by
# debootstrap from this machine's Debian package source, the package's dependencies installed,
# then the package installed, its program run (--version, a headless session, a thumbnail),
# removed and purged, and the system compared with the one before: nothing may be left.
#   bash tools/chroot_test.sh PACKAGE.deb
# Exit codes: 0 passed, 1 failed, 77 not run (no root, no debootstrap, or no chroot could be
# made here): a run that could not happen is never reported as passed.
set -euo pipefail
deb="$(realpath "$1")"
skip() { echo "chroot test: NOT RUN: $*" >&2; exit 77; }
fail() { echo "chroot test: FAILED: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "making a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is missing (bash tools/setup.sh dev)"

# The usual package source: the Debian archive named in this machine's apt sources.
# shellcheck source=/dev/null  # the machine's own file
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || skip "this machine's Debian release has no code name"
mirror="$(awk -v suite="$codename" '
  /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; ++i) if ($i == suite) { print uri; exit } }' \
  /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
[ -n "$mirror" ] || mirror="$(awk -v suite="$codename" '$1 == "deb" && $3 == suite { print $2; exit }' \
  /etc/apt/sources.list 2>/dev/null || true)"
[ -n "$mirror" ] || skip "no Debian package source for $codename in /etc/apt"

work="$(mktemp -d /tmp/vexaplot-chroot.XXXXXX)"
root="$work/root"
cleanup() {
  if mountpoint -q "$root/proc" 2>/dev/null && ! umount "$root/proc"; then
    umount -l "$root/proc" || { echo "chroot test: $root/proc is still mounted; $work is kept" >&2; return; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT

start=$SECONDS
if ! debootstrap --variant=minbase "$codename" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 5 "$work/debootstrap.log" >&2
  skip "debootstrap could not make a $codename chroot from $mirror"
fi
echo "chroot test: debootstrap --variant=minbase $codename took $((SECONDS - start)) s"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
                   DEBIAN_FRONTEND=noninteractive "$@"; }

# The dependencies first (the first of each set of alternatives), so that what the package
# itself adds and leaves can be told from what they add.
depends="$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g' | grep -v '^$' | sort -u)"
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update failed"; }
# shellcheck disable=SC2086  # one word per package
in_root apt-get install -y -qq --no-install-recommends $depends >"$work/apt.log" 2>&1 ||
  { tail -n 20 "$work/apt.log" >&2; fail "the dependencies ($depends) could not be installed"; }

# What the system holds, by path, leaving out apt's and dpkg's own bookkeeping and the logs.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./tmp -o -path ./run \
      -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune \
      -o -print | sort)
}
snapshot >"$work/before.txt"

cp "$deb" "$root/tmp/vexaplot.deb"
in_root apt-get install -y -qq --no-install-recommends /tmp/vexaplot.deb >"$work/apt.log" 2>&1 ||
  { tail -n 20 "$work/apt.log" >&2; fail "apt-get install of the package failed"; }

version="$(in_root vexaplot --version)" || fail "vexaplot --version failed in the chroot"
echo "chroot test: installed $version"
in_root sh -c 'cd /tmp && vexaplot NOTITLE --headless --keys " x^2\n" --screenshot /tmp/x.png' >/dev/null ||
  fail "the headless session failed in the chroot"
[ "$(head -c 8 "$root/tmp/x.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the headless session in the chroot wrote no PNG"
in_root vexaplot --thumbnail 128 /usr/share/doc/vexaplot/examples/PARABS.VXP /tmp/t.png ||
  fail "a thumbnail of an installed example failed in the chroot"
rm -f "$root/tmp/x.png" "$root/tmp/t.png"

in_root apt-get remove -y -qq vexaplot >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove failed"; }
[ ! -e "$root/usr/bin/vexaplot" ] || fail "/usr/bin/vexaplot is left after removal"
# A package without configuration files leaves nothing for the purge; dpkg purges either way.
in_root dpkg --purge vexaplot >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "dpkg --purge failed"; }
status="$(in_root dpkg-query -W -f="\${Status}" vexaplot 2>/dev/null || true)"
[ -z "$status" ] || grep -q "not-installed" <<<"$status" || fail "dpkg still knows vexaplot after the purge: $status"
rm -f "$root/tmp/vexaplot.deb"

snapshot >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.txt"; then
  cat "$work/left.txt" >&2
  fail "the purge did not bring the system back to what it was before the install"
fi
echo "chroot test: install, run, remove and purge passed in $((SECONDS - start)) s"
