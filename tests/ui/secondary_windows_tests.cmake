# Tests of the About and Help windows.
find_package(Qt6 REQUIRED COMPONENTS Test)

set(secondary_tests_dir ${CMAKE_CURRENT_LIST_DIR})

# Extra arguments name further libraries to link.
function(add_secondary_window_test name)
  add_executable(${name} ${secondary_tests_dir}/${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE korvanel_ui Qt6::Test ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  # A window that keeps the program alive hangs its test; the timeout ends it.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 60)
endfunction()

add_secondary_window_test(test_frmAbout)
add_secondary_window_test(test_frmHelp)
add_secondary_window_test(test_frmAbout_frmHelp_lastWindow)
# The main window's own tests define the harness that drives its menu.
add_secondary_window_test(test_frmAbout_frmHelp_menu korvanel_main_window_harness)

# Not a test: shows one window for scripts/screenshot-secondary.
add_executable(test_frmAbout_frmHelp_showcase
               ${secondary_tests_dir}/test_frmAbout_frmHelp_showcase.cpp)
target_link_libraries(test_frmAbout_frmHelp_showcase PRIVATE korvanel_ui)
