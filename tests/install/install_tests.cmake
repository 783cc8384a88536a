# What cmake --install puts on the system, checked with the tools the desktop
# and the shell read it with.
find_program(KORVANEL_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(KORVANEL_APPSTREAMCLI appstreamcli)

# Installs the build into scratch prefixes (with spaces in them, as home
# folders may have) and checks everything that lands there.
add_test(NAME install_layout
         COMMAND ${CMAKE_COMMAND}
                 -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DSCRATCH=${CMAKE_BINARY_DIR}/install-test
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DVERSION=${PROJECT_VERSION}
                 -DPROGRAM_DIR=${KORVANEL_INSTALL_PROGRAMDIR}
                 -DAPP_ID=${KORVANEL_APP_ID}
                 -DMIME_TYPE=${KORVANEL_MIME_TYPE}
                 -DMIME_ICON=${KORVANEL_MIME_ICON}
                 "-DICON_SIZES=${KORVANEL_ICON_SIZES}"
                 "-DMAN_PAGES=${KORVANEL_MAN_PAGES}"
                 -DMAN_DIR=${KORVANEL_MAN_DIR}
                 -DCOMPLETION=${KORVANEL_COMPLETION_SOURCE}
                 -DRSVG_CONVERT=${KORVANEL_RSVG_CONVERT}
                 -DSCDOC=${KORVANEL_SCDOC}
                 -DVALIDATE=${KORVANEL_DESKTOP_FILE_VALIDATE}
                 -DAPPSTREAMCLI=${KORVANEL_APPSTREAMCLI}
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)

add_test(NAME metainfo_valid
         COMMAND ${CMAKE_COMMAND}
                 -DAPPSTREAMCLI=${KORVANEL_APPSTREAMCLI}
                 -DMETAINFO=${korvanel_app_source}.metainfo.xml
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_metainfo.cmake)

add_test(NAME one_version
         COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION}
                 -DMETAINFO=${korvanel_app_source}.metainfo.xml
                 -DGUIDE=${PROJECT_SOURCE_DIR}/resources/readme.txt
                 -DCHANGELOG=${PROJECT_SOURCE_DIR}/packaging/debian/changelog
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_version.cmake)

set(korvanel_rendered_pages)
foreach(page ${KORVANEL_MAN_PAGES})
  list(APPEND korvanel_rendered_pages ${KORVANEL_MAN_DIR}/${page}.1)
endforeach()
add_test(NAME man_pages_render
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_man_pages.sh $<TARGET_FILE:korvanel-cli>
                 ${korvanel_rendered_pages})

add_test(NAME bash_completion
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_completion.sh ${KORVANEL_COMPLETION_SOURCE}
                 $<TARGET_FILE:korvanel-cli>)
