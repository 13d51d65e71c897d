# A test whose tools are not installed is registered all the same, as a test that says what
# is missing and how to install it, and that CTest reports as skipped. scripts/test.sh
# installs every tool, and under CI fails a run in which a test was skipped for want of one
# (tests/designed-skips.txt lists the skips there by design).
set(NORVEL_SKIP_CODE 77)

# norvel_find_tools(out VARIABLE program [VARIABLE program]...)
# find_program for each pair; out lists the programs not found.
function(norvel_find_tools out)
  set(missing "")
  while(ARGN)
    list(POP_FRONT ARGN variable program)
    find_program(${variable} ${program})
    if(NOT ${variable})
      list(APPEND missing ${program})
    endif()
  endwhile()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

# norvel_test_unless_missing(NAME "missing" COMMAND...): add_test, or with programs in the
# list missing, norvel_skipped_test.
function(norvel_test_unless_missing test missing)
  set(missing ${missing})  # no empty items
  if(missing)
    norvel_skipped_test(${test} ${missing})
  else()
    add_test(NAME ${test} COMMAND ${ARGN})
  endif()
endfunction()

# norvel_skipped_test(NAME missing...): test NAME, skipped for want of the programs named.
function(norvel_skipped_test test)
  list(JOIN ARGN ", " missing)
  add_test(NAME ${test}
           COMMAND sh -c "echo \"$1\"; exit ${NORVEL_SKIP_CODE}" skipped
                   "${test} needs ${missing}, not installed here: scripts/install-deps.sh test installs it")
  set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE ${NORVEL_SKIP_CODE})
endfunction()
