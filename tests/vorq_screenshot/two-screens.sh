#!/bin/sh
# two-screens.sh <program> [arguments]: runs the program on a desktop of two screens of
# 1280 by 1024 side by side. The virtual server lays its own screens on top of each
# other, so a nested server (inside the virtual one that xvfb-run gives) holds the two.
set -eu
folder=$(mktemp -d)
Xephyr +xinerama -extension RANDR -screen 1280x1024+0+0 -screen 1280x1024+1280+0 -ac -br -noreset \
  -displayfd 3 3>"$folder/display" 2>"$folder/log" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$folder"' EXIT
# The server writes its display number once it takes clients.
tries=0
while [ ! -s "$folder/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 $server 2>/dev/null; then
    cat "$folder/log" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=:$(cat "$folder/display") "$@"
