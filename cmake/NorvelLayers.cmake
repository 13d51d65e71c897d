# norvel_layer(NAME target [INTERFACE] FOLDERS folder... [LINKS lower layers...])
#
# One library per layer of the plug-in. A layer compiles against a view of the source tree
# that holds only its own folders, and gets the folders of the layers below it through the
# ones it links: a header of a higher layer is simply not there, so an include that points
# the wrong way fails to build instead of creeping in.
function(norvel_layer)
  cmake_parse_arguments(L "INTERFACE" "NAME" "FOLDERS;LINKS" ${ARGN})
  set(view ${PROJECT_BINARY_DIR}/layers/${L_NAME})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS L_FOLDERS)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  if(L_INTERFACE)
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${view})
    target_link_libraries(${L_NAME} INTERFACE ${L_LINKS})
  else()
    add_library(${L_NAME} STATIC)
    target_include_directories(${L_NAME} PUBLIC ${view})
    target_link_libraries(${L_NAME} PUBLIC ${L_LINKS})
  endif()
endfunction()
