# `cmake --install BUILD --prefix DIR` lays out a simulator's main folder in DIR: the module in gauges/,
# the cockpit state file with its defaults, the recording folders with the list of the files each must
# hold, an example route in gauges/TUG/ (the module's "Gauges\TUG\", one folder on Windows) and a
# sample panel configuration (resources/simulator/ holds them as they are installed).
#
# The simulator loads the Windows build. The Windows preset installs its own Kavelsys.gau; the native
# presets install the one in build/windows, and refuse without it, rather than put a Linux library
# where the simulator would load it.
set(KAVEL_WINDOWS_MODULE ${PROJECT_SOURCE_DIR}/build/windows/bin/Kavelsys.gau)

if(EMSCRIPTEN)
  return()  # the panel page is one file, opened where it was built
elseif(WIN32)
  install(TARGETS kavelsys RUNTIME DESTINATION gauges LIBRARY DESTINATION gauges
          ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
else()
  install(CODE "
    if(NOT EXISTS \"${KAVEL_WINDOWS_MODULE}\")
      message(FATAL_ERROR \"gauges/Kavelsys.gau is the Windows build, and there is none yet. Build it first:\\n\"
        \"  cmake --preset windows && cmake --build --preset windows\\n\"
        \"then install again (or install from it: cmake --install build/windows --prefix DIR).\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/gauges\" TYPE FILE FILES \"${KAVEL_WINDOWS_MODULE}\")
  ")
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/simulator/ DESTINATION .)
