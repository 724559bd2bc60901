# The panel page's live flight (scenarios/live_flight.scn) carries its stand's route file: flown with
# `kavelsim route FILE --fly`, from the route's own start and from the flight's `ground start`, the tow
# must arrive. Invoked by CTest with cmake -P: -DKAVELSIM=, -DMODULE=, -DSCENARIO=, -DWORK_DIR=.
cmake_minimum_required(VERSION 3.20)

file(READ ${SCENARIO} text)
string(REGEX MATCH "file \"(Gauges/TUG/[^\"]+\\.dat)\" <<END\n([^\n]*\n[^\n]*\n)END\n" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${SCENARIO} holds no route file of two lines under Gauges/TUG/")
endif()
get_filename_component(name "${CMAKE_MATCH_1}" NAME)
set(route_text "${CMAKE_MATCH_2}")
string(REGEX MATCH "\nground start ([-0-9.]+) ([-0-9.]+) heading ([-0-9.]+)" start "${text}")
if(NOT start)
  message(FATAL_ERROR "${SCENARIO} has no `ground start LAT LON heading H`")
endif()
set(from ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} heading ${CMAKE_MATCH_3})

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/${name} "${route_text}")
foreach(where IN ITEMS route stand)
  set(extra)
  if(where STREQUAL "stand")
    set(extra --from ${from})
  endif()
  execute_process(COMMAND ${KAVELSIM} route ${WORK_DIR}/${name} --fly --push forward ${extra} --module ${MODULE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "towed forward: arrives in")
    message(FATAL_ERROR "the live flight's route does not arrive (from the ${where}): exit ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "towed forward: arrives in[^\n]*" said "${out}")
  message(STATUS "from the ${where}: ${said}")
endforeach()
