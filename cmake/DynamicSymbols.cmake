# Helpers of the scripts (cmake -P) that check a shared library's exports.

# zephrinhd_dynamic_symbols(LIBRARY OUT [CALL_NAMES]): the defined dynamic
# symbols of LIBRARY, sorted, each once; with CALL_NAMES a C++ symbol counts by
# the name inside its mangling (a call's name, whatever its parameters).
function(zephrinhd_dynamic_symbols LIBRARY OUT)
  find_program(NM nm REQUIRED)
  execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
    OUTPUT_VARIABLE raw RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" lines "${raw}")
  set(symbols)
  foreach(line IN LISTS lines)
    if(ARGC GREATER 2 AND line MATCHES "^_Z([0-9]+)(.*) ")
      string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} name)
      list(APPEND symbols "${name}")
    elseif(line MATCHES "^([^ ]+) ")
      list(APPEND symbols "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT symbols)
  list(REMOVE_DUPLICATES symbols)
  set(${OUT} "${symbols}" PARENT_SCOPE)
endfunction()

# zephrinhd_compare_lists(ACTUAL EXPECTED HEADLINE MISSING_TITLE EXTRA_TITLE):
# fails naming what EXPECTED holds and ACTUAL lacks, and the reverse.
function(zephrinhd_compare_lists ACTUAL EXPECTED HEADLINE MISSING_TITLE EXTRA_TITLE)
  set(missing ${${EXPECTED}})
  list(REMOVE_ITEM missing ${${ACTUAL}} "")
  set(extra ${${ACTUAL}})
  list(REMOVE_ITEM extra ${${EXPECTED}} "")
  if(missing OR extra)
    string(REPLACE ";" "\n  " missing "${missing}")
    string(REPLACE ";" "\n  " extra "${extra}")
    message(FATAL_ERROR "${HEADLINE}\n${MISSING_TITLE}:\n  ${missing}\n${EXTRA_TITLE}:\n  ${extra}")
  endif()
endfunction()
