# The About and Help windows, added to the korvanel_ui library.
target_sources(korvanel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmHelp.cpp
)
