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

if(TARGET korvanel)
  install(TARGETS korvanel RUNTIME DESTINATION ${KORVANEL_INSTALL_PROGRAMDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/readme.txt DESTINATION ${KORVANEL_INSTALL_PROGRAMDIR})

foreach(size 16 32)
  set(icon ${PROJECT_SOURCE_DIR}/resources/korvanel-${size}.xpm)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME korvanel.xpm)
  endif()
endforeach()

# The menu starts the program by its full path, known only once the prefix is.
install(CODE "set(korvanel_desktop_template \"${PROJECT_SOURCE_DIR}/resources/korvanel.desktop\")
set(korvanel_program_dir \"${KORVANEL_INSTALL_PROGRAMDIR}\")
set(korvanel_applications_dir \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(CODE [[
  set(program "${CMAKE_INSTALL_PREFIX}/${korvanel_program_dir}/korvanel")
  # One quoted argument: \ " ` $ get a backslash, % doubles, then the value's own \ escape.
  string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" quoted "${program}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  file(READ "${korvanel_desktop_template}" entry)
  string(REPLACE "\nExec=korvanel\n" "\nExec=\"${quoted}\"\n" entry "${entry}")
  set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${korvanel_applications_dir}/korvanel.desktop")
  message(STATUS "Installing: ${target}")
  file(WRITE "${target}" "${entry}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
]])

include(${PROJECT_SOURCE_DIR}/tests/install/install_tests.cmake)
