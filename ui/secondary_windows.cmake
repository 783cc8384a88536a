# The About and Help windows, added to the korvanel_ui library.
target_sources(korvanel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/RichTextBox.cpp
)

# The logo is built into the program, so the About window needs no file beside it;
# drawn from its SVG, it is sharp at every scale. The Windows build's Qt has no
# QtSvg (Debian's archive serves no source of it here): there the build draws it,
# at three times its size, and the window scales it down.
if(WIN32)
  find_program(KORVANEL_RSVG_CONVERT rsvg-convert REQUIRED)
  set(korvanel_logo_drawn ${CMAKE_CURRENT_BINARY_DIR}/logo-drawn.png)
  add_custom_command(OUTPUT ${korvanel_logo_drawn}
    COMMAND ${KORVANEL_RSVG_CONVERT} --zoom 3 --output ${korvanel_logo_drawn}
            ${PROJECT_SOURCE_DIR}/resources/logo.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/logo.svg)
  target_sources(korvanel_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AboutLogo_png.cpp)
  qt_add_resources(korvanel_ui about_help
    PREFIX /korvanel
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${korvanel_logo_drawn}
  )
else()
  find_package(Qt6 REQUIRED COMPONENTS Svg)
  target_link_libraries(korvanel_ui PUBLIC Qt6::Svg)
  target_sources(korvanel_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AboutLogo_svg.cpp)
  qt_add_resources(korvanel_ui about_help
    PREFIX /korvanel
    BASE ${PROJECT_SOURCE_DIR}/resources
    FILES ${PROJECT_SOURCE_DIR}/resources/logo.svg
  )
endif()
