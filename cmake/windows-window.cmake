# The window for Windows, against the Qt that scripts/build-qt-windows built
# (-DKORVANEL_WINDOWS_QT=FOLDER, the folder it prints): Debian's own moc, rcc
# and uic are its host tools.
list(APPEND CMAKE_FIND_ROOT_PATH ${KORVANEL_WINDOWS_QT})
# Another Qt (new options, another cache folder): its packages are found again.
if(NOT KORVANEL_WINDOWS_QT STREQUAL KORVANEL_WINDOWS_QT_FOUND)
  get_cmake_property(korvanel_cached CACHE_VARIABLES)
  list(FILTER korvanel_cached INCLUDE REGEX "^Qt6.*_DIR$")
  foreach(variable ${korvanel_cached})
    unset(${variable} CACHE)
  endforeach()
  set(KORVANEL_WINDOWS_QT_FOUND ${KORVANEL_WINDOWS_QT} CACHE INTERNAL "")
endif()
set(QT_HOST_PATH /usr)
# Debian keeps its CMake packages in the multiarch folder.
file(GLOB korvanel_host_info LIST_DIRECTORIES true /usr/lib/*/cmake/Qt6HostInfo)
get_filename_component(QT_HOST_PATH_CMAKE_DIR "${korvanel_host_info}" DIRECTORY)
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

set(KORVANEL_APP_ID io.github.korvanel.korvanel)
# The icons Windows shows for the program and for combined files, drawn from their SVGs.
find_program(KORVANEL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KORVANEL_IMAGEMAGICK convert REQUIRED)
function(korvanel_windows_icon svg ico)
  set(pngs)
  foreach(size 16 24 32 48 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${ico}-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${KORVANEL_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg})
    list(APPEND pngs ${png})
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/${ico}
    COMMAND ${KORVANEL_IMAGEMAGICK} ${pngs} ${CMAKE_BINARY_DIR}/icons/${ico}
    DEPENDS ${pngs})
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/icons)
korvanel_windows_icon(${PROJECT_SOURCE_DIR}/resources/${KORVANEL_APP_ID}.svg korvanel.ico)
korvanel_windows_icon(${PROJECT_SOURCE_DIR}/resources/application-x-korvanel.svg korvanel-file.ico)
add_custom_target(korvanel_windows_icons ALL
  DEPENDS ${CMAKE_BINARY_DIR}/icons/korvanel.ico ${CMAKE_BINARY_DIR}/icons/korvanel-file.ico)

add_subdirectory(ui)
add_subdirectory(app)
# Help reads readme.txt from the program's folder.
configure_file(${PROJECT_SOURCE_DIR}/resources/readme.txt
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/readme.txt COPYONLY)
include(cmake/windows-package.cmake)
