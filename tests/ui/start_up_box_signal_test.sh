#!/usr/bin/env bash
# The window program itself on a virtual X display, with its start-up's error box open (the
# port given is a plain file, which does not open as a serial port): one SIGTERM closes the
# box and the window and ends the program, with exit code 0.
#
# Usage: start_up_box_signal_test.sh PATH-TO-tarvo. Exit 77 (skipped) without Xvfb or xwininfo.
set -u
tarvo=$1
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xwininfo >/dev/null 2>&1; then
  echo "xvfb-run or xwininfo is missing: run scripts/bootstrap"
  exit 77
fi
if [ -z "${TARVO_ON_XVFB:-}" ]; then
  TARVO_ON_XVFB=1 exec xvfb-run -a bash "$0" "$@"
fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/not-a-port"
QT_QPA_PLATFORM=xcb "$tarvo" --port "$folder/not-a-port" --device JK3 >"$folder/log" 2>&1 &
pid=$!

box_open() { xwininfo -root -tree 2>/dev/null | grep -q '"Error": ("tarvo"'; }
# The box is a window of the display; it is looked for until it is there (30 s at most).
for _ in $(seq 1 300); do
  box_open && break
  sleep 0.1
done
if ! box_open; then
  echo "FAIL: the start-up's error box never opened"
  cat "$folder/log"
  kill -KILL "$pid"
  exit 1
fi

kill -TERM "$pid"
# A program that ends does so at once; one that runs on without its window is killed after 10 s.
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: still running 10 s after SIGTERM"
  xwininfo -root -tree | grep '("tarvo"'
  kill -KILL "$pid"
  wait "$pid"
  exit 1
fi
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "FAIL: ended with exit code $code"
  cat "$folder/log"
  exit 1
fi
echo "one SIGTERM ended the program while its start-up's box was open"
