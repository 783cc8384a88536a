# Installing the program. It extracts into the folder it lives in, so that folder
# is its own and lies, by default, in the user's home where the user may write.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()
set(KORVANEL_INSTALL_PROGRAMDIR "lib/korvanel" CACHE STRING
    "Folder, under the prefix, that holds the program, readme.txt and the files it extracts")

# Help reads readme.txt from the program's folder, in the build tree too.
configure_file(${PROJECT_SOURCE_DIR}/resources/readme.txt
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/readme.txt COPYONLY)

# Installs into FOLDER a link NAME that leads, by a relative path, to TARGET_FOLDER/NAME
# (both folders under the prefix).
function(korvanel_install_link folder target_folder name)
  cmake_path(RELATIVE_PATH target_folder BASE_DIRECTORY ${folder} OUTPUT_VARIABLE relative)
  set(link_dir ${CMAKE_BINARY_DIR}/links/${folder})
  file(MAKE_DIRECTORY ${link_dir})
  file(CREATE_LINK ${relative}/${name} ${link_dir}/${name} SYMBOLIC)
  install(FILES ${link_dir}/${name} DESTINATION ${folder})
endfunction()

install(TARGETS korvanel RUNTIME DESTINATION ${KORVANEL_INSTALL_PROGRAMDIR})
# The command line belongs on PATH, which ~/.local/bin is on for a Debian user.
install(TARGETS korvanel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(KORVANEL_PACKAGED)
  # A package puts the window on PATH too; the program still runs from its own folder.
  korvanel_install_link(${CMAKE_INSTALL_BINDIR} ${KORVANEL_INSTALL_PROGRAMDIR} korvanel)
  # The guide is text for every architecture, which a system keeps under /usr/share;
  # the program reads it beside itself, through a link.
  set(KORVANEL_INSTALL_GUIDEDIR ${CMAKE_INSTALL_DATADIR}/korvanel)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/readme.txt DESTINATION ${KORVANEL_INSTALL_GUIDEDIR})
  korvanel_install_link(${KORVANEL_INSTALL_PROGRAMDIR} ${KORVANEL_INSTALL_GUIDEDIR} readme.txt)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/readme.txt DESTINATION ${KORVANEL_INSTALL_PROGRAMDIR})
endif()

set(KORVANEL_COMPLETION_SOURCE ${PROJECT_SOURCE_DIR}/completion/korvanel-cli.bash)
# bash-completion loads a command's completion, by the command's name, on first use.
install(FILES ${KORVANEL_COMPLETION_SOURCE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME korvanel-cli)

include(${CMAKE_CURRENT_LIST_DIR}/manual.cmake)
# Last: it refreshes the desktop's caches once everything is in place.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
