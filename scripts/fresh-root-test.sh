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
. "$(dirname "$0")/fresh-root-lib.sh"
fresh_root_args /tmp/dovuvezi-fresh-root "$@"
fresh_root_bootstrap

say "Copying a clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git -C "$repo" diff --quiet HEAD || echo "note: uncommitted changes in $repo are not part of the test" >&2
git clone -q --no-checkout --no-hardlinks "$repo" "$root/src/dovuvezi"
git -C "$root/src/dovuvezi" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"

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
