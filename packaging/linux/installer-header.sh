#!/bin/sh
# An upgrade of the workbench, started by the workbench itself once its signature is
# checked, with the workbench's log folder and the agent's language (zh or en) as its
# arguments: unpacks the tree it carries beside the application folder, waits for every
# program of the folder to end (a window of the new version says what it waits for),
# replaces the folder with the tree and starts the new version. When the upgrade fails or
# is refused, the installed version starts again and is told why, in its environment
# (VORQ_UPGRADE_RESULT, which a full disk cannot lose) and in "upgrade.result" of the log
# folder: one word (running, managed, read-only, damaged, no-space, failed, ended), after
# "running" the names of the programs that still ran. The stage beside the folder
# (".upgrade.XXXXXX") is marked as this installer's by its stamp "installer" (the line
# "kiv_tallo_workbench upgrade stage of pid <pid>", then the folder's path); it holds the
# new tree ("tree") and, during the swap, the installed one ("old"). Only a stage so marked
# is ever removed, by the installer, its watch or the workbench's next start (which finds
# no installer holding the lock on the folder's parent): a folder of the user's of the same
# name is left alone. An installer ended midway (killed) is watched from a session of its
# own, which puts the installed tree back when the folder is gone and then starts what is
# in place: the installed version, told the upgrade ended, or the new one once it was
# swapped in. Run by root, the installer starts no workbench, since the web engine refuses
# its sandbox to root: it says how the user starts it (unless the engine's sandbox was
# turned off for it, as for a workbench run as root by choice). The agent's data is in the
# XDG folders, outside the application folder; files the site added to the folder's
# "config" (the override file) are kept. Made by scripts/make-installer: the folder's tree
# as a gzip tar after the marker line, its SHA-256 in payloadSha256.
set -eu
target=@TARGET@
payloadSha256=@PAYLOAD_SHA256@
program="$target/kiv_tallo_workbench"
parent=$(dirname "$target")
# How long the folder's programs are waited for; a site may give more.
waitSeconds=${VORQ_UPGRADE_WAIT_SECONDS:-60}

# "--watch <installer's pid>" before the arguments: the watch of an installer (below).
watched=
if [ "${1:-}" = --watch ]; then
  watched=$2
  shift 2
fi
logs=${1:-"${XDG_DATA_HOME:-$HOME/.local/share}/ZorVan/kiv_tallo_workbench/logs"}
language=${2:-}
result="$logs/upgrade.result"
# Root, unless whoever started it turned the web engine's sandbox off (a workbench run as
# root that way starts its installer), starts no workbench; its terminal is told what the
# user does instead.
asRoot=
if [ "$(id -u)" = 0 ] && [ "${QTWEBENGINE_DISABLE_SANDBOX:-0}" = 0 ]; then
  case ${QTWEBENGINE_CHROMIUM_FLAGS:-} in
  *--no-sandbox*) ;;
  *)
    asRoot=1
    exec 7>&2
    ;;
  esac
fi
if mkdir -p "$logs" 2>/dev/null && true 2>>"$logs/upgrade.log"; then
  exec 2>>"$logs/upgrade.log"
  [ -n "$watched" ] || rm -f "$result"
fi
# A log that cannot be written (a full disk) ends nothing.
say() { echo "$(date '+%Y-%m-%d %H:%M:%S') upgrade of $target: $*" >&2 || :; }

stamp="kiv_tallo_workbench upgrade stage of pid"

# Starts the folder's program in a session of its own, told the outcome when there is
# one; nothing started holds this installer's lock. Root starts nothing.
start() {
  stop_watch
  if [ -n "$asRoot" ]; then
    told="run by root, the workbench is not started (as root its web engine cannot keep its sandbox): start it as its user, from the menu or as $program"
    say "$told"
    echo "$told" >&7 2>/dev/null || :
    return 0
  fi
  (
    cd /
    export VORQ_UPGRADE_RESULT="${1:-}"
    exec setsid "$program"
  ) </dev/null >/dev/null 2>&1 9<&- &
}

# The programs of the folder that are running, one name a process, found without a
# process per entry of /proc: "-ef" compares the files the links lead to.
programs_running() {
  for exe in /proc/[0-9]*/exe; do
    for file in "$target"/kiv_tallo_workbench "$target"/vorq_*; do
      if [ "$exe" -ef "$file" ]; then
        echo "${file##*/}"
        break
      fi
    done
  done
}
# The names of the running programs, each once.
names_of() { printf '%s\n' "$1" | sort -u | tr '\n' ' ' | sed 's/ $//'; }
count_of() { printf '%s\n' "$1" | grep -c .; }

if [ -n "$watched" ]; then
  # The installer ends the watch before it starts a workbench: ended before that (killed
  # midway), it leaves its stage to the watch, which puts the installed tree back when
  # the folder is gone, removes the stage (once the installer's last children let the
  # lock on the parent go, at most 30 s) and starts what is in place, once the workbench
  # that started the installer has ended (at most 15 s).
  stop_watch() { :; }
  while kill -0 "$watched" 2>/dev/null; do sleep 0.5; done
  exec 9<"$parent"
  command -v flock >/dev/null 2>&1 && flock -w 30 9 || :
  outcome=ended
  for dir in "$parent"/.upgrade.??????; do
    [ -d "$dir" ] && [ ! -L "$dir" ] && [ -f "$dir/installer" ] && [ ! -L "$dir/installer" ] || continue
    [ "$(head -n 1 "$dir/installer")" = "$stamp $watched" ] || continue
    if [ -d "$dir/old" ]; then
      if [ -e "$target" ]; then
        outcome=replaced
      elif mv "$dir/old" "$target"; then
        say "the installer ended between its renames: the installed version is back from $dir/old"
      else
        say "cannot put $target back from $dir/old"
        exit 1
      fi
    fi
    rm -rf "$dir"
  done
  exec 9<&-
  [ -x "$program" ] || exit 1
  ends=$(($(date +%s) + 15))
  while programs_running | grep -qx kiv_tallo_workbench && [ "$(date +%s)" -lt "$ends" ]; do sleep 0.5; done
  if [ "$outcome" = replaced ]; then
    say "the installer ended once the new version was in place: starting it"
    start
  else
    say "the installer ended midway: starting the installed version again"
    start ended
  fi
  exit 0
fi

watch=
stop_watch() {
  [ -z "$watch" ] || kill "$watch" 2>/dev/null || :
  watch=
}
if command -v setsid >/dev/null 2>&1; then
  setsid "$0" --watch $$ "$logs" "$language" </dev/null >/dev/null 2>&1 &
  watch=$!
fi

# The window of the new version that says what the installer waits for, while it waits.
notice=
show_notice() {
  [ -n "$notice" ] || [ -n "$asRoot" ] || [ ! -x "$stage/tree/kiv_tallo_workbench" ] || {
    (
      cd /
      exec setsid "$stage/tree/kiv_tallo_workbench" --upgrade-notice "$target" $$ "$((deadline - $(date +%s)))" \
        "$language"
    ) </dev/null >/dev/null 2>&1 9<&- &
    notice=$!
  }
}
end_notice() {
  [ -z "$notice" ] || kill "$notice" 2>/dev/null || :
  notice=
}

# Waits for the programs of the folder to end, at most until the deadline, saying every
# five seconds which are left; false when some still run at the deadline.
wait_for_programs() {
  last_said=0
  while :; do
    running=$(programs_running)
    [ -n "$running" ] || return 0
    now=$(date +%s)
    [ "$now" -lt "$deadline" ] || return 1
    if [ $((now - last_said)) -ge 5 ]; then
      say "waiting for $(count_of "$running") program(s) of the folder to end ($(names_of "$running")), $((deadline - now)) s left"
      last_said=$now
    fi
    [ "${1:-}" != noticed ] || show_notice
    sleep 0.5 9<&-
  done
}
deadline=$(($(date +%s) + waitSeconds))

stage=
# The stage goes, unless it holds the installed tree while the folder is gone: that one
# is left to the watch to put back.
drop_stage() {
  [ -n "$stage" ] || return 0
  if [ -d "$stage/old" ] && [ ! -e "$target" ]; then
    say "the installed tree stays in $stage/old"
    return 0
  fi
  rm -rf "$stage"
  stage=
}
# A failure leaves the installed version in place and starts it again (once the
# programs of the folder have ended, or the wait is over): the agent is never left
# without the workbench, and it tells why. What was unpacked goes first, so that a full
# disk has room for the log and the word.
fail() {
  reason=$1
  shift
  end_notice
  drop_stage
  say "failed: $*"
  echo "$reason" >"$result" 2>/dev/null || :
  wait_for_programs || :
  if [ -x "$program" ]; then
    say "starting the installed version again"
    start "$reason"
  fi
  exit 1
}
# The free KiB of the parent's disk for this user; empty when df cannot tell.
free_kib() { df -Pk "$parent" 2>/dev/null | awk 'NR == 2 { print $4 }'; }
# The word of a write in the parent that failed with these messages: a full disk is said
# as such, by its words or, when the writer said only that it wrote less (tar, when the
# tree's last file fills the disk), by the disk's free space.
write_failure() {
  case $1 in
  *"No space left on device"* | *"Disk quota exceeded"*) echo no-space ;;
  *)
    free=$(free_kib)
    if [ -n "$free" ] && [ "$free" -lt 1024 ]; then echo no-space; else echo failed; fi
    ;;
  esac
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
if ! changeable "$parent" || ! changeable "$target"; then
  fail read-only "no right to change $target"
fi

# One installer of the folder at a time; the lock goes with this process, however it ends.
exec 9<"$parent"
if command -v flock >/dev/null 2>&1 && ! flock -n 9; then
  fail failed "another upgrade of $target is running"
fi

# The payload is the one the header names; unpacked before the wait, beside the folder, so
# that a damaged package or a full disk fails while the installed version is untouched.
skip=$(awk '/^__VORQ_PAYLOAD__$/ { print NR + 1; exit }' "$0")
digest=$(tail -n +"$skip" "$0" | sha256sum)
[ "${digest%% *}" = "$payloadSha256" ] || fail damaged "the package's tree is damaged (its digest differs)"
# A disk without room for the tree is full before anything is written.
treeBytes=$(tail -n +"$skip" "$0" | gzip -dc | wc -c)
free=$(free_kib)
if [ -n "$free" ] && [ "$free" -lt $((treeBytes / 1024)) ]; then
  fail no-space "No space left on device for the new tree: it takes $treeBytes bytes, the disk of $parent has $free KiB free"
fi
trap 'end_notice; stop_watch; drop_stage' EXIT
if ! errors=$(LC_ALL=C mktemp -d "$parent/.upgrade.XXXXXX" 2>&1); then
  fail "$(write_failure "$errors")" "cannot make a folder in $parent: $errors"
fi
stage=$errors
if ! errors=$({ printf '%s\n%s\n' "$stamp $$" "$target" >"$stage/installer"; } 2>&1); then
  fail "$(write_failure "$errors")" "cannot mark $stage as this installer's: $errors"
fi
tree="$stage/tree"
if ! errors=$(mkdir "$tree" 2>&1 && tail -n +"$skip" "$0" | LC_ALL=C tar -xzf - -C "$tree" 2>&1); then
  fail "$(write_failure "$errors")" "the package's tree cannot be unpacked in $parent: $(printf '%s\n' "$errors" | head -n 5)"
fi
[ -x "$tree/kiv_tallo_workbench" ] || fail damaged "the package carries no workbench"
chmod 755 "$tree"
if [ -d "$target/config" ]; then
  for file in "$target/config"/*; do
    if [ -f "$file" ] && [ ! -e "$tree/config/${file##*/}" ]; then
      if ! errors=$(LC_ALL=C mkdir -p "$tree/config" 2>&1 && LC_ALL=C cp -p "$file" "$tree/config/" 2>&1); then
        fail "$(write_failure "$errors")" "cannot keep $file: $errors"
      fi
    fi
  done
fi

# The workbench quits after starting this; the folder's files stay in place until every
# program of it has ended.
if ! wait_for_programs noticed; then
  running=$(programs_running)
  fail "running $(names_of "$running")" \
    "$(count_of "$running") program(s) of the folder still ran after $waitSeconds seconds: $(names_of "$running")"
fi
end_notice

# For tests only: VORQ_UPGRADE_TEST_PAUSE=<point>:<seconds> holds the installer that long
# at the point, "swap" (between the renames: a kill leaves the folder gone and the
# installed tree in the stage) or "placed" (the new tree in place, not yet started).
pause_for_test() {
  case ${VORQ_UPGRADE_TEST_PAUSE:-} in
  "$1":*) sleep "${VORQ_UPGRADE_TEST_PAUSE#*:}" 9<&- ;;
  esac
}
old="$stage/old"
mv "$target" "$old" || fail failed "cannot move $target aside"
pause_for_test swap
if ! mv "$tree" "$target"; then
  mv "$old" "$target" || say "cannot put $target back from $old"
  fail failed "cannot put the new tree in place; the old one stays"
fi
pause_for_test placed
if [ -n "$asRoot" ]; then say replaced; else say "replaced; starting $program"; fi
# Started before the stage with the old tree goes: a kill in between leaves the new
# version running, and its start removes the marked stage.
start
drop_stage
exit 0
__VORQ_PAYLOAD__
