# Test registration shared by the native and the cross build.
#
# norvel_add_test(NAME n SOURCES ... [LIBS ...] [WIN32])
#   Native build: builds n and registers it with CTest.
#   WIN32: the same program is also cross-built into Windows and, from the native build,
#   registered as win32.n to run under Wine against the real Stats.dll.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

option(NORVEL_WIN32_TESTS "Cross-build the Windows plug-in and run its tests under Wine" ON)

if(NOT CMAKE_CROSSCOMPILING AND NORVEL_WIN32_TESTS)
  find_program(NORVEL_MINGW_CXX i686-w64-mingw32-g++-posix)
  find_program(NORVEL_WINE wine)
  if(NOT NORVEL_MINGW_CXX OR NOT NORVEL_WINE)
    message(WARNING "mingw-w64 or Wine missing: Windows tests are skipped (scripts/install-deps.sh installs them)")
    set(NORVEL_WIN32_TESTS OFF)
  endif()
endif()

set(NORVEL_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
set(NORVEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(NORVEL_WINE_ENV
    WINEPREFIX=${NORVEL_WINE_PREFIX}
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)

function(norvel_add_test)
  cmake_parse_arguments(T "WIN32" "NAME" "SOURCES;LIBS" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND NOT T_WIN32)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} norvel_test_support)
  target_compile_options(${T_NAME} PRIVATE ${NORVEL_WARNINGS})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(T_WIN32 AND NORVEL_WIN32_TESTS)
    add_test(NAME win32.${T_NAME}
             COMMAND ${NORVEL_WINE} ${NORVEL_WIN32_DIR}/bin/${T_NAME}.exe
             WORKING_DIRECTORY ${NORVEL_WIN32_DIR})
    set_tests_properties(win32.${T_NAME} PROPERTIES
      ENVIRONMENT "${NORVEL_WINE_ENV}"
      FIXTURES_REQUIRED wine
      RESOURCE_LOCK wine)
  endif()
endfunction()
