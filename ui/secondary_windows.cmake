# The About and Help windows, added to the korvanel_ui library.
target_sources(korvanel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/RichTextBox.cpp
)

# The logo is built into the program, so the About window needs no file beside it;
# drawn from its SVG, it is sharp at every scale.
find_package(Qt6 REQUIRED COMPONENTS Svg)
target_link_libraries(korvanel_ui PUBLIC Qt6::Svg)
qt_add_resources(korvanel_ui about_help
  PREFIX /korvanel
  BASE ${PROJECT_SOURCE_DIR}/resources
  FILES ${PROJECT_SOURCE_DIR}/resources/logo.svg
)
