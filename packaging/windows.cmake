# The Windows zip of the mingw-w64 cross build (scripts/cross windows, the
# windows package preset): one folder to unpack anywhere,
#   pexavine-VERSION-win64/pexavine.exe    the demo: double-click to play
#                          pexavine.dat, music.mp3   what it plays
#                          SDL.dll         the one library beside the programs,
#                                          with its licence and source note
#                          pexavine-capture.exe, zep.exe, pexavine-flashscan.exe,
#                          pexavine-assets.exe   the console tools
#                          LICENSE.txt, README.txt
# Every program links its C and C++ runtime in, so nothing else is needed.
install(TARGETS pexavine pexavine-capture pexavine-assets pexavine-flashscan zep RUNTIME DESTINATION .)
install(FILES ${PEXAVINE_RUN_DIR}/pexavine.dat ${PEXAVINE_RUN_DIR}/music.mp3 DESTINATION .)
install(FILES ${PEXAVINE_WINDOWS_PREFIX}/bin/SDL.dll
              ${PEXAVINE_WINDOWS_PREFIX}/share/licenses/SDL-COPYING.txt
              ${PEXAVINE_WINDOWS_PREFIX}/share/licenses/SDL-SOURCE.txt
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
# Windows' own editors want CR LF line ends in the text files the person reads.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows-readme.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

# The programs under Wine, for the build's own tests, find SDL.dll beside them.
file(COPY ${PEXAVINE_WINDOWS_PREFIX}/bin/SDL.dll DESTINATION ${PEXAVINE_BIN_DIR})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pexavine)
set(CPACK_PACKAGE_VERSION ${PEXAVINE_VERSION})
set(CPACK_PACKAGE_FILE_NAME pexavine-${PEXAVINE_VERSION}-${PEXAVINE_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
