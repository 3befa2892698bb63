# Sourced by the fresh-root scripts: a minimal Debian bookworm root, bootstrapped from the mirrors
# of this machine's apt sources, with /proc, /sys and /dev mounted and a network namespace of
# its own for what runs inside.
#
#   fresh_root_args DEFAULT_ROOT "$@"   sets keep (--keep) and root; repo is the checkout
#   fresh_root_bootstrap                 empties root, bootstraps it, mounts; undone at exit
#   in_root CMD…                         runs CMD in the root with a clean environment
#   in_own_network CMD…                  the same, in a network namespace with only a loopback
#   as_user_in_own_network USER ENV… -- CMD… &   the same as USER, with ENV (NAME=VALUE) set, in
#                                        the background and a session of its own: it replaces
#                                        the background shell, so kill -- -$! ends all it started
suite=bookworm
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf '\n=== %s\n' "$*"; }
fail() { printf '\nFRESH ROOT TEST FAILED: %s\n' "$*" >&2; exit 1; }

fresh_root_args() {
  local default=$1
  shift
  keep=0
  if [ "${1:-}" = "--keep" ]; then
    keep=1
    shift
  fi
  root="$(realpath -m "${1:-$default}")"
  [ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap, mount and chroot need it)"
  case "$root/" in
    "$repo"/*) fail "the root must lie outside the checkout: $root" ;;
    / | /tmp/ | /work/) fail "refusing to use $root as the root" ;;
  esac
}

mounts_below_root() { findmnt -rn -o TARGET | grep -e "^$root\$" -e "^$root/" || true; }
mounted() { [ -n "$(mounts_below_root)" ]; }
# Every mount below the root, the deepest first.
unmount_all() {
  local target
  while read -r target; do
    [ -n "$target" ] || continue
    umount -R "$target" 2>/dev/null || umount -R -l "$target" 2>/dev/null || true
  done < <(mounts_below_root | sort -r)
}
fresh_root_cleanup() {
  local rc=$?
  # Commands the script registered to run first (processes it started).
  if declare -F fresh_root_before_cleanup >/dev/null; then fresh_root_before_cleanup || true; fi
  unmount_all
  if [ "$keep" -eq 0 ] && [ -d "$root" ] && ! mounted; then
    rm -rf --one-file-system "$root"
  fi
  exit $rc
}

fresh_root_bootstrap() {
  if ! command -v debootstrap >/dev/null; then
    say "Installing debootstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  fi

  # The repositories this machine uses for the suite (main, updates, security), as one-line entries.
  local sources mirror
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
  trap fresh_root_cleanup EXIT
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
}

clean_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# The build's parallel jobs are the one setting passed inside.
jobs=()
[ -z "${DOVUVEZI_JOBS:-}" ] || jobs=(DOVUVEZI_JOBS="$DOVUVEZI_JOBS")
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb PATH=$clean_path "${jobs[@]}" "$@"
}
# No network and a loopback of its own: nothing inside can reach or collide with this machine.
own_network() { unshare --net sh -c 'ip link set lo up && exec "$@"' sh "$@"; }
in_own_network() { own_network chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb PATH=$clean_path "${jobs[@]}" "$@"; }
as_user_in_own_network() {
  local user=$1 environment=()
  shift
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  exec setsid unshare --net sh -c 'ip link set lo up && exec "$@"' sh chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="/home/$user" USER="$user" LANG=C.UTF-8 \
    PATH=$clean_path "${environment[@]}" "$@"
}
