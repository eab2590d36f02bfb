# The threaded fuzzer's call table (FUZZER --list) names every call the shared
# library LIBRARY exports (a C++ symbol by the name inside its mangling), and
# nothing else.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/DynamicSymbols.cmake)
zephrinhd_dynamic_symbols(${LIBRARY} exported CALL_NAMES)
execute_process(COMMAND ${FUZZER} --list OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} --list failed")
endif()
string(REPLACE "\n" ";" table "${listed}")
list(REMOVE_ITEM table "")
list(SORT table)
list(LENGTH exported n_exported)
zephrinhd_compare_lists(table exported
  "The fuzzer's call table and the exports differ (${n_exported} exported)" "not in the table" "not exported")
message(STATUS "The call table holds the ${n_exported} exported calls")
