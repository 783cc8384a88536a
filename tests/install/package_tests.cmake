# The Debian packages, built by scripts/package (dpkg-buildpackage with debian/) from
# a copy of the tree, into a folder that the checks after it read.
set(korvanel_packages ${CMAKE_BINARY_DIR}/package-test)
add_test(NAME debian_package_build COMMAND ${PROJECT_SOURCE_DIR}/scripts/package ${korvanel_packages})
# In UTC and the C locale: the reproducibility check builds again in others.
set_tests_properties(debian_package_build PROPERTIES
                     LABELS install PROCESSORS 2 TIMEOUT 1800 FIXTURES_SETUP debian_packages
                     ENVIRONMENT "JOBS=2;BUILD_DIR=${CMAKE_BINARY_DIR}/package-build;TZ=UTC0;LC_ALL=C")

# lintian judges the package, its files are compared with the table, and it is
# installed and purged. It takes dpkg's database and the system's desktop files for
# itself, which the home install's checks read as well.
add_test(NAME install_debian_package
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${korvanel_packages}
                 ${CMAKE_BINARY_DIR}/package-check ${CMAKE_CURRENT_LIST_DIR}/package_files.txt
                 ${PROJECT_VERSION})
set_tests_properties(install_debian_package PROPERTIES
                     LABELS install TIMEOUT 600 FIXTURES_REQUIRED debian_packages
                     RESOURCE_LOCK system_desktop_files)
if(TEST install_layout)
  set_tests_properties(install_layout PROPERTIES RESOURCE_LOCK system_desktop_files)
endif()

# The same source built a second time, elsewhere and otherwise, gives the same bytes.
add_test(NAME debian_package_reproducible
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_reproducible.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/package-rebuilt-in-another-folder
                 ${CMAKE_BINARY_DIR}/package-rebuilt ${korvanel_packages} ${PROJECT_VERSION})
set_tests_properties(debian_package_reproducible PROPERTIES
                     LABELS install PROCESSORS 2 ENVIRONMENT JOBS=2 TIMEOUT 1800
                     FIXTURES_REQUIRED debian_packages)

# piuparts installs and purges the packages in a fresh Debian chroot.
add_test(NAME debian_package_piuparts
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_piuparts.sh ${korvanel_packages}
                 ${CMAKE_BINARY_DIR}/package-piuparts ${PROJECT_VERSION})
set_tests_properties(debian_package_piuparts PROPERTIES
                     LABELS install TIMEOUT 900 SKIP_RETURN_CODE 77
                     FIXTURES_REQUIRED debian_packages)

# Extract Here with its engine held, to act while it runs.
add_executable(korvanel_extract_here_held ${CMAKE_CURRENT_LIST_DIR}/ExtractHereHeld.cpp)
target_link_libraries(korvanel_extract_here_held PRIVATE korvanel_main_window_harness)

# The installed entries as the desktop runs them, on a virtual X server with
# openbox: xdg-open on a plain window manager runs the menu entry's Exec itself.
function(add_desktop_entry_test name)
  add_test(NAME desktop_entry_${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/desktop/desktop-session /usr/bin/python3
                   ${CMAKE_CURRENT_LIST_DIR}/desktop_entry_tests.py ${name} ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:korvanel_extract_here_held>)
  set_tests_properties(desktop_entry_${name} PROPERTIES LABELS "install;desktop" TIMEOUT 120
                       RESOURCE_LOCK system_desktop_files
                       ENVIRONMENT "QT_QPA_PLATFORM=xcb;PYTHONPATH=${korvanel_support_python}")
endfunction()
add_desktop_entry_test(xdg_open_without_desktop)
add_desktop_entry_test(xdg_open_on_gnome)
# korvanel --extract-here and --add as the file managers' actions run them.
add_desktop_entry_test(extract_here_refuses_to_replace_a_program)
add_desktop_entry_test(extract_here_cancel)
add_desktop_entry_test(extract_here_asks_before_replacing)
add_desktop_entry_test(extract_here_stop_signal)
add_desktop_entry_test(extract_here_menu_two_folders)
add_desktop_entry_test(add_menu)
add_desktop_entry_test(nautilus_scripts)
add_desktop_entry_test(qt_options_are_file_names)
# korvanel --combine as Dolphin's entry, the Nautilus script and the guide's Thunar action run it.
add_desktop_entry_test(combine_menu)
add_desktop_entry_test(nautilus_combine_script)
add_desktop_entry_test(thunar_combine_action)
add_desktop_entry_test(combine_stop_signal)

# Extract Files of a packaged and of a home install, as an ordinary user.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(test_packaged_extract ${CMAKE_CURRENT_LIST_DIR}/test_packaged_extract.cpp)
set_target_properties(test_packaged_extract PROPERTIES AUTOMOC ON)
target_link_libraries(test_packaged_extract PRIVATE korvanel_main_window_harness)
add_test(NAME test_packaged_extract_as_user
         COMMAND sh ${korvanel_as_ordinary_user}
                 $<TARGET_FILE:test_packaged_extract>)
set_tests_properties(test_packaged_extract_as_user PROPERTIES LABELS install TIMEOUT 60
                     ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TMPDIR=/tmp")
