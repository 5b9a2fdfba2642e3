# Puts the tables NEW in place of OLD when they differ, through a temporary
# beside OLD, so an unchanged table leaves the scene's build alone.
#   cmake -DNEW=FILE -DOLD=FILE -P update_tables.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${NEW} ${OLD} RESULT_VARIABLE differ
                OUTPUT_QUIET ERROR_QUIET)
if(differ)
  file(COPY_FILE ${NEW} ${OLD}.tmp)
  file(RENAME ${OLD}.tmp ${OLD})
  message(STATUS "Wrote ${OLD}")
else()
  message(STATUS "${OLD} matches the drawings")
endif()
