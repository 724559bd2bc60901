# kavelsim out of memory exits 4 with its own message, not 2 ("bad scenario"): a scenario file far
# larger than the address space it is given. Invoked by CTest with cmake -P; -DKAVELSIM, -DMODULE,
# -DWORK_DIR.
cmake_minimum_required(VERSION 3.20)
set(limit_kb 131072)
file(MAKE_DIRECTORY ${WORK_DIR})
set(scenario ${WORK_DIR}/huge.scn)
string(REPEAT "0123456789abcdef" 65536 mebibyte)
file(WRITE ${scenario} "file \"big.txt\" <<END\n")
foreach(i RANGE 1 192)
  file(APPEND ${scenario} "${mebibyte}\n")
endforeach()
file(APPEND ${scenario} "END\nrun 1\n")
execute_process(COMMAND sh -c "ulimit -v ${limit_kb} && exec \"$0\" run \"$1\" --module \"$2\"" ${KAVELSIM} ${scenario} ${MODULE}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 120)
file(REMOVE ${scenario})
if(NOT rc STREQUAL "4" OR NOT err MATCHES "kavelsim: out of memory")
  message(FATAL_ERROR "expected exit 4 and 'kavelsim: out of memory', got ${rc}:\n${err}${out}")
endif()
