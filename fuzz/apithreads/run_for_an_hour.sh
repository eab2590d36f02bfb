#!/bin/sh
# Runs the threaded fuzzer of the public calls over new seeds for a while
# (an hour by default), one board set after the other, and prints what it
# found: each run that ended otherwise than cleanly (a sanitizer report, a
# call the watchdog saw stuck, a crash), with its seed and board set, so that
# it can be run again alone.
#
#   fuzz/apithreads/run_for_an_hour.sh [--minutes M] [--run-seconds S]
#       [--threads T] [--watchdog S] [--fuzzer PATH] [--first-seed N]
#
# The fuzzer is the sanitizer tree's zephrinhd_api_thread_fuzz (configure with
# -DZEPHRINHD_SANITIZE=ON -DZEPHRINHD_BUILD_FUZZ=ON, or for data races
# -DZEPHRINHD_SANITIZE=thread -DZEPHRINHD_BUILD_TESTS=ON, without the libFuzzer
# targets, whose coverage counters ThreadSanitizer would report); each run goes through the
# test namespace launcher, as CTest runs it. Seeds start from the clock unless
# given, so every hour tries seeds no earlier run tried.
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
minutes=60
run_seconds=60
threads=3
watchdog=60
fuzzer=""
seed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --run-seconds) run_seconds=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --watchdog) watchdog=$2; shift 2 ;;
    --fuzzer) fuzzer=$2; shift 2 ;;
    --first-seed) seed=$2; shift 2 ;;
    *) echo "usage: $0 [--minutes M] [--run-seconds S] [--threads T] [--watchdog S] [--fuzzer PATH] [--first-seed N]" >&2
       exit 2 ;;
  esac
done
if [ -z "$fuzzer" ]; then
  for candidate in "$root"/build-asan/fuzz/apithreads/zephrinhd_api_thread_fuzz \
                   "$root"/build*/fuzz/apithreads/zephrinhd_api_thread_fuzz; do
    if [ -x "$candidate" ]; then fuzzer=$candidate; break; fi
  done
fi
if [ -z "$fuzzer" ] || [ ! -x "$fuzzer" ]; then
  echo "$0: no zephrinhd_api_thread_fuzz found; give --fuzzer PATH" >&2
  exit 2
fi
[ -n "$seed" ] || seed=$(date +%s)

# The board sets CTest runs, and the families they leave out.
sets="quarla:loopback=1,quarlg:model=90:loopback=1,gwy
quarlf:loopback=1,brennb:loopback=1,brenna-hmi
quarlc:loopback=1,quarlmb,quarlf-hmi:loopback=1,gwy
quarlma:loopback=1,quarlf-asisdi:loopback=1,quarlk
quarlg:model=96:loopback=1,quarla:model=35:loopback=1,quarle:tx=0
brenna-dp:loopback=1,quarlc:model=60:rx=8:tx=8:loopback=1,quarlf:loopback=1"
nb_sets=$(printf '%s\n' "$sets" | wc -l)

logs=$(mktemp -d "${TMPDIR:-/tmp}/apithreads.XXXXXX")
end=$(( $(date +%s) + minutes * 60 ))
runs=0
found=0
summary="$logs/found.txt"
: > "$summary"
echo "fuzzing for $minutes min from seed $seed ($run_seconds s a run, $threads threads); logs in $logs"
while [ "$(date +%s)" -lt "$end" ]; do
  index=$(( runs % nb_sets + 1 ))
  boards=$(printf '%s\n' "$sets" | sed -n "${index}p")
  log="$logs/seed-$seed.log"
  LSAN_OPTIONS=suppressions=$here/LeakSuppressions.txt \
    timeout $(( run_seconds + watchdog + 300 )) \
    /bin/sh "$root/tests/support/test_namespace.sh" "$fuzzer" --seed "$seed" --seconds "$run_seconds" \
      --threads "$threads" --watchdog "$watchdog" --boards "$boards" > "$log" 2>&1
  status=$?
  runs=$((runs + 1))
  if [ $status -ne 0 ] || grep -qE "runtime error|Sanitizer|has not returned" "$log"; then
    found=$((found + 1))
    {
      echo "seed $seed, boards $boards: exit $status"
      grep -m 3 -E "runtime error|Sanitizer|has not returned|thread [0-9]+ is in|SUMMARY" "$log" | sed 's/^/    /'
      echo "    log: $log"
    } >> "$summary"
    echo "seed $seed: FOUND (exit $status), see $log"
  else
    echo "seed $seed: clean ($(grep -m1 -o '[0-9]* calls,' "$log") $(grep -m1 -o 'calls made from callbacks: [0-9]*' "$log"))"
    rm -f "$log"
  fi
  seed=$((seed + 1))
done
echo
echo "$runs runs, $found found"
cat "$summary"
[ "$found" -eq 0 ]
