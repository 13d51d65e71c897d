# SPDX-License-Identifier: MIT
# Read by cpack (CPACK_PROJECT_CONFIG_FILE): adds to the package's Depends what dpkg-shlibdeps
# finds the program and the plug-in need. CPack's own run of it (CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
# would also write maintainer scripts calling ldconfig for any library below /usr/lib, the
# plug-in's private folder too, which ldconfig never reads.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(REMOVE_RECURSE ${CPACK_NORVEL_SCRATCH})
file(WRITE ${CPACK_NORVEL_SCRATCH}/debian/control "")  # dpkg-shlibdeps wants to be in a source tree
execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_NORVEL_BINARIES}
                WORKING_DIRECTORY ${CPACK_NORVEL_SCRATCH}
                OUTPUT_VARIABLE found ERROR_VARIABLE notes RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps on ${CPACK_NORVEL_BINARIES} (${status}): ${found} ${notes}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
