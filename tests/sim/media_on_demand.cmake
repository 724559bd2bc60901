# The media libraries (libsndfile, libsamplerate, libpng) are loaded by the commands that use them:
# a run with neither audio nor pictures loads none of them, a run with a report loads them. The
# dynamic loader says what it loads (LD_DEBUG=files). Invoked by CTest with cmake -P; -DKAVELSIM,
# -DMODULE, -DSCENARIO (with a gauge whose icons choose images), -DWORK_DIR.
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY ${WORK_DIR})
set(libraries "libsndfile|libsamplerate|libpng")

execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${KAVELSIM} run ${SCENARIO} --module ${MODULE}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 120)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the run exited with ${rc}:\n${err}")
endif()
string(REGEX MATCH "file=(${libraries})[^ ]*" loaded "${err}")
if(loaded)
  message(FATAL_ERROR "a run without audio or pictures loaded ${loaded}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${KAVELSIM} run ${SCENARIO} --module ${MODULE}
                        --report ${WORK_DIR}/media.html
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 120)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the run with a report exited with ${rc}:\n${err}")
endif()
foreach(library IN ITEMS libsndfile libsamplerate libpng)
  if(NOT err MATCHES "file=${library}")
    message(FATAL_ERROR "a run with a report did not load ${library}")
  endif()
endforeach()
