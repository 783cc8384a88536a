# What a Windows user downloads: korvanel-VERSION-setup.exe, an NSIS installer
# (resources/windows/installer.nsi), and korvanel-VERSION-portable.zip, the same
# files in a folder to unpack anywhere; both in packages/ of the build, made by
# the korvanel_packages target (scripts/package-windows) from a folder staged
# with the programs, stripped, the guide and the icons.
find_program(KORVANEL_MAKENSIS makensis REQUIRED)
find_program(KORVANEL_ZIP zip REQUIRED)
find_program(KORVANEL_STRIP x86_64-w64-mingw32-strip REQUIRED)

set(korvanel_stage ${CMAKE_BINARY_DIR}/package/Korvanel)
set(korvanel_packages ${CMAKE_BINARY_DIR}/packages)
set(korvanel_setup ${korvanel_packages}/korvanel-${PROJECT_VERSION}-setup.exe)
set(korvanel_portable ${korvanel_packages}/korvanel-${PROJECT_VERSION}-portable.zip)
set(korvanel_nsi ${PROJECT_SOURCE_DIR}/resources/windows/installer.nsi)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
add_custom_command(OUTPUT ${korvanel_setup} ${korvanel_portable}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${korvanel_stage} ${korvanel_portable}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${korvanel_stage} ${korvanel_packages}
  # What a user runs needs no debugging symbols.
  COMMAND ${KORVANEL_STRIP} -o ${korvanel_stage}/korvanel.exe $<TARGET_FILE:korvanel>
  COMMAND ${KORVANEL_STRIP} -o ${korvanel_stage}/korvanel-cli.exe $<TARGET_FILE:korvanel-cli>
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/readme.txt
          ${CMAKE_BINARY_DIR}/icons/korvanel.ico ${CMAKE_BINARY_DIR}/icons/korvanel-file.ico
          ${korvanel_stage}
  COMMAND ${KORVANEL_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPROGRAM_FILES=${korvanel_stage}
          -DOUTPUT=${korvanel_setup} ${korvanel_nsi}
  COMMAND ${KORVANEL_ZIP} -q -r -X ${korvanel_portable} Korvanel
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  DEPENDS korvanel korvanel-cli korvanel_windows_icons ${korvanel_nsi}
          ${PROJECT_SOURCE_DIR}/resources/readme.txt
  VERBATIM)
add_custom_target(korvanel_packages ALL DEPENDS ${korvanel_setup} ${korvanel_portable})
