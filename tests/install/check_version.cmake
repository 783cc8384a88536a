# cmake -P script: the newest release in the metainfo and the guide's first line
# name the version CMake builds, the one korvanel-cli --version and the manual
# pages give, and so does the Debian changelog the package is named from.
file(READ "${METAINFO}" metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" newest "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
file(STRINGS "${GUIDE}" first_line LIMIT_COUNT 1)
if(NOT first_line STREQUAL "Korvanel ${VERSION} - User Guide")
  message(FATAL_ERROR "the guide begins \"${first_line}\", not with Korvanel ${VERSION}")
endif()
file(STRINGS "${CHANGELOG}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^korvanel \\(${VERSION}\\) ")
  message(FATAL_ERROR "the Debian changelog begins \"${first_line}\", not with korvanel (${VERSION})")
endif()
