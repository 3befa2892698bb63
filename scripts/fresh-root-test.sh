#!/usr/bin/env bash
# Proves the two commands of the README on a machine that has nothing but Debian: bootstraps a
# minimal bookworm root, copies a clean clone of this checkout's HEAD into it, and inside it runs
# scripts/test.sh, then scripts/run.sh on a new program folder until the login window is up.
#
#   scripts/fresh-root-test.sh [--keep] [ROOT]      (as root; ROOT defaults to /tmp/dovuvezi-fresh-root)
#
# ROOT is emptied first and removed at the end unless --keep is given. Packages come from the
# mirrors of this machine's apt sources (MIRROR overrides the one used for bootstrapping). The
# tests and the program run in a network namespace of their own, so their throw-away server
# and display cannot meet anything on this machine. Takes 15 minutes or more.
set -euo pipefail

keep=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
fi
repo="$(cd "$(dirname "$0")/.." && pwd)"
root="$(realpath -m "${1:-/tmp/dovuvezi-fresh-root}")"
suite=bookworm

say() { printf '\n=== %s\n' "$*"; }
fail() { printf '\nFRESH ROOT TEST FAILED: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap, mount and chroot need it)"
case "$root/" in
  "$repo"/*) fail "the root must lie outside the checkout: $root" ;;
  / | /tmp/ | /work/) fail "refusing to use $root as the root" ;;
esac

mounted() { findmnt -rn -o TARGET | grep -q -e "^$root\$" -e "^$root/"; }
unmount_all() {
  local target
  for target in proc sys dev; do
    if findmnt -rn -o TARGET | grep -q -e "^$root/$target\$" -e "^$root/$target/"; then
      umount -R "$root/$target" 2>/dev/null || umount -R -l "$root/$target"
    fi
  done
}
cleanup() {
  local rc=$?
  unmount_all
  if [ "$keep" -eq 0 ] && [ -d "$root" ] && ! mounted; then
    rm -rf --one-file-system "$root"
  fi
  exit $rc
}

if ! command -v debootstrap >/dev/null; then
  say "Installing debootstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

# The repositories this machine uses for the suite (main, updates, security), as one-line entries.
sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 2>/dev/null \
            | awk -v s="$suite" '$2 == s || index($2, s "-") == 1' | sort -u \
            | awk '{c[$1" "$2] = c[$1" "$2] " " $3} END {for (k in c) print "deb " k c[k]}' | sort)
mirror=${MIRROR:-$(printf '%s\n' "$sources" | awk -v s="$suite" '$3 == s {print $2; exit}')}
mirror=${mirror:-http://deb.debian.org/debian/}
[ -n "$sources" ] || sources="deb $mirror $suite main"

if [ -e "$root" ]; then
  unmount_all
  mounted && fail "something is still mounted below $root"
  rm -rf --one-file-system "$root"
fi
trap cleanup EXIT
mkdir -p "$root"

say "Bootstrapping $suite (minbase) from $mirror into $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -n 30 "$root.debootstrap.log" >&2; fail "debootstrap failed"; }
rm -f "$root.debootstrap.log"

printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
# What this machine's apt is told about fetching (proxies, archive dates) holds inside too.
apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy|ftp::Proxy) ' \
  >"$root/etc/apt/apt.conf.d/99host-acquire" || true
# Packages install without starting services: the tests start their own server.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"

say "Copying a clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git -C "$repo" diff --quiet HEAD || echo "note: uncommitted changes in $repo are not part of the test" >&2
git clone -q --no-checkout --no-hardlinks "$repo" "$root/src/dovuvezi"
git -C "$root/src/dovuvezi" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
# No network and a loopback of its own: nothing inside can reach or collide with this machine.
in_own_network() { unshare --net sh -c 'ip link set lo up && exec "$@"' sh chroot "$root" /usr/bin/env -i \
  HOME=/root LANG=C.UTF-8 TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

say "Installing the packages (scripts/install-deps.sh, as scripts/test.sh does first)"
in_root bash -c 'cd /src/dovuvezi && scripts/install-deps.sh' || fail "scripts/install-deps.sh failed"

say "scripts/test.sh"
in_own_network bash -c 'cd /src/dovuvezi && scripts/test.sh' || fail "scripts/test.sh failed"

say "scripts/run.sh on a new program folder"
# Started as a person would, without a display; ended after a minute. Still running by then
# (timeout's 124) means the login window is up and waiting.
set +e
in_own_network bash -c 'cd /src/dovuvezi && HOME=$(mktemp -d) timeout 60 scripts/run.sh /tmp/fresh-home' \
  >"$root/tmp/run.log" 2>&1
rc=$?
set -e
cat "$root/tmp/run.log"
[ "$rc" -eq 124 ] || fail "scripts/run.sh ended by itself with code $rc instead of waiting at the login"
for f in database/sysini.ini database/dovuvezi.mdb photo/main.jpg help.html dovuvezi; do
  [ -s "$root/tmp/fresh-home/$f" ] || fail "the program folder lacks $f"
done
# The initial password is the last thing the set-up printed, in its frame.
grep -A 3 -- '初始密码：' "$root/tmp/run.log" | grep -q '^=\{20,\}' || fail "no framed initial password"

say "The login window of the program set up by scripts/run.sh"
# Its top-level window (named and classed), read under a display of our own while the program
# runs on the same folder.
in_root bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends x11-utils >/dev/null' \
  || fail "could not install x11-utils for the window check"
in_own_network xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  /tmp/fresh-home/dovuvezi --home /tmp/fresh-home & pid=$!
  for i in $(seq 60); do
    if xwininfo -root -tree | grep -q "\"岚拓汽车租赁管理系统\": (\"dovuvezi\""; then kill $pid; wait $pid; exit 0; fi
    kill -0 $pid 2>/dev/null || exit 2
    sleep 1
  done
  kill $pid; exit 1' || fail "no login window appeared"

say "FRESH ROOT TEST PASSED: scripts/test.sh and scripts/run.sh work on a minimal $suite"
