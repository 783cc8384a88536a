# Tests of the About and Help windows.
add_main_window_test(test_frmAbout)
target_compile_definitions(test_frmAbout PRIVATE KORVANEL_VERSION="${PROJECT_VERSION}")
add_test(NAME test_frmAbout_2x COMMAND test_frmAbout theLogoHasAPixelForEveryPixelOfTheScreen)
set_tests_properties(test_frmAbout_2x PROPERTIES TIMEOUT 60 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
add_main_window_test(test_frmHelp)
add_main_window_test(test_frmAbout_frmHelp_lastWindow)
add_main_window_test(test_frmAbout_frmHelp_menu)

# Not a test: shows one window for scripts/screenshot-secondary.
add_executable(test_frmAbout_frmHelp_showcase
               ${CMAKE_CURRENT_LIST_DIR}/test_frmAbout_frmHelp_showcase.cpp)
target_link_libraries(test_frmAbout_frmHelp_showcase PRIVATE korvanel_ui)
