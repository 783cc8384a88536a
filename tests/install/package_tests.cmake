# The Debian package, built by scripts/package in a build folder of its own that
# the next run builds on, judged by lintian, installed and purged. It builds on
# two processors and takes dpkg's database and the system's desktop files for
# itself, which the home install's checks read as well.
add_test(NAME install_debian_package
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/package-build ${CMAKE_BINARY_DIR}/package-test
                 ${CMAKE_CURRENT_LIST_DIR}/package_files.txt ${PROJECT_VERSION})
set_tests_properties(install_debian_package PROPERTIES
                     LABELS install PROCESSORS 2 ENVIRONMENT JOBS=2 TIMEOUT 1800
                     RESOURCE_LOCK system_desktop_files)
set_tests_properties(install_layout PROPERTIES RESOURCE_LOCK system_desktop_files)
