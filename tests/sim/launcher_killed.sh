#!/usr/bin/env bash
# launcher_killed.sh LAUNCHER MACHINE
# A program under a launcher that is killed with SIGKILL is gone within 2 s,
# and the next program of the same namespace opens the stream it held.
set -u
launcher=$1 machine=$2
ns="killed$$"
export ZEPHRINHD_SIM_NS=$ns ZEPHRINHD_SIM_BOARDS="quarla:std=20" ZEPHRINHD_SIM_CLOCK=real
work=$(mktemp -d)
trap '"$launcher" --remove "$ns"; rm -rf "$work"' EXIT
mkfifo "$work/out"
"$launcher" "$machine" rx 1000000 1 >"$work/out" &
launcher_pid=$!
exec 3<"$work/out"
read -r -t 30 line <&3 || { echo "the program never streamed" >&2; exit 1; }
test "$line" = streaming || { echo "unexpected: $line" >&2; exit 1; }
program_pid=$(ps -o pid= --ppid "$launcher_pid" | tr -d ' ')
test -n "$program_pid" || { echo "no program under the launcher" >&2; exit 1; }
kill -KILL "$launcher_pid"
# Gone: no such process, or one that has ended and waits to be collected.
gone() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
  [[ -z "$state" || "$state" == Z* ]]
}
for _ in $(seq 1 20); do
  gone "$program_pid" && break
  sleep 0.1
done
gone "$program_pid" || { echo "program $program_pid still runs 2 s after its launcher was killed" >&2; exit 1; }
exec 3<&-
# The next program of the machine opens the stream the killed one held.
"$launcher" "$machine" rx 60 1
