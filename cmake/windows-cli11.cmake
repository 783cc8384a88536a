# CLI11 is headers alone, so the Linux package serves the cross build too. Its
# headers are reached through a folder that holds nothing else: /usr/include itself
# would put glibc's headers before MinGW's. find_package(CLI11) is answered from here.
find_path(KORVANEL_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(cli11_folder ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${cli11_folder})
file(CREATE_LINK ${KORVANEL_CLI11_HEADERS}/CLI ${cli11_folder}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${cli11_folder})
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config.cmake
     "# CLI11::CLI11 comes from cmake/windows-cli11.cmake.\n")
