#!/usr/bin/env bash
# parallel_machines.sh LAUNCHER MACHINE COUNT
# Runs COUNT simulated machines at once, each a launcher with a namespace of
# its own and a QuarlA at 1080p 59.94 as board 0: the odd ones capture, the
# even ones play out, 240 slots each in four runs of their stream, so that
# every machine starts and stops its stream while the others stream. Each
# must see every call answer 0. Afterwards none of their namespaces is left.
set -u
launcher=$1 machine=$2 count=$3
unset ZEPHRINHD_SIM_NS ZEPHRINHD_SIM_CONFIG
export ZEPHRINHD_SIM_BOARDS="quarla:std=20" ZEPHRINHD_SIM_CLOCK=real
pids=()
for i in $(seq 1 "$count"); do
  mode=rx
  if (( i % 2 == 0 )); then mode=tx; fi
  "$launcher" "$machine" "$mode" 240 4 &
  pids+=("$!")
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "machine $((i + 1)) failed" >&2
    status=1
  fi
done
for pid in "${pids[@]}"; do
  if compgen -G "/dev/shm/zephrinhd-sim-run$pid*" >/dev/null; then
    echo "the namespace of machine $pid is left:" /dev/shm/zephrinhd-sim-run"$pid"* >&2
    status=1
  fi
done
exit $status
