# Writes the bash completion from the program's own --help, so that it offers exactly the
# options the program takes: an option whose value is a FILE completes file names, a DIR
# folders, any other value (CALL, DATE, MINUTES ...) nothing; --check= the kinds of finding
# the program names when given one it does not know.
# usage: cmake -DPROGRAM=norvel-host -DTEMPLATE=norvel-host.bash.in -DOUTPUT=norvel-host.bash -P MakeCompletion.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

set(options "")
set(file_options "")
set(dir_options "")
set(word_options "")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  # "  -h, --help   ...", "  --cty FILE   ...": the options' lines of the list.
  if(NOT line MATCHES "^  (-[a-zA-Z], )?(--[a-z][a-z-]*)( ([A-Z][A-Z_]*))?( |$)")
    continue()
  endif()
  set(short "${CMAKE_MATCH_1}")
  set(name ${CMAKE_MATCH_2})
  set(value "${CMAKE_MATCH_4}")
  string(REPLACE ", " "" short "${short}")
  list(APPEND options ${short} ${name})
  if(value STREQUAL "FILE")
    list(APPEND file_options ${name})
  elseif(value STREQUAL "DIR")
    list(APPEND dir_options ${name})
  elseif(NOT value STREQUAL "")
    list(APPEND word_options ${name})
  endif()
endforeach()
if(NOT options)
  message(FATAL_ERROR "no option found in the --help of ${PROGRAM}")
endif()

execute_process(COMMAND ${PROGRAM} --check=? LOG OUTPUT_QUIET ERROR_VARIABLE refusal)
if(NOT refusal MATCHES "the kinds: ([a-z, -]+)")
  message(FATAL_ERROR "${PROGRAM} --check=? named no kinds: ${refusal}")
endif()
string(REPLACE ", " " " CHECK_KINDS "${CMAKE_MATCH_1}")

# A pattern of case that matches nothing stands in for an empty class.
foreach(class options file_options dir_options word_options)
  if(${class} STREQUAL "")
    set(${class} "--no-option-of-this-kind")
  endif()
endforeach()
string(REPLACE ";" " " OPTIONS "${options}")
string(REPLACE ";" "|" FILE_OPTIONS "${file_options}")
string(REPLACE ";" "|" DIR_OPTIONS "${dir_options}")
string(REPLACE ";" "|" WORD_OPTIONS "${word_options}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
