# The one-command run (preset all): the native, Windows and sanitized trees, each configured
# by its own preset in a folder of this build, built one after the other, and all their
# tests run by one CTest run in this folder.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/NorvelSkips.cmake)

set(trees native)
if(NORVEL_WIN32_TESTS)
  norvel_find_tools(win32_missing NORVEL_MINGW_CXX i686-w64-mingw32-g++-posix NORVEL_WINE wine)
  if(win32_missing)
    # The tree's tests are not there to skip: one test stands for them.
    message(WARNING "mingw-w64 or Wine missing: Windows tests are skipped (scripts/install-deps.sh installs them)")
    norvel_skipped_test(win32.tree ${win32_missing})
  else()
    list(APPEND trees win32)
  endif()
endif()
if(NORVEL_SANITIZER_TESTS)
  if(NORVEL_CLANG AND NORVEL_CLANGXX)
    list(APPEND trees asan)
  else()
    message(WARNING "clang missing: sanitizer and fuzz tests are skipped (scripts/install-deps.sh installs it)")
    norvel_skipped_test(asan.tree clang)
  endif()
endif()

set(test_dirs "")
foreach(tree ${trees})
  # The Windows tree's kill test is driven by the native tree's program: native goes first.
  set(after "")
  if(NOT tree STREQUAL native)
    set(after DEPENDS native)
  endif()
  ExternalProject_Add(${tree} ${after}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${tree}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset ${tree} -S <SOURCE_DIR> -B <BINARY_DIR>
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
  ExternalProject_Add_StepDependencies(${tree} configure ${PROJECT_SOURCE_DIR}/CMakePresets.json)
  string(APPEND test_dirs " \"${CMAKE_BINARY_DIR}/${tree}\"")
endforeach()

# Each tree registers its own tests (prefixed win32. and asan. in the other two); this run
# reads them from the trees' folders.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/NorvelTrees.ctest CONTENT "subdirs(${test_dirs})\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/NorvelTrees.ctest)
