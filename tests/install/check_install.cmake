# cmake -P script: see CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing: install the package desktop-file-utils")
endif()
if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing: install the package appstream")
endif()
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "the build has no PNG icons: install librsvg2-bin and configure again")
endif()
if(NOT SCDOC)
  message(FATAL_ERROR "the build has no manual pages: install scdoc and configure again")
endif()
foreach(tool update-desktop-database gtk-update-icon-cache update-mime-database xdg-mime gio gzip
             man bash)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is missing: run scripts/install-deps test")
  endif()
endforeach()

# bash-completion 2.11 splits its folder list at spaces, so this home has none;
# the other prefix has one, as some home folders do.
set(home "${SCRATCH}/home")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${home}")

# Runs COMMAND... in the scratch home; sets output and status in the caller.
function(run_at_home)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=MANPATH
                          --unset=BASH_COMPLETION_USER_DIR "HOME=${home}" ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status "${result}" PARENT_SCOPE)
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(installed
    "${PROGRAM_DIR}/korvanel"
    "${PROGRAM_DIR}/readme.txt"
    "bin/korvanel-cli"
    "share/applications/${APP_ID}.desktop"
    "share/metainfo/${APP_ID}.metainfo.xml"
    "share/mime/packages/${APP_ID}.xml"
    "share/icons/hicolor/scalable/apps/${APP_ID}.svg"
    "share/icons/hicolor/scalable/mimetypes/${MIME_ICON}.svg"
    "share/bash-completion/completions/korvanel-cli")
# The file managers' actions; Dolphin and Nautilus take them only when they may be run.
set(runnable_actions
    "share/kio/servicemenus/${APP_ID}.extract-here.desktop"
    "share/kio/servicemenus/${APP_ID}.add.desktop"
    "share/kio/servicemenus/${APP_ID}.combine.desktop"
    "share/nautilus/scripts/Extract Here (Korvanel)"
    "share/nautilus/scripts/Add to Korvanel"
    "share/nautilus/scripts/Combine into a .kvn…")
list(APPEND installed ${runnable_actions})
# Each icon as its context folder and its name.
set(icons "apps/${APP_ID}" "mimetypes/${MIME_ICON}")
foreach(size ${ICON_SIZES})
  foreach(icon ${icons})
    list(APPEND installed "share/icons/hicolor/${size}x${size}/${icon}.png")
  endforeach()
endforeach()
foreach(page ${MAN_PAGES})
  list(APPEND installed "share/man/man1/${page}.1.gz")
endforeach()
set(caches "share/applications/mimeinfo.cache" "share/icons/hicolor/icon-theme.cache"
           "share/mime/mime.cache" "share/mime/${MIME_TYPE}.xml")

function(check_png_size icon size)
  # The signature, then IHDR's width and height as 32-bit big-endian numbers.
  file(READ "${icon}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG: ${head}")
  endif()
endfunction()

# Checks each file installed under PREFIX.
function(check_installed_files prefix)
  set(program "${prefix}/${PROGRAM_DIR}/korvanel")
  foreach(runnable "${program}" ${runnable_actions})
    if(NOT IS_ABSOLUTE "${runnable}")
      set(runnable "${prefix}/${runnable}")
    endif()
    execute_process(COMMAND test -x "${runnable}" RESULT_VARIABLE not_executable)
    if(not_executable)
      message(FATAL_ERROR "the installed ${runnable} cannot be run")
    endif()
  endforeach()

  foreach(copy "${PROGRAM_DIR}/readme.txt|${SOURCE_DIR}/resources/readme.txt"
               "share/metainfo/${APP_ID}.metainfo.xml|${SOURCE_DIR}/resources/${APP_ID}.metainfo.xml"
               "share/mime/packages/${APP_ID}.xml|${SOURCE_DIR}/resources/${APP_ID}.mime.xml"
               "share/icons/hicolor/scalable/apps/${APP_ID}.svg|${SOURCE_DIR}/resources/${APP_ID}.svg"
               "share/icons/hicolor/scalable/mimetypes/${MIME_ICON}.svg|${SOURCE_DIR}/resources/${MIME_ICON}.svg"
               "share/bash-completion/completions/korvanel-cli|${COMPLETION}")
    string(REPLACE "|" ";" copy "${copy}")
    list(GET copy 0 installed_file)
    list(GET copy 1 source)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${source}" "${prefix}/${installed_file}"
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${installed_file} is not a copy of ${source}")
    endif()
  endforeach()

  foreach(size ${ICON_SIZES})
    foreach(icon ${icons})
      check_png_size("${prefix}/share/icons/hicolor/${size}x${size}/${icon}.png" ${size})
    endforeach()
  endforeach()

  foreach(page ${MAN_PAGES})
    set(packed "${prefix}/share/man/man1/${page}.1.gz")
    execute_process(COMMAND gzip -dc "${packed}" OUTPUT_VARIABLE unpacked RESULT_VARIABLE status)
    file(READ "${MAN_DIR}/${page}.1" rendered)
    if(NOT status EQUAL 0 OR NOT unpacked STREQUAL rendered)
      message(FATAL_ERROR "${packed} does not unpack to the page ${MAN_DIR}/${page}.1")
    endif()
    # man-db finds the pages beside a bin folder on PATH.
    run_at_home(env "PATH=${prefix}/bin:/usr/bin:/bin" man -w ${page})
    if(NOT output STREQUAL "${packed}\n")
      message(FATAL_ERROR "man -w ${page} with ${prefix}/bin on PATH finds '${output}', not ${packed}")
    endif()
  endforeach()

  set(entry "${prefix}/share/applications/${APP_ID}.desktop")
  execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE invalid
                  OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(invalid OR report)
    message(FATAL_ERROR "desktop-file-validate: ${report}")
  endif()
  # Quoted only for a reserved character, here the space of one prefix.
  set(exec "${program}")
  if(program MATCHES " ")
    set(exec "\"${program}\"")
  endif()
  foreach(key "Exec=${exec} %f" "TryExec=${program}" "Icon=${APP_ID}" "StartupWMClass=${APP_ID}")
    string(REGEX REPLACE "=.*" "" name "${key}")
    file(STRINGS "${entry}" value REGEX "^${name}=")
    if(NOT value STREQUAL key)
      message(FATAL_ERROR "the desktop entry has '${value}', not '${key}'")
    endif()
  endforeach()

  # The metainfo's id and file name, its desktop entry and its icon, as a
  # software centre reads them.
  execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net --pedantic "${prefix}"
                  RESULT_VARIABLE invalid OUTPUT_VARIABLE report ERROR_VARIABLE report)
  string(REGEX MATCH "(^|\n) *[A-Z]: " remark "${report}")
  if(invalid OR remark)
    message(FATAL_ERROR "appstreamcli validate-tree:\n${report}")
  endif()

  run_at_home("${prefix}/bin/korvanel-cli" --version)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "korvanel-cli ${VERSION}\n")
    message(FATAL_ERROR "the installed korvanel-cli --version gave ${status}: ${output}")
  endif()
endfunction()

# Runs COMMAND... as a desktop would in the scratch home, seeing the system's
# file types and the home's, not those of another Korvanel in /usr/local.
# GNOME's xdg-mime asks gio, which reads the shared MIME database; with no
# desktop it would ask file(1), which goes by content alone.
function(run_on_desktop)
  run_at_home(XDG_DATA_HOME=${home}/.local/share XDG_DATA_DIRS=/usr/share
              XDG_CONFIG_HOME=${home}/.config XDG_CONFIG_DIRS=${home}/.config-system
              XDG_CURRENT_DESKTOP=GNOME ${ARGN})
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The home install makes combined files a file type that Korvanel opens.
function(check_file_type)
  # The type goes by the name alone: a combined file without .kvn is none,
  # though korvanel-cli writes it all the same.
  set(samples "${SCRATCH}/samples")
  file(MAKE_DIRECTORY "${samples}")
  # Of a fixed size: the length in a header could look like another format's magic.
  file(WRITE "${samples}/source.txt" "sample\n")
  foreach(sample "x.kvn|${MIME_TYPE}" "X.KVN|${MIME_TYPE}" "x.Kvn|${MIME_TYPE}"
                 "plain|application/octet-stream")
    string(REPLACE "|" ";" sample "${sample}")
    list(GET sample 0 name)
    list(GET sample 1 type)
    run_at_home("${home}/.local/bin/korvanel-cli" combine "${samples}/${name}"
                "${samples}/source.txt")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "korvanel-cli combine ${name} failed: ${output}")
    endif()
    run_on_desktop(xdg-mime query filetype "${samples}/${name}")
    if(NOT output STREQUAL "${type}\n")
      message(FATAL_ERROR "xdg-mime query filetype ${name} gives '${output}', not ${type}")
    endif()
  endforeach()

  run_on_desktop(xdg-mime query default ${MIME_TYPE})
  if(NOT output STREQUAL "${APP_ID}.desktop\n")
    message(FATAL_ERROR "xdg-mime query default ${MIME_TYPE} gives '${output}', not ${APP_ID}.desktop")
  endif()

  # File managers show the type's name from its page in the database, and
  # look its icon up first by the name the icon was installed under.
  set(type_page "${home}/.local/share/mime/${MIME_TYPE}.xml")
  file(READ "${type_page}" page)
  string(FIND "${page}" "<comment>Korvanel combined file</comment>" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${type_page} does not name the type:\n${page}")
  endif()
  run_on_desktop(gio info -a standard::icon "${samples}/x.kvn")
  string(FIND "${output}" "standard::icon: ${MIME_ICON}, " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gio info does not look up the icon ${MIME_ICON} first:\n${output}")
  endif()

  # Built once more where its messages are caught, the database has its say
  # about the installed package.
  run_on_desktop(update-mime-database "${home}/.local/share/mime")
  if(NOT status EQUAL 0 OR output)
    message(FATAL_ERROR "update-mime-database on the installed file type: ${output}")
  endif()
endfunction()

# The entry and icons an earlier install left under the bare name, which the home install replaces.
foreach(old "share/applications/korvanel.desktop" "share/icons/hicolor/16x16/apps/korvanel.xpm"
            "share/icons/hicolor/32x32/apps/korvanel.xpm")
  file(WRITE "${home}/.local/${old}" "")
endforeach()

# The caches are refreshed for an install into the user's home only, not for a
# staged one, whose files a package ships.
foreach(install_case "home|${home}/.local|caches|" "elsewhere|${SCRATCH}/my apps||"
                     "staged|${home}/.local||${SCRATCH}/staged")
  string(REPLACE "|" ";" install_case "${install_case}")
  list(GET install_case 0 label)
  list(GET install_case 1 prefix)
  list(GET install_case 2 with_caches)
  list(GET install_case 3 destdir)
  run_at_home(DESTDIR=${destdir} ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install (${label}) failed: ${status}\n${output}")
  endif()
  set(expected ${installed})
  if(with_caches)
    list(APPEND expected ${caches})
  endif()
  set(root "${destdir}${prefix}")
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  set(unexpected ${found})
  list(REMOVE_ITEM unexpected ${expected})
  if(with_caches)
    # update-mime-database writes the database in more forms than mime.cache.
    list(FILTER unexpected EXCLUDE REGEX "^share/mime/[^/]+$")
  endif()
  if(missing OR unexpected)
    message(FATAL_ERROR "install ${label}: missing [${missing}], unexpected [${unexpected}]")
  endif()
  if(NOT destdir)
    check_installed_files("${prefix}")
  endif()
  if(with_caches)
    check_file_type()
  endif()
endforeach()

# bash-completion finds the completion in the home's data folder on first use.
run_at_home(bash -c "source /usr/share/bash-completion/bash_completion
                     __load_completion korvanel-cli && complete -p korvanel-cli")
if(NOT output STREQUAL "complete -F _korvanel_cli korvanel-cli\n")
  message(FATAL_ERROR "bash-completion does not load the installed completion: ${output}")
endif()
