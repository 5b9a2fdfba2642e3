# The version of the Debian package and the handheld tarballs: the release
# number of project(), and for a checkout that is not that release (no tag
# vVERSION on HEAD) the date and hash of its commit after it, as in
# 1.0.0+git20261217.e1a20bf. Debian orders such a version after the release
# and commits by date. Outside a git checkout it is the release number.
function(pexavine_version out)
  set(version ${PROJECT_VERSION})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE no_git ERROR_QUIET)
  endif()
  if(GIT_FOUND AND NOT no_git)
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --exact-match --match v${PROJECT_VERSION} HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    RESULT_VARIABLE not_release OUTPUT_QUIET ERROR_QUIET)
    if(not_release)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                              ${GIT_EXECUTABLE} log -1 --format=%cd.%h --date=format-local:%Y%m%d
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(commit)
        string(APPEND version "+git${commit}")
      endif()
    endif()
    # A new commit or checkout moves HEAD's log: the build configures
    # again and takes the new version.
    foreach(file ${git_dir}/logs/HEAD ${git_dir}/HEAD)
      if(EXISTS ${file})
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
      endif()
    endforeach()
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# The date of the changelog's entry, as Debian writes it: the commit's date
# in a git checkout, else the time of configuring (or SOURCE_DATE_EPOCH).
function(pexavine_changelog_date out)
  set(date "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT date)
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
  set(${out} "${date}" PARENT_SCOPE)
endfunction()
