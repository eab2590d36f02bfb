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
endif()
