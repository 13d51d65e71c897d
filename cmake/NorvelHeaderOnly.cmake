# JSON (nlohmann-json3-dev) and the command line (libcli11-dev) come from Debian's header-only
# packages. Their headers need nothing of the system beside them, so the Windows build takes
# them from /usr/include too, through a folder that holds just these two: the whole of
# /usr/include would bring glibc's headers into the cross build.
find_path(NORVEL_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(NORVEL_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(NORVEL_HEADER_ONLY_DIR ${PROJECT_BINARY_DIR}/header-only-libs)
file(MAKE_DIRECTORY ${NORVEL_HEADER_ONLY_DIR})
file(CREATE_LINK ${NORVEL_NLOHMANN_JSON_DIR}/nlohmann ${NORVEL_HEADER_ONLY_DIR}/nlohmann SYMBOLIC)
file(CREATE_LINK ${NORVEL_CLI11_DIR}/CLI ${NORVEL_HEADER_ONLY_DIR}/CLI SYMBOLIC)

add_library(norvel_json INTERFACE)
target_include_directories(norvel_json SYSTEM INTERFACE ${NORVEL_HEADER_ONLY_DIR})
add_library(norvel_cli11 INTERFACE)
target_include_directories(norvel_cli11 SYSTEM INTERFACE ${NORVEL_HEADER_ONLY_DIR})
