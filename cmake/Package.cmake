# SPDX-License-Identifier: MIT
# The Debian packages, made by `cpack -G DEB` in a build configured with
# SVER_DEB (cmake/DebBuild.cmake). Each install COMPONENT is one package of
# the name Debian gives such a piece; only the components that have install
# rules are packaged, so a package appears when its piece is built (a rule
# that installs nothing would still give a package of documents alone,
# which tools/deb/check.sh refuses):
#   sver               the program and its data, the manual page
#   libsver0           the shared library
#   libsver-dev        its header, pkg-config file and CMake config
#   libenchant-2-sver  the Enchant provider
#   python3-sver       the Python module
# Every package carries /usr/share/doc/PACKAGE/copyright (Debian's
# machine-readable format, made from tools/deb/copyright.in and the licence
# texts of the tree) and changelog.Debian.gz (from the newest entry of
# CHANGELOG.md, whose version must be this one); sver also carries
# CHANGELOG.md as changelog.gz, and the sample text in examples/. Included
# after every install rule.

set(SVER_DEB_REVISION 1)
set(SVER_DEB_VERSION ${PROJECT_VERSION}-${SVER_DEB_REVISION})
set(SVER_DEB_MAINTAINER "the sver authors <sver@sver.invalid>")
set(SVER_DEB_DIR ${CMAKE_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${SVER_DEB_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/doc/sver.1 ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/data/LICENSE.ru_RU ${CMAKE_SOURCE_DIR}/data/LICENSE.CC-BY-SA-4.0
  ${CMAKE_SOURCE_DIR}/tools/deb/copyright.in ${CMAKE_SOURCE_DIR}/tools/deb/changelog.Debian.in)

# The components and their packages: name, section, the dependencies the
# binaries do not show, and the description (summary first).
set(SVER_DEB_COMPONENTS sver libsver0 libsver-dev libenchant-2-sver python3-sver)
set(SVER_DEB_SVER_SECTION text)
set(SVER_DEB_SVER_DEPENDS "")
set(SVER_DEB_SVER_DESCRIPTION "spelling checker for Russian text
sver checks Russian text files interactively in an 80x25 terminal area. It
reads files in UTF-8, CP866, CP1251 or KOI8-R, recognises word forms as a
stem plus an agreeing ending, offers corrections ranked by the slips
writers make most, keeps a personal dictionary, and writes the corrected
file back in its own encoding.
For scripts and editors it lists unknown words (-l), speaks ispell's pipe
protocol (-a, for Emacs's ispell and flyspell) and judges single words
(-w); Markdown, HTML, XML, TeX and manual pages are checked for their
prose alone.")
set(SVER_DEB_LIBSVER0_SECTION libs)
# The library reads the dictionaries that the package sver ships.
set(SVER_DEB_LIBSVER0_DEPENDS "sver (= ${SVER_DEB_VERSION})")
set(SVER_DEB_LIBSVER0_DESCRIPTION "spelling checker for Russian text - shared library
The checking core of sver as a shared library: words judged and
corrections ranked with sver's Russian dictionaries, which it ships.")
set(SVER_DEB_LIBSVER-DEV_SECTION libdevel)
set(SVER_DEB_LIBSVER-DEV_DEPENDS "libsver0 (= ${SVER_DEB_VERSION})")
set(SVER_DEB_LIBSVER-DEV_DESCRIPTION "spelling checker for Russian text - development files
The header, the pkg-config file and the CMake package configuration of
libsver, the checking core of sver.")
set(SVER_DEB_LIBENCHANT-2-SVER_SECTION libs)
set(SVER_DEB_LIBENCHANT-2-SVER_DEPENDS "libsver0 (= ${SVER_DEB_VERSION}), libenchant-2-2")
set(SVER_DEB_LIBENCHANT-2-SVER_DESCRIPTION "spelling checker for Russian text - Enchant provider
An Enchant provider that checks Russian with libsver, for the programs
that spell-check through Enchant.")
set(SVER_DEB_PYTHON3-SVER_SECTION python)
set(SVER_DEB_PYTHON3-SVER_DEPENDS "libsver0 (= ${SVER_DEB_VERSION}), python3")
set(SVER_DEB_PYTHON3-SVER_DESCRIPTION "spelling checker for Russian text - Python 3 module
The Python 3 module of libsver, the checking core of sver: words judged
and corrections ranked from Python.")

# Every install rule names its component, and each component is one of the
# above: a rule without one would leave its files out of every package.
get_cmake_property(SVER_DEB_INSTALLED COMPONENTS)
foreach(comp ${SVER_DEB_INSTALLED})
  if(NOT comp IN_LIST SVER_DEB_COMPONENTS)
    message(FATAL_ERROR "SVER_DEB: install rules of component '${comp}', which is no package "
                        "(cmake/Package.cmake names them: ${SVER_DEB_COMPONENTS})")
  endif()
endforeach()

# The newest entry of CHANGELOG.md: "## VERSION (YYYY-MM-DD)".
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md SVER_DEB_RELEASE REGEX "^## " LIMIT_COUNT 1)
if(NOT SVER_DEB_RELEASE MATCHES "^## ([0-9.]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is not \"## VERSION (YYYY-MM-DD)\": "
                      "${SVER_DEB_RELEASE}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${CMAKE_MATCH_1}, the project "
                      "${PROJECT_VERSION}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${CMAKE_MATCH_2}"
                OUTPUT_VARIABLE SVER_DEB_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# A licence text as the lines of a copyright field: each line indented by
# one blank, an empty line as " .". FROM is a regular expression for the
# line the text starts at.
function(sver_deb_licence file from out)
  file(STRINGS ${file} lines)
  set(text "")
  set(started OFF)
  foreach(line IN LISTS lines)
    if(NOT started AND line MATCHES "${from}")
      set(started ON)
    endif()
    if(started)
      if(line STREQUAL "")
        string(APPEND text " .\n")
      else()
        string(APPEND text " ${line}\n")
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
sver_deb_licence(${CMAKE_SOURCE_DIR}/LICENSE "^Permission" SVER_DEB_LICENSE_EXPAT)
sver_deb_licence(${CMAKE_SOURCE_DIR}/data/LICENSE.ru_RU "^Copyright" SVER_DEB_LICENSE_HUNSPELL_RU)
sver_deb_licence(${CMAKE_SOURCE_DIR}/data/LICENSE.CC-BY-SA-4.0 "." SVER_DEB_LICENSE_CC_BY_SA)
configure_file(${CMAKE_SOURCE_DIR}/tools/deb/copyright.in ${SVER_DEB_DIR}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/tools/deb/changelog.Debian.in ${SVER_DEB_DIR}/changelog.Debian
               @ONLY)

# Compressed as Debian wants: gzip -9, no name or time in the header.
function(sver_deb_gzip in out)
  execute_process(COMMAND gzip -9n -c ${in} OUTPUT_FILE ${out} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
sver_deb_gzip(${CMAKE_SOURCE_DIR}/doc/sver.1 ${SVER_DEB_DIR}/sver.1.gz)
sver_deb_gzip(${SVER_DEB_DIR}/changelog.Debian ${SVER_DEB_DIR}/changelog.Debian.gz)
sver_deb_gzip(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${SVER_DEB_DIR}/changelog.gz)

install(FILES ${SVER_DEB_DIR}/sver.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sver)
install(FILES ${SVER_DEB_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sver
        COMPONENT sver)
install(FILES ${CMAKE_SOURCE_DIR}/data/sample.txt
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sver/examples COMPONENT sver)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sver)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SVER_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SVER_DEB_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The provider links libsver.so.0 of the package libsver0, which is not
# installed while the packages are made: dpkg-shlibdeps finds it where cpack
# stages that package (the dependency on libsver0 is named in its Depends).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/sver-${PROJECT_VERSION}-Linux/libsver0${CMAKE_INSTALL_FULL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL "")
foreach(comp ${SVER_DEB_COMPONENTS})
  if(NOT comp IN_LIST SVER_DEB_INSTALLED)
    continue()
  endif()
  list(APPEND CPACK_COMPONENTS_ALL ${comp})
  string(TOUPPER ${comp} up)
  set(CPACK_DEBIAN_${up}_PACKAGE_NAME ${comp})
  set(CPACK_DEBIAN_${up}_PACKAGE_SECTION ${SVER_DEB_${up}_SECTION})
  set(CPACK_DEBIAN_${up}_PACKAGE_DEPENDS "${SVER_DEB_${up}_DEPENDS}")
  set(CPACK_DEBIAN_${up}_DESCRIPTION "${SVER_DEB_${up}_DESCRIPTION}")
  install(FILES ${SVER_DEB_DIR}/copyright ${SVER_DEB_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${comp} COMPONENT ${comp})
  # The component's programs and libraries stripped as dh_strip does: the
  # compiler's notes go too, which a plain strip (CPACK_STRIP_FILES) leaves.
  # Last of the component's rules, so every file it installs is listed.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    set(f \"\$ENV{DESTDIR}\${f}\")
    if(NOT IS_SYMLINK \"\${f}\" AND NOT IS_DIRECTORY \"\${f}\")
      file(READ \"\${f}\" magic LIMIT 4 HEX)
      if(magic STREQUAL 7f454c46)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note \"\${f}\" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()
  endforeach()
endif()" COMPONENT ${comp})
endforeach()
# The shared library: ldconfig runs by trigger, as Debian's libraries do.
set(CPACK_DEBIAN_LIBSVER0_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/tools/deb/libsver0/triggers)
if(libsver0 IN_LIST CPACK_COMPONENTS_ALL)
  install(FILES ${CMAKE_SOURCE_DIR}/tools/deb/libsver0/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME libsver0
          COMPONENT libsver0)
endif()
include(CPack)
