# The program as the desktop sees it: one id names its desktop entry, its
# software-centre metainfo and its icon, and the window claims the same id, so
# docks and menus match them up.
set(KORVANEL_APP_ID io.github.korvanel.korvanel)
set(korvanel_app_source ${PROJECT_SOURCE_DIR}/resources/${KORVANEL_APP_ID})
set(korvanel_hicolor_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

target_compile_definitions(korvanel PRIVATE KORVANEL_APP_ID="${KORVANEL_APP_ID}")

# Combined files are a type of their own, which the program opens.
set(KORVANEL_MIME_TYPE application/x-korvanel)
# The name the icon theme looks the type's icon up by.
string(REPLACE "/" "-" KORVANEL_MIME_ICON "${KORVANEL_MIME_TYPE}")
set(korvanel_mime_icon_source ${PROJECT_SOURCE_DIR}/resources/${KORVANEL_MIME_ICON}.svg)

install(FILES ${korvanel_app_source}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${korvanel_app_source}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${KORVANEL_APP_ID}.xml)

# Menus, docks, software centres and file managers look for PNGs of these sizes
# before the SVG.
set(KORVANEL_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(KORVANEL_RSVG_CONVERT rsvg-convert)
if(NOT KORVANEL_RSVG_CONVERT)
  message(WARNING "rsvg-convert (Debian package librsvg2-bin) is missing: "
                  "only the scalable icons will be installed, without the PNG sizes.")
endif()

# Installs the SVG as the icon NAME in hicolor's CONTEXT folders, drawn in every size.
function(korvanel_install_icon svg context name)
  install(FILES ${svg} DESTINATION ${korvanel_hicolor_dir}/scalable/${context} RENAME ${name}.svg)
  if(NOT KORVANEL_RSVG_CONVERT)
    return()
  endif()
  set(icon_files)
  foreach(size ${KORVANEL_ICON_SIZES})
    set(icon_dir ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${context})
    set(icon ${icon_dir}/${name}.png)
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND ${KORVANEL_RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size} px icon ${name}"
      VERBATIM)
    install(FILES ${icon} DESTINATION ${korvanel_hicolor_dir}/${size}x${size}/${context})
    list(APPEND icon_files ${icon})
  endforeach()
  add_custom_target(${name}_icons ALL DEPENDS ${icon_files})
endfunction()

korvanel_install_icon(${korvanel_app_source}.svg apps ${KORVANEL_APP_ID})
korvanel_install_icon(${korvanel_mime_icon_source} mimetypes ${KORVANEL_MIME_ICON})

# KDE's file managers (Dolphin, Konqueror) find service menus here, since KDE
# Frameworks 5.85.
set(KORVANEL_SERVICE_MENUS_DIR ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)

# What the install-time steps below need to know, relative to the prefix.
install(CODE "set(korvanel_resources \"${PROJECT_SOURCE_DIR}/resources\")
set(korvanel_packaged \"${KORVANEL_PACKAGED}\")
set(korvanel_service_menus_dir \"${KORVANEL_SERVICE_MENUS_DIR}\")
set(korvanel_nautilus_scripts_dir \"${CMAKE_INSTALL_DATADIR}/nautilus/scripts\")
set(korvanel_nautilus_extensions_dir \"${CMAKE_INSTALL_DATADIR}/nautilus-python/extensions\")
set(korvanel_program \"${KORVANEL_INSTALL_PROGRAMDIR}/korvanel\")
set(korvanel_applications_dir \"${CMAKE_INSTALL_DATADIR}/applications\")
set(korvanel_mime_dir \"${CMAKE_INSTALL_DATADIR}/mime\")
set(korvanel_hicolor_dir \"${korvanel_hicolor_dir}\")
set(korvanel_app_id \"${KORVANEL_APP_ID}\")")

# The menu, the file managers' actions and the Nautilus scripts start the program
# by its full path, known only once the prefix is.
install(CODE [[
  set(program "${CMAKE_INSTALL_PREFIX}/${korvanel_program}")
  # TryExec is a plain string: only \ needs escaping.
  string(REPLACE "\\" "\\\\" plain "${program}")
  # Exec quotes the program only where it holds a reserved character: Debian 12's
  # xdg-open, on a desktop it does not know, runs the first word quotes and all.
  # Quoted, \ " ` $ get a backslash; % doubles either way; then the value's own
  # \ escape.
  set(quoted "${program}")
  if(program MATCHES "[ \t\n\"'\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" quoted "${program}")
    set(quoted "\"${quoted}\"")
  endif()
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  # A shell script's word: in single quotes, each ' closed, escaped and reopened.
  string(REPLACE "'" "'\\''" shell_quoted "${program}")
  set(shell_quoted "'${shell_quoted}'")
  # A Python string: in double quotes, \ and " escaped.
  string(REGEX REPLACE "([\\\"])" "\\\\\\1" python_quoted "${program}")
  set(python_quoted "\"${python_quoted}\"")

  # Installs the template as FOLDER/NAME with the program's path for its bare name.
  function(korvanel_install_entry template folder name)
    file(READ "${korvanel_resources}/${template}" entry)
    string(REPLACE "\nTryExec=korvanel\n" "\nTryExec=${plain}\n" entry "${entry}")
    string(REPLACE "\nExec=korvanel " "\nExec=${quoted} " entry "${entry}")
    string(REPLACE "\nexec korvanel " "\nexec ${shell_quoted} " entry "${entry}")
    string(REPLACE "\nPROGRAM = \"korvanel\"\n" "\nPROGRAM = ${python_quoted}\n" entry "${entry}")
    set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}/${name}")
    message(STATUS "Installing: ${target}")
    file(WRITE "${target}" "${entry}")
    file(CHMOD "${target}" PERMISSIONS ${ARGN})
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${target}" PARENT_SCOPE)
  endfunction()

  set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(runnable ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  korvanel_install_entry(${korvanel_app_id}.desktop ${korvanel_applications_dir}
                         ${korvanel_app_id}.desktop ${readable})
  # Dolphin takes a service menu from the user's home only when it may be run;
  # a package's, in the system's folder, is a plain file.
  set(service_menu ${runnable})
  if(korvanel_packaged)
    set(service_menu ${readable})
  endif()
  foreach(action extract-here add combine)
    korvanel_install_entry(${korvanel_app_id}.${action}.desktop ${korvanel_service_menus_dir}
                           ${korvanel_app_id}.${action}.desktop ${service_menu})
  endforeach()
  # Nautilus reads scripts from the user's home alone; a package gives it the
  # same entries through nautilus-python, where that is installed.
  if(korvanel_packaged)
    korvanel_install_entry(korvanel_nautilus.py ${korvanel_nautilus_extensions_dir}
                           korvanel_nautilus.py ${readable})
  else()
    korvanel_install_entry(nautilus-extract-here ${korvanel_nautilus_scripts_dir}
                           "Extract Here (Korvanel)" ${runnable})
    korvanel_install_entry(nautilus-add ${korvanel_nautilus_scripts_dir} "Add to Korvanel"
                           ${runnable})
    korvanel_install_entry(nautilus-combine ${korvanel_nautilus_scripts_dir}
                           "Combine into a .kvn…" ${runnable})
  endif()
]])

# An earlier install put its entry and icons under the bare name "korvanel"; left
# in place, they would show the program twice in the menu.
install(CODE [[
  foreach(old "${korvanel_applications_dir}/korvanel.desktop"
              "${korvanel_hicolor_dir}/16x16/apps/korvanel.xpm"
              "${korvanel_hicolor_dir}/32x32/apps/korvanel.xpm")
    set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${old}")
    if(EXISTS "${path}")
      message(STATUS "Removing: ${path}")
      file(REMOVE "${path}")
    endif()
  endforeach()
]])

# A desktop notices a new menu entry, icon or file type in the user's home only through
# its caches. A staged (DESTDIR) or system install leaves them to the packaging.
install(CODE [[
  set(home "$ENV{HOME}")
  if(home AND "$ENV{DESTDIR}" STREQUAL "")
    cmake_path(IS_PREFIX home "${CMAKE_INSTALL_PREFIX}" NORMALIZE in_home)
  endif()
  if(in_home)
    find_program(update_desktop_database update-desktop-database)
    if(update_desktop_database)
      execute_process(COMMAND "${update_desktop_database}" -q
                              "${CMAKE_INSTALL_PREFIX}/${korvanel_applications_dir}")
    endif()
    find_program(gtk_update_icon_cache gtk-update-icon-cache)
    if(gtk_update_icon_cache)
      # A home's hicolor folder has no index.theme of its own.
      execute_process(COMMAND "${gtk_update_icon_cache}" -q -t -f
                              "${CMAKE_INSTALL_PREFIX}/${korvanel_hicolor_dir}")
    endif()
    find_program(update_mime_database update-mime-database)
    if(update_mime_database)
      execute_process(COMMAND "${update_mime_database}" "${CMAKE_INSTALL_PREFIX}/${korvanel_mime_dir}")
    endif()
  endif()
]])
