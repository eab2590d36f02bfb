# Our own code builds warning-free with -Wall -Wextra.
function(zephrinhd_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
