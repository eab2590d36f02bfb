# Sanitizers for the whole tree (libraries, simulator and tests alike).
# ZEPHRINHD_SANITIZE=thread selects ThreadSanitizer, any other true value
# AddressSanitizer + UndefinedBehaviorSanitizer (the two cannot be combined).
if(ZEPHRINHD_SANITIZE STREQUAL "thread")
  set(ZEPHRINHD_SANITIZE_THREAD TRUE)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
else()
  set(ZEPHRINHD_SANITIZE_THREAD FALSE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang links its runtime into programs only; the shared one serves the
    # libraries (linked with --no-undefined) and the simulator's launcher,
    # which loads it before the preloaded simulator, as with gcc's libasan.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
      OUTPUT_VARIABLE ZEPHRINHD_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan "-Wl,-rpath,${ZEPHRINHD_SANITIZER_RUNTIME_DIR}")
  endif()
endif()
