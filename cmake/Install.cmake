include(CMakePackageConfigHelpers)

# Installed programs and libraries find the SDK's libraries from wherever the
# prefix is (no LD_LIBRARY_PATH): a run path relative to their own folder.
# The build tree keeps its own absolute run paths.
file(RELATIVE_PATH ZEPHRINHD_BIN_TO_LIB
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
# Every program and shared library of the project gets one, whether it is
# installed or not, so that a program added later cannot be installed
# without it (tests never install, and their build run paths stay).
function(zephrinhd_set_install_rpaths dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    elseif(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${ZEPHRINHD_BIN_TO_LIB}")
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zephrinhd_set_install_rpaths(${subdir})
  endforeach()
endfunction()
zephrinhd_set_install_rpaths(${PROJECT_SOURCE_DIR})

install(TARGETS zephrinhd zephrinhd_audio zephrinhd_vbi zephrinhd_vbidata EXPORT ZephrinHDTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Public headers: the hand-written ones and those generated from data files.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_BINARY_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/audio/ZephrinHD_Audio.h ${PROJECT_SOURCE_DIR}/vbi/ZephrinHD_Vbi.h
  ${PROJECT_SOURCE_DIR}/vbidata/ZephrinHD_VbiData.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/zephrinhd.pc.in
  ${PROJECT_BINARY_DIR}/zephrinhd.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zephrinhd_audio.pc.in
  ${PROJECT_BINARY_DIR}/zephrinhd_audio.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zephrinhd_vbi.pc.in
  ${PROJECT_BINARY_DIR}/zephrinhd_vbi.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zephrinhd_vbidata.pc.in
  ${PROJECT_BINARY_DIR}/zephrinhd_vbidata.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zephrinhd.pc ${PROJECT_BINARY_DIR}/zephrinhd_audio.pc
  ${PROJECT_BINARY_DIR}/zephrinhd_vbi.pc ${PROJECT_BINARY_DIR}/zephrinhd_vbidata.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(ZEPHRINHD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZephrinHD)
install(EXPORT ZephrinHDTargets NAMESPACE ZephrinHD:: DESTINATION ${ZEPHRINHD_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZephrinHDConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZephrinHDConfig.cmake
  INSTALL_DESTINATION ${ZEPHRINHD_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZephrinHDConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZephrinHDConfig.cmake
  ${PROJECT_BINARY_DIR}/ZephrinHDConfigVersion.cmake
  DESTINATION ${ZEPHRINHD_CMAKE_DIR})
