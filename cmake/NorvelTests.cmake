# Test registration shared by the native and the cross build.
#
# norvel_add_test(NAME n SOURCES ... [LIBS ...] [WIN32])
#   Native build: builds n and registers it with CTest.
#   WIN32: the same program is also cross-built into Windows and, from the native build,
#   registered as win32.n to run under Wine against the real Stats.dll.
#   Every native test is also registered as asan.n, run from a twin of the native tree
#   built with clang and the address and undefined-behaviour sanitizers (build/asan).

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

option(NORVEL_SANITIZER_TESTS "Build a sanitized twin of the native tree and run every test in it too" ON)

if(NOT CMAKE_CROSSCOMPILING AND NORVEL_SANITIZER_TESTS AND NOT NORVEL_SANITIZE)
  # clang, for the fuzzers that the sanitized twin also builds.
  find_program(NORVEL_CLANG_C NAMES clang-14 clang)
  find_program(NORVEL_CLANG_CXX NAMES clang++-14 clang++)
  if(NOT NORVEL_CLANG_C OR NOT NORVEL_CLANG_CXX)
    message(WARNING "clang missing: sanitizer and fuzz tests are skipped (scripts/install-deps.sh installs it)")
    set(NORVEL_SANITIZER_TESTS OFF)
  endif()
else()
  set(NORVEL_SANITIZER_TESTS OFF)
endif()

set(NORVEL_ASAN_DIR ${CMAKE_BINARY_DIR}/asan)
# Leaks count as findings too; a report names the source line.
set(NORVEL_ASAN_ENV
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
    UBSAN_OPTIONS=print_stacktrace=1)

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
  if(NORVEL_SANITIZER_TESTS)
    add_test(NAME asan.${T_NAME} COMMAND ${NORVEL_ASAN_DIR}/bin/${T_NAME} WORKING_DIRECTORY ${NORVEL_ASAN_DIR})
    set_tests_properties(asan.${T_NAME} PROPERTIES ENVIRONMENT "${NORVEL_ASAN_ENV}")
  endif()
endfunction()
