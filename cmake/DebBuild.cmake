# SPDX-License-Identifier: MIT
# The build the Debian packages are made from (SVER_DEB): installed under
# /usr (so that LIBDIR is the multiarch directory), a release build with the
# compiler and linker flags dpkg-buildflags gives Debian's own packages,
# hardening included, and neither the tests nor the benchmarks, which a
# package does not ship. Included before any target is made, so that every
# target gets the flags.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "SVER_DEB: the packages install under /usr, not ${CMAKE_INSTALL_PREFIX}")
endif()
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(BUILD_TESTING OFF)
set(SVER_BENCH OFF)

find_program(SVER_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${SVER_DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE SVER_DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${SVER_DEB_CPPFLAGS} ${SVER_DEB_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${SVER_DEB_LDFLAGS}")
endforeach()
