# GoogleTest built from Debian's sources with the cross toolchain, as part of this
# build: Debian ships it compiled for Linux only. find_package(GTest) is then
# answered from here, so the tests' own CMakeLists stay as they are.
set(KORVANEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian package googletest)")
set(INSTALL_GTEST OFF)
add_subdirectory(${KORVANEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
     "# GTest::gtest and the rest come from cmake/windows-googletest.cmake.\n")
