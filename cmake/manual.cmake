# The manual pages, written in scdoc and installed gzipped as Debian does.
set(KORVANEL_MAN_PAGES korvanel-cli korvanel)
set(KORVANEL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
find_program(KORVANEL_SCDOC scdoc)
if(KORVANEL_SCDOC)
  find_program(KORVANEL_GZIP gzip REQUIRED)
  set(page_files)
  foreach(page ${KORVANEL_MAN_PAGES})
    set(source ${KORVANEL_MAN_DIR}/${page}.1.scd)
    set(rendered ${KORVANEL_MAN_DIR}/${page}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd.in ${source} @ONLY)
    add_custom_command(
      OUTPUT ${rendered} ${rendered}.gz
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${KORVANEL_SCDOC} -DGZIP=${KORVANEL_GZIP}
              -DSOURCE=${source} -DPAGE=${rendered}
              -P ${CMAKE_CURRENT_LIST_DIR}/render_man_page.cmake
      DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/render_man_page.cmake
      COMMENT "Writing the manual page ${page}(1)"
      VERBATIM)
    install(FILES ${rendered}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND page_files ${rendered} ${rendered}.gz)
  endforeach()
  add_custom_target(korvanel_man_pages ALL DEPENDS ${page_files})
else()
  message(WARNING "scdoc (Debian package scdoc) is missing: "
                  "the manual pages will be neither built nor installed.")
endif()
