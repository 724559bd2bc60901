# Writes the report page's scripts and styles into the program, byte for byte, as arrays of a C++
# source: run at build time (cmake -P) whenever one of the files changes.
#
#   cmake -DOUTPUT=report_page_files.cpp -DFILES="kName=path/file.js;kOther=path/file.css" -P embed_text.cmake
#
# Each name becomes a `const std::string_view` of sim/outputs/report/report_page.h. A script that holds
# "</script", or a style that holds "</style", would end its element early: the build stops instead.
if(NOT OUTPUT OR NOT FILES)
  message(FATAL_ERROR "embed_text: OUTPUT and FILES are needed")
endif()

set(arrays "")
set(views "")
foreach(entry IN LISTS FILES)
  string(FIND "${entry}" "=" split)
  if(split LESS 1)
    message(FATAL_ERROR "embed_text: '${entry}' is no NAME=FILE")
  endif()
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR from "${split} + 1")
  string(SUBSTRING "${entry}" ${from} -1 path)
  file(READ "${path}" text)
  string(TOLOWER "${text}" lower)
  get_filename_component(kind "${path}" LAST_EXT)
  if(kind STREQUAL ".js")
    set(closing "</script")
  else()
    set(closing "</style")
  endif()
  string(FIND "${lower}" "${closing}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "embed_text: ${path} holds '${closing}', which would end its element")
  endif()
  file(READ "${path}" bytes HEX)
  if(bytes STREQUAL "")
    message(FATAL_ERROR "embed_text: ${path} is empty")
  endif()
  # Bytes as chars, those above 0x7F through a conversion: the views are constants, set before any
  # code runs.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "0x([89a-f][0-9a-f])," "static_cast<char>(0x\\1)," bytes "${bytes}")
  get_filename_component(file_name "${path}" NAME)
  string(APPEND arrays "// ${file_name}\nconstexpr char ${name}Bytes[] = {${bytes}};\n")
  string(APPEND views "const std::string_view ${name}(${name}Bytes, sizeof ${name}Bytes);\n")
endforeach()

file(WRITE "${OUTPUT}" "// Made by sim/outputs/report/page/embed_text.cmake from the files of sim/outputs/report/page/.
#include \"sim/outputs/report/report_page.h\"

namespace kavelsim {
namespace {
${arrays}}  // namespace

${views}
}  // namespace kavelsim
")
