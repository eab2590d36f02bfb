#!/usr/bin/env bash
# launcher_board_set.sh LAUNCHER PROBE
# A board set with a mistake stops the launcher with one line before the
# program runs, leaving no namespace behind; a namespace given by name that
# was made with other boards keeps them, and the launcher says so.
set -u
launcher=$1 probe=$2
work=$(mktemp -d)
bad="badset$$" kept="keptset$$"
trap '"$launcher" --remove "$bad"; "$launcher" --remove "$kept"; rm -rf "$work"' EXIT

ZEPHRINHD_SIM_NS=$bad ZEPHRINHD_SIM_BOARDS="quarla:std=2:bogus=7" \
  "$launcher" sh -c "touch '$work/ran'" 2>"$work/err"
status=$?
test "$status" -ne 0 || { echo "a bad board set ran with status 0" >&2; exit 1; }
test ! -e "$work/ran" || { echo "the program ran on a bad board set" >&2; exit 1; }
test "$(wc -l <"$work/err")" -eq 1 || { echo "not one line:" >&2; cat "$work/err" >&2; exit 1; }
grep -q '^zephrinhd-sim: bad board set: unknown setting' "$work/err" || { cat "$work/err" >&2; exit 1; }
if ls /dev/shm | grep -q "^zephrinhd-sim-$bad"; then
  echo "files of the refused run are left:" >&2; ls /dev/shm | grep "^zephrinhd-sim-$bad" >&2; exit 1
fi

# The same file in another form is the same set: nothing said.
ZEPHRINHD_SIM_NS=$kept ZEPHRINHD_SIM_BOARDS="quarlk, gwy" "$launcher" "$probe" kavra-quarlk0 2>"$work/err" || exit 1
printf 'quarlk # capture\ngwy\n' >"$work/set"
ZEPHRINHD_SIM_NS=$kept ZEPHRINHD_SIM_CONFIG="$work/set" "$launcher" "$probe" kavra-quarlk0 2>"$work/err" || exit 1
test ! -s "$work/err" || { echo "a warning for the same set:" >&2; cat "$work/err" >&2; exit 1; }
# Another set: the namespace keeps its own, and the run is told so.
ZEPHRINHD_SIM_NS=$kept ZEPHRINHD_SIM_BOARDS="quarla" "$launcher" "$probe" kavra-quarlk0 2>"$work/err" || exit 1
grep -q "namespace $kept keeps the boards it was made with (\"quarlk,gwy\"), not \"quarla\"" "$work/err" &&
  grep -q "zephrinhd-sim --remove $kept" "$work/err" || { cat "$work/err" >&2; exit 1; }
exit 0
