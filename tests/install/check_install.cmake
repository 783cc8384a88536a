# cmake -P script: see install_tests.cmake.
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing: install the package desktop-file-utils")
endif()

set(prefix "${SCRATCH}/my apps")
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

function(expect_file path)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

set(program "${prefix}/${PROGRAM_DIR}/korvanel")
expect_file("${PROGRAM_DIR}/korvanel")
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "the installed program cannot be run: ${program}")
endif()
expect_file("${PROGRAM_DIR}/readme.txt")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                        "${SOURCE_DIR}/resources/readme.txt" "${prefix}/${PROGRAM_DIR}/readme.txt"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the installed readme.txt is not the user guide")
endif()
foreach(size 16 32)
  expect_file("share/icons/hicolor/${size}x${size}/apps/korvanel.xpm")
endforeach()

set(entry "${prefix}/share/applications/korvanel.desktop")
expect_file("share/applications/korvanel.desktop")
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE invalid
                OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(invalid OR report)
  message(FATAL_ERROR "desktop-file-validate: ${report}")
endif()
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${program}\"")
  message(FATAL_ERROR "the desktop entry does not start the installed program: ${exec}")
endif()
