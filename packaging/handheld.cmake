# The handheld tarball of a cross build (scripts/cross, the arm64 and armhf
# package presets): one folder to unpack anywhere on the device,
#   pexavine-VERSION-ARCH/pexavine   the launcher: plays the demo in run/
#                         README     what the device needs, how to run it
#                         bin/       the demo and its tools
#                         run/       the run directory
#                         lib/       libpng16 and libmp3lame, which only the
#                                    tools use, from the sysroot
install(TARGETS pexavine pexavine-capture pexavine-assets pexavine-music zep RUNTIME DESTINATION bin)
install(DIRECTORY ${PEXAVINE_RUN_DIR}/ DESTINATION run)
foreach(library libpng16.so.16 libmp3lame.so.0)
  # The file itself, under the name the programs ask for.
  file(REAL_PATH ${PEXAVINE_SYSROOT}/usr/lib/${PEXAVINE_TRIPLET}/${library} library_file)
  install(FILES ${library_file} DESTINATION lib RENAME ${library})
endforeach()
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/handheld/pexavine DESTINATION .)
set(ARCH ${PEXAVINE_ARCH})
configure_file(${PROJECT_SOURCE_DIR}/scripts/lib/handheld-readme.txt ${CMAKE_CURRENT_BINARY_DIR}/README @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README DESTINATION .)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME pexavine)
set(CPACK_PACKAGE_VERSION ${PEXAVINE_VERSION})
set(CPACK_PACKAGE_FILE_NAME pexavine-${PEXAVINE_VERSION}-${PEXAVINE_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
