#!/bin/sh
# Starts a test program in its process's simulated host ("<run>-p<pid>", see
# ProcessNamedObjects.cpp) chosen before the program starts: a program
# linked with the shared library makes the library-wide named objects while
# it loads, before any code of its own runs. exec keeps the process id.
if [ -z "${ZEPHRINHD_SIM_NS:-}" ]; then
  run=${ZEPHRINHD_TEST_RUN:-}
  case $run in */*) run= ;; esac
  [ ${#run} -le 24 ] || run=
  ZEPHRINHD_SIM_NS=${run:+$run-}p$$
  export ZEPHRINHD_SIM_NS
fi
exec "$@"
