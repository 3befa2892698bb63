#!/usr/bin/env bash
# Proves the Debian package on a machine that never had the program: builds it (scripts/package.sh),
# bootstraps a minimal bookworm root, installs it there with `apt-get install ./dovuvezi_*.deb`
# (which must pull in every dependency: nothing else is installed into the root), then, as an
# ordinary user with no program folder, starts the menu entry's Exec line on a display of this
# machine, reads the initial password the first-start dialog shows (copied with its 复制 button),
# types it into the login window and checks that the main window opens.
#
#   scripts/fresh-root-package-test.sh [--keep] [ROOT]   (as root; ROOT defaults to /tmp/dovuvezi-package-root)
#
# DEB names a package already built instead; DISPLAY_NUMBER (default 99) is the Xvfb display of
# this machine the program draws on; SHOTS (default /tmp/dovuvezi-package-shots) receives a
# screenshot of every step, for a person to look at. The program runs in a network namespace of
# its own and reaches the display through its socket only. Takes about 5 minutes.
set -euo pipefail
. "$(dirname "$0")/fresh-root-lib.sh"
fresh_root_args /tmp/dovuvezi-package-root "$@"
display=":${DISPLAY_NUMBER:-99}"
shots="${SHOTS:-/tmp/dovuvezi-package-shots}"

if [ -z "${DEB:-}" ]; then
  say "scripts/package.sh"
  "$repo/scripts/package.sh"
  DEB=$(ls "$repo"/dist/dovuvezi_*.deb)
fi
[ -f "$DEB" ] || fail "no package: $DEB"

# This machine's side: the display and the tools that look at it, never installed into the root.
"$repo/scripts/install-deps.sh" xdotool xclip x11-utils imagemagick
[ ! -e "/tmp/.X11-unix/X${display#:}" ] || fail "display $display is taken; choose another with DISPLAY_NUMBER"

xvfb_pid=
program_pid=
fresh_root_before_cleanup() {
  [ -z "$program_pid" ] || { kill -- -"$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; }
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
}
fresh_root_bootstrap

say "apt-get install ./$(basename "$DEB")"
cp "$DEB" "$root/tmp/"
in_root bash -c 'apt-get update -qq && cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./dovuvezi_*.deb' \
  >"$root/tmp/install.log" 2>&1 || { tail -n 30 "$root/tmp/install.log"; fail "the package did not install"; }
grep -E '^(Setting up|Unpacking) dovuvezi' "$root/tmp/install.log" | tail -n 1
missing_libraries=$(in_root ldd /usr/bin/dovuvezi | grep 'not found' || true)
[ -z "$missing_libraries" ] || fail "libraries missing after the install: $missing_libraries"
desktop="$root/usr/share/applications/dovuvezi.desktop"
[ -f "$desktop" ] || fail "no menu entry"
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x$size/apps/dovuvezi.png" ] || fail "no ${size}px icon"
done
# The command the menu runs, without the field codes a launcher fills in.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1 | sed 's/ *%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || fail "the menu entry has no Exec line"

say "A user who never ran the program starts the menu entry: $exec_line"
in_root useradd --create-home --shell /bin/bash shop
rm -rf "$shots"
mkdir -p "$shots"
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
export DISPLAY="$display"
as_user_in_own_network shop DISPLAY="$display" -- sh -c "$exec_line" >"$root/tmp/program.log" 2>&1 &
program_pid=$!

# Waits for a visible window of the program whose title holds $1; prints its id.
window_titled() {
  local id
  for _ in $(seq 90); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || { cat "$root/tmp/program.log" >&2; fail "the program ended"; }
    sleep 1
  done
  return 1
}
shot() { import -window root "$shots/$1.png"; echo "screenshot $shots/$1.png"; }

greeting=$(window_titled '首次运行') || { shot 0-no-greeting; fail "no first-start dialog"; }
sleep 1
shot 1-first-start
folder="$root/home/shop/.local/share/dovuvezi"
[ -s "$folder/database/sysini.ini" ] && [ -s "$folder/database/dovuvezi.mdb" ] \
  || fail "no program folder in the user's data folder ($folder)"
# 复制 puts the password shown on the clipboard.
xdotool windowfocus --sync "$greeting"
xdotool key alt+c
sleep 0.5
password=$(timeout 5 xclip -o -selection clipboard || true)
[ ${#password} -ge 10 ] || fail "the first-start dialog's password could not be copied (got '$password')"
echo "the dialog shows the initial password: $password"
grep -q -F -- "$password" "$folder/database/sysini.ini" && fail "the password stands in the configuration"
xdotool key alt+k
for _ in $(seq 20); do
  xdotool search --onlyvisible --name '首次运行' >/dev/null 2>&1 || break
  sleep 0.5
done
xdotool search --onlyvisible --name '首次运行' >/dev/null 2>&1 && { shot 2-greeting-stays; fail "已记下 did not close the dialog"; }

login=$(window_titled '^岚拓汽车租赁管理系统$') || { shot 2-no-login; fail "no login window after the dialog"; }
sleep 1
xdotool windowfocus --sync "$login"
xdotool type --delay 50 '超级管理员'
xdotool key Tab
xdotool type --delay 50 -- "$password"
shot 2-login
xdotool key Return

# The main window fills the screen.
main=
for _ in $(seq 60); do
  for id in $(xdotool search --onlyvisible --name '^岚拓汽车租赁管理系统$' 2>/dev/null || true); do
    width=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
    [ "${width:-0}" -ge 1200 ] && main=$id
  done
  [ -n "$main" ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$root/tmp/program.log" >&2; fail "the program ended"; }
  sleep 1
done
sleep 2
shot 3-main
[ -n "$main" ] || fail "logging in with the password shown did not open the main window"

say "FRESH ROOT PACKAGE TEST PASSED: the package installs on a minimal $suite, the first start shows the password and it opens the main window"
