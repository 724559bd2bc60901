# The native module exports exactly Linkage and ImportTable, as the Windows module does through
# module.def: a host reads nothing else, and nothing of the library code inlined into the module may
# leak out to be bound by another module of the process.
#   cmake -DNM=nm -DMODULE=Kavelsys.gau -P exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "ImportTable;Linkage")
  message(FATAL_ERROR "${MODULE} exports ${names}; it must export exactly ImportTable and Linkage")
endif()
