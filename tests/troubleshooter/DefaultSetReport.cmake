# Runs "troubleshooter info" under the launcher on its board set (the default
# one unless ZEPHRINHD_SIM_BOARDS names another) and
# checks that every device of the set has its block and that nothing is
# written on the standard error stream (a board dropped from the report
# leaves its error lines there).
# Arguments: -DLAUNCHER=... -DPROGRAM=... -DBOARDS=<boards in the set>
#            -DGATEWAYS=<gateways in the set>
execute_process(COMMAND ${LAUNCHER} ${PROGRAM} info
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit status ${result}\n${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected lines on the standard error stream:\n${err}")
endif()
math(EXPR devices "${BOARDS} + ${GATEWAYS}")
string(FIND "${out}" "Detected ${devices} devices (${BOARDS} boards, ${GATEWAYS} gateways):\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "device count line missing:\n${out}")
endif()
foreach(number RANGE 1 ${devices})
  if(NOT out MATCHES "\n${number}\\. [^\n]+\n\tBoard ID: ")
    message(FATAL_ERROR "device ${number} has no block in the report:\n${out}")
  endif()
endforeach()
