#!/bin/sh
# An upgrade of the workbench, started by the workbench itself once its signature is
# checked, with the workbench's log folder as its one argument: waits for every program
# of the application folder to end, replaces the folder with the one this file carries,
# and starts the new version. When the upgrade fails or is refused, the installed version
# starts again and finds why in "upgrade.result" of the log folder (one word: running,
# managed, read-only, damaged, failed). The agent's data is in the XDG folders, outside the
# application folder; files the site added to the folder's "config" (the override file)
# are kept. Made by scripts/make-installer, the folder's tree as a gzip tar after the
# marker line.
set -eu
target=@TARGET@
program="$target/kiv_tallo_workbench"
# How long the folder's programs are waited for; a site may give more.
waitSeconds=${VORQ_UPGRADE_WAIT_SECONDS:-60}

logs=${1:-"${XDG_DATA_HOME:-$HOME/.local/share}/ZorVan/kiv_tallo_workbench/logs"}
result="$logs/upgrade.result"
if mkdir -p "$logs" 2>/dev/null; then
  exec 2>>"$logs/upgrade.log"
  rm -f "$result"
fi
say() { echo "$(date '+%Y-%m-%d %H:%M:%S') upgrade of $target: $*" >&2; }

# The programs of the folder that are running, counted without a process per entry of
# /proc: "-ef" compares the files the links lead to.
programs_running() {
  count=0
  for exe in /proc/[0-9]*/exe; do
    for file in "$target"/kiv_tallo_workbench "$target"/vorq_*; do
      if [ "$exe" -ef "$file" ]; then
        count=$((count + 1))
        break
      fi
    done
  done
  echo "$count"
}

# Waits for the programs of the folder to end, at most until the deadline, saying every
# five seconds how many are left; false when some still run at the deadline.
wait_for_programs() {
  last_said=0
  while :; do
    left=$(programs_running)
    [ "$left" -gt 0 ] || return 0
    now=$(date +%s)
    [ "$now" -lt "$deadline" ] || return 1
    if [ $((now - last_said)) -ge 5 ]; then
      say "waiting for $left program(s) of the folder to end, $((deadline - now)) s left"
      last_said=$now
    fi
    sleep 0.5
  done
}
deadline=$(($(date +%s) + waitSeconds))

start() {
  cd /
  setsid "$program" </dev/null >/dev/null 2>&1 &
}
# A failure leaves the installed version in place and starts it again (once the
# programs of the folder have ended, or the wait is over): the agent is never left
# without the workbench, and it tells why.
fail() {
  reason=$1
  shift
  say "failed: $*"
  echo "$reason" >"$result" 2>/dev/null || true
  wait_for_programs || true
  if [ -x "$program" ]; then
    say "starting the installed version again"
    start
  fi
  exit 1
}

[ -x "$program" ] || fail failed "no workbench at $program"

# A folder of the system's packages is upgraded by its package manager, whoever runs this.
if command -v dpkg-query >/dev/null 2>&1 && dpkg-query -S "$target" >/dev/null 2>&1; then
  fail managed "$target belongs to a package of the system: upgrade it with apt"
fi
# Root may write anywhere: a folder nobody may write is read-only to it as well.
changeable() {
  [ -w "$1" ] || return 1
  [ "$(id -u)" != 0 ] || [ -n "$(find "$1" -maxdepth 0 -perm /222)" ]
}
parent=$(dirname "$target")
if ! changeable "$parent" || ! changeable "$target"; then
  fail read-only "no right to change $target"
fi

# Unpacked before the wait, beside the folder: a damaged package or a full disk fails
# while the installed version is untouched.
stage=$(mktemp -d "$parent/.upgrade.XXXXXX") || fail failed "cannot make a folder in $parent"
trap 'rm -rf "$stage" "$stage.errors"' EXIT
skip=$(awk '/^__VORQ_PAYLOAD__$/ { print NR + 1; exit }' "$0")
if ! tail -n +"$skip" "$0" | tar -xzf - -C "$stage" 2>"$stage.errors"; then
  head -n 5 "$stage.errors" >&2
  fail damaged "the package's tree cannot be unpacked"
fi
[ -x "$stage/kiv_tallo_workbench" ] || fail damaged "the package carries no workbench"
chmod 755 "$stage"
if [ -d "$target/config" ]; then
  mkdir -p "$stage/config"
  for file in "$target/config"/*; do
    if [ -f "$file" ] && [ ! -e "$stage/config/${file##*/}" ]; then
      cp -p "$file" "$stage/config/" || fail failed "cannot keep $file"
    fi
  done
fi

# The workbench quits after starting this; the folder's files stay in place until every
# program of it has ended.
wait_for_programs || fail running "$(programs_running) program(s) of the folder still ran after $waitSeconds seconds"

old="$stage.old"
mv "$target" "$old" || fail failed "cannot move $target aside"
if ! mv "$stage" "$target"; then
  mv "$old" "$target" || say "cannot put $target back from $old"
  fail failed "cannot put the new tree in place; the old one stays"
fi
trap - EXIT
rm -rf "$old" "$stage.errors"
say "replaced; starting $program"
start
exit 0
__VORQ_PAYLOAD__
