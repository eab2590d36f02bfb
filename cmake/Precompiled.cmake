# Most of what a library or simulator source parses is the standard library
# (nine lines in ten after preprocessing): zephrinhd_precompile_std(target...)
# compiles cmake/StdPrecompiled.h once for each target and includes it first
# in each of its C++ sources. With clang, which reads a precompiled header
# lazily, that takes a third off a source's compile (the sanitizer tree); gcc
# loads its whole precompiled header into every compile, which costs here
# about what it saves, so a gcc tree leaves it off. So does a tree built
# through a compiler cache (a compiler launcher given): ccache does not cache
# a source that uses a precompiled header unless told to be sloppy about it.
# Without the header each source compiles on its own includes, so a missing
# include still shows in those trees.
set(zephrinhd_precompile_default OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(zephrinhd_precompile_default ON)
endif()
option(ZEPHRINHD_PRECOMPILE_STD "Precompile the standard headers of the libraries and the simulator"
  ${zephrinhd_precompile_default})

function(zephrinhd_precompile_std)
  if(NOT ZEPHRINHD_PRECOMPILE_STD)
    return()
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/StdPrecompiled.h>")
  endforeach()
endfunction()

# The core library's sources share more than the standard library: the
# public headers, the board, its extensions, streams, slots and the call
# frame (cmake/CorePrecompiled.h) are most of what each of them parses.
# Precompiled once, they take half or more off a source compiled on its own
# (the exported calls, the board classes), with gcc as with clang.
# zephrinhd_precompile_core(target) gives them to the core's sources, whose
# unity units hold core sources only; the foundation and the driver
# interface never see them. Off, as the standard headers, in a tree built
# through a compiler cache.
set(zephrinhd_precompile_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(zephrinhd_precompile_default OFF)
endif()
option(ZEPHRINHD_PRECOMPILE_CORE "Precompile the headers the core library's sources share"
  ${zephrinhd_precompile_default})

# zephrinhd_precompile_shared(target header): the same for another target
# whose sources share most of their headers: the troubleshooter's object
# wrapper (cmake/WrapperPrecompiled.h).
function(zephrinhd_precompile_shared target header)
  if(NOT ZEPHRINHD_PRECOMPILE_CORE)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
endfunction()

function(zephrinhd_precompile_core target)
  zephrinhd_precompile_shared(${target} ${PROJECT_SOURCE_DIR}/cmake/CorePrecompiled.h)
endfunction()
