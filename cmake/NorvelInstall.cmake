# SPDX-License-Identifier: MIT
# norvel-host as a Linux program: `cmake --install` and the Debian package (cpack -G DEB, or
# the package target) put the program in bin/, its plug-in in lib/norvel-host/ (where the
# installed program looks for it), a man page and a bash completion made from the program's
# own --help, and the docs. The Windows tree's release archive is made in packaging/.

if(WIN32 OR NORVEL_SANITIZE)
  return()
endif()

include(GNUInstallDirs)
set(NORVEL_PLUGIN_INSTALL_DIR lib/norvel-host)
set(NORVEL_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/norvel-host)
file(RELATIVE_PATH plugin_from_program /${CMAKE_INSTALL_BINDIR} /${NORVEL_PLUGIN_INSTALL_DIR})
target_compile_definitions(stats_loader PRIVATE NORVEL_INSTALLED_PLUGIN_FOLDER="${plugin_from_program}")

install(TARGETS norvel-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Stats LIBRARY DESTINATION ${NORVEL_PLUGIN_INSTALL_DIR})
# strip leaves the compiler's .comment note behind; a stripped install (the package's) drops
# it, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:norvel-host> ${NORVEL_PLUGIN_INSTALL_DIR}/$<TARGET_FILE_NAME:Stats>)
      execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(install_sources ${CMAKE_CURRENT_LIST_DIR}/install)
set(generated ${CMAKE_BINARY_DIR}/install)
file(MAKE_DIRECTORY ${generated})

# Both from the built program's --help, so neither can leave out an option it has. The state
# folder's "here" is the builder's: neither HOME nor XDG_DATA_HOME reaches the program.
set(quiet_env ${CMAKE_COMMAND} -E env --unset=HOME --unset=XDG_DATA_HOME)
add_custom_command(OUTPUT ${generated}/norvel-host.bash
  COMMAND ${quiet_env} ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:norvel-host>
          -DTEMPLATE=${install_sources}/norvel-host.bash.in -DOUTPUT=${generated}/norvel-host.bash
          -P ${install_sources}/MakeCompletion.cmake
  DEPENDS norvel-host ${install_sources}/norvel-host.bash.in ${install_sources}/MakeCompletion.cmake
  COMMENT "Writing the bash completion of norvel-host from its --help"
  VERBATIM)
set(generated_files ${generated}/norvel-host.bash)
install(FILES ${generated}/norvel-host.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME norvel-host)

set(NORVEL_SUMMARY "score ADIF or Cabrillo contest logs through the NORVEL PSK125 plug-in")
find_program(NORVEL_HELP2MAN help2man)
find_program(NORVEL_GZIP gzip)
if(NORVEL_HELP2MAN)
  add_custom_command(OUTPUT ${generated}/norvel-host.1 ${generated}/norvel-host.1.gz
    # The version from the build: --version's lines on the plug-in would land in the page's text.
    COMMAND ${quiet_env} ${NORVEL_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
            "--name=${NORVEL_SUMMARY}" --include=${install_sources}/norvel-host.h2m
            --output=${generated}/norvel-host.1 $<TARGET_FILE:norvel-host>
    COMMAND ${NORVEL_GZIP} -9nkf ${generated}/norvel-host.1
    DEPENDS norvel-host Stats ${install_sources}/norvel-host.h2m
    COMMENT "Writing the man page of norvel-host from its --help"
    VERBATIM)
  list(APPEND generated_files ${generated}/norvel-host.1.gz)
  install(FILES ${generated}/norvel-host.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man missing: no man page is made (scripts/install-deps.sh test installs it)")
endif()

configure_file(${install_sources}/changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND ${NORVEL_GZIP} -9nkf ${generated}/changelog
  DEPENDS ${generated}/changelog)
list(APPEND generated_files ${generated}/changelog.gz)
add_custom_target(norvel_install_files ALL DEPENDS ${generated_files})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/norvel-host.md
              ${PROJECT_SOURCE_DIR}/packaging/copyright ${generated}/changelog.gz
        DESTINATION ${NORVEL_DOC_INSTALL_DIR})

# The Debian package of the same install: norvel-host_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvel-host)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "NORVEL plug-in developers <norvel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${NORVEL_SUMMARY}
norvel-host reads an ADIF or Cabrillo log, as contest loggers export it, and
plays it through the NORVEL PSK125 scoring plug-in (installed with it) the way
the logging host does. It prints the plug-in's summary and score, lists what a
log checker would object to (duplicates, rejected exchanges, calls not in
MASTER.SCP), writes the Cabrillo report, shows QSO rates and a score chart, and
can follow a log while the logger writes it.")
set(CPACK_DEBIAN_PACKAGE_DEPENDS hamradio-files)  # the country files and MASTER.SCP it reads by default
# The libraries' packages are added at packaging time, by dpkg-shlibdeps (DebDepends.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${install_sources}/DebDepends.cmake)
set(CPACK_NORVEL_BINARIES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/norvel-host
    ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${CMAKE_SHARED_LIBRARY_PREFIX}Stats${CMAKE_SHARED_LIBRARY_SUFFIX})
set(CPACK_NORVEL_SCRATCH ${CMAKE_BINARY_DIR}/install/shlibdeps)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)  # the build keeps its debug information; the package does not
include(CPack)
