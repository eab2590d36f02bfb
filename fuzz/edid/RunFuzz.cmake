# One bounded fuzzing run: write the seeds, then run the fuzzer over them for
# RUNS inputs from a fixed seed. A crash fails the test; its input is left in
# WORK as crash-* (keep it as a .bin file under tests/edid/crashes once fixed).
file(REMOVE_RECURSE ${CORPUS} ${WORK})
file(MAKE_DIRECTORY ${CORPUS} ${WORK})
execute_process(COMMAND ${SEEDS} --write ${CORPUS} ${FOLDERS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "writing the seeds failed: ${result}")
endif()
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=2048 -len_control=0 -artifact_prefix=${WORK}/ ${WORK} ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed: ${result}")
endif()
