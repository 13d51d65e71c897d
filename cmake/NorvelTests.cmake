# Test registration, the same in each of the three trees (presets native, win32, asan).
#
# norvel_add_test(NAME n SOURCES ... [LIBS ...] [WIN32] [SLOW] [SHARDS k])
#   Builds n and registers it with CTest under the tree's prefix: n natively, asan.n in the
#   sanitized tree. WIN32: the program is also built in the Windows tree and registered
#   there as win32.n, run under Wine (the toolchain's emulator) against the real Stats.dll.
#   SLOW: labelled slow, so that the quick run (ctest -LE slow) leaves it out.
#   SHARDS: registered as k tests, n.shard0 to n.shard<k-1>, each running every k-th of the
#   program's GoogleTest cases, so that long cases run side by side.

include(${CMAKE_CURRENT_LIST_DIR}/NorvelSkips.cmake)

if(CMAKE_CROSSCOMPILING)
  set(NORVEL_TEST_PREFIX win32.)
elseif(NORVEL_SANITIZE)
  set(NORVEL_TEST_PREFIX asan.)
else()
  set(NORVEL_TEST_PREFIX "")
endif()

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/sanitizers.env NORVEL_ASAN_ENV REGEX "^[A-Z_]+=")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sanitizers.env)

# The Windows tree's Wine: a prefix of its own inside the tree, and one server for the whole
# run, both brought up by the wine.boot fixture (tests/CMakeLists.txt). The server outlives
# an aborted run by this long.
if(CMAKE_CROSSCOMPILING)
  set(NORVEL_WINE ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(NORVEL_WINE_SERVER_SECONDS 600 CACHE STRING "How long the tests' Wine server waits for its next program")
  set(NORVEL_WINE_ENV
      WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
      WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml=)
endif()

# Runs a registered test under the Windows tree's Wine, one Wine test at a time, on the server
# the wine fixture keeps up.
function(norvel_under_wine test)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "${NORVEL_WINE_ENV}"
    FIXTURES_REQUIRED wine
    RESOURCE_LOCK wine)
endfunction()

function(norvel_add_test)
  cmake_parse_arguments(T "WIN32;SLOW" "NAME;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND NOT T_WIN32)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} norvel_test_support)
  set(test ${NORVEL_TEST_PREFIX}${T_NAME})
  if(NOT T_SHARDS)
    norvel_register_test(${test} ${T_NAME} "${T_SLOW}" "")
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    norvel_register_test(${test}.shard${shard} ${T_NAME} "${T_SLOW}"
                         "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

function(norvel_register_test test program slow environment)
  add_test(NAME ${test} COMMAND ${program} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(CMAKE_CROSSCOMPILING)
    norvel_under_wine(${test})
  elseif(NORVEL_SANITIZE)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${NORVEL_ASAN_ENV}")
  endif()
  if(slow)
    set_tests_properties(${test} PROPERTIES LABELS slow)
  endif()
  if(environment)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${environment})
  endif()
endfunction()
