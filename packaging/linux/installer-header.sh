#!/bin/sh
# An upgrade of the workbench, started by the workbench itself without arguments once its
# signature is checked: waits for the running workbench to end, replaces its application
# folder with the one this file carries, and starts the new version (the old one again
# when the upgrade fails). The agent's data is in the XDG folders, outside the application
# folder; files the site added to the folder's "config" (the override file) are kept.
# Made by scripts/make-installer, the folder's tree as a gzip tar after the marker line.
set -eu
target=@TARGET@
program="$target/kiv_tallo_workbench"
waitSeconds=60

logs="${XDG_DATA_HOME:-$HOME/.local/share}/ZorVan/kiv_tallo_workbench/logs"
if mkdir -p "$logs" 2>/dev/null; then
  exec 2>>"$logs/upgrade.log"
fi
say() { echo "$(date '+%Y-%m-%d %H:%M:%S') upgrade of $target: $*" >&2; }
start() {
  cd /
  setsid "$program" </dev/null >/dev/null 2>&1 &
}
# Once the workbench has ended for the upgrade, a failure starts the installed version
# again: the agent is never left without the workbench.
ended=0
fail() {
  say "failed: $*"
  if [ "$ended" = 1 ] && [ -x "$program" ]; then
    say "starting the installed version again"
    start
  fi
  exit 1
}

[ -x "$program" ] || fail "no workbench at $program"
# The running workbench's executable as the system names it, links resolved.
running_program=$(readlink -f "$program")

# The workbench quits after starting this; its files stay in place until it has ended.
running() {
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$running_program" ] && return 0
  done
  return 1
}
waited=0
while running; do
  [ "$waited" -lt "$((waitSeconds * 10))" ] || fail "the workbench did not end within $waitSeconds seconds"
  sleep 0.1
  waited=$((waited + 1))
done
ended=1

parent=$(dirname "$target")
if [ ! -w "$parent" ] || [ ! -w "$target" ]; then
  fail "no right to change $target (a folder of the system's packages is upgraded by its package manager)"
fi

stage=$(mktemp -d "$parent/.upgrade.XXXXXX") || fail "cannot make a folder in $parent"
trap 'rm -rf "$stage"' EXIT
skip=$(awk '/^__VORQ_PAYLOAD__$/ { print NR + 1; exit }' "$0")
tail -n +"$skip" "$0" | tar -xzf - -C "$stage" || fail "the package's tree cannot be unpacked"
[ -x "$stage/kiv_tallo_workbench" ] || fail "the package carries no workbench"
chmod 755 "$stage"
if [ -d "$target/config" ]; then
  mkdir -p "$stage/config"
  for file in "$target/config"/*; do
    if [ -f "$file" ] && [ ! -e "$stage/config/${file##*/}" ]; then
      cp -p "$file" "$stage/config/" || fail "cannot keep $file"
    fi
  done
fi

old="$stage.old"
mv "$target" "$old" || fail "cannot move $target aside"
if ! mv "$stage" "$target"; then
  mv "$old" "$target" || say "cannot put $target back from $old"
  fail "cannot put the new tree in place; the old one stays"
fi
trap - EXIT
rm -rf "$old"
say "replaced; starting $program"
start
exit 0
__VORQ_PAYLOAD__
