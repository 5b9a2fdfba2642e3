# Reads data/pictures.txt, the one list of the demo's pictures, into
#   PEXAVINE_PICTURE_NAMES  the resource names, "data/lenscirc.raw" ...
# and writes two headers under ${CMAKE_BINARY_DIR}/generated/:
#   picture_list.h    LISTED_PICTURES: name, width and height of each
#   picture_makers.h  PICTURE_MAKERS: name and maker, for the asset maker
# CMake runs again when the list changes.
set(picture_list_file ${PROJECT_SOURCE_DIR}/data/pictures.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${picture_list_file})
file(STRINGS ${picture_list_file} picture_lines REGEX "^[^#]")

set(PEXAVINE_PICTURE_NAMES)
set(picture_rows "")
set(maker_rows "")
foreach(line ${picture_lines})
  if(NOT line MATCHES "^([^ ]+) +([0-9]+) +([0-9]+) +([A-Za-z0-9_]+) *$")
    message(FATAL_ERROR "${picture_list_file}: cannot read the line \"${line}\"")
  endif()
  list(APPEND PEXAVINE_PICTURE_NAMES ${CMAKE_MATCH_1})
  string(APPEND picture_rows "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}},\n")
  string(APPEND maker_rows "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_4}},\n")
endforeach()

set(generated_note "// Made by CMake from data/pictures.txt (cmake/PictureList.cmake): edit the list, not this file.")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/picture_list.h CONTENT
"${generated_note}
#pragma once

struct ListedPicture {
    const char *name; // as the demo reads it, \"data/endlogo.raw\"
    int width, height;
};

constexpr ListedPicture LISTED_PICTURES[] = {
${picture_rows}};
constexpr int LISTED_PICTURE_COUNT = sizeof LISTED_PICTURES / sizeof LISTED_PICTURES[0];
" @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/picture_makers.h CONTENT
"${generated_note}
#pragma once

#include \"tools/assets/art.h\"

struct PictureMaker {
    const char *name;
    art::Picture (*make)();
};

const PictureMaker PICTURE_MAKERS[] = {
${maker_rows}};
" @ONLY)

add_library(pexavine_picture_list INTERFACE)
target_include_directories(pexavine_picture_list INTERFACE ${CMAKE_BINARY_DIR}/generated)
