# Installs the build into a scratch prefix (with a space in it, as home folders
# may have) and checks what landed there, the desktop entry above all.
find_program(KORVANEL_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(TARGET korvanel)
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND}
                   -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DSCRATCH=${CMAKE_BINARY_DIR}/install-test
                   -DPROGRAM_DIR=${KORVANEL_INSTALL_PROGRAMDIR}
                   -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DVALIDATE=${KORVANEL_DESKTOP_FILE_VALIDATE}
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
endif()
