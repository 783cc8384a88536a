# The engine reaches the system only through its platform room, and the front
# ends reach the engine only through modBinary.h: a source outside the room
# that includes a POSIX or Linux header, speaks of POSIX types or calls a C
# function of the system by its global name, or a front end that includes a
# room's header, fails.
# Usage: cmake -DTOP=<source tree> -P check_platform_seam.cmake
set(system_headers "unistd\\.h|fcntl\\.h|poll\\.h|signal\\.h|dirent\\.h|dlfcn\\.h|termios\\.h|pthread\\.h|pwd\\.h|grp\\.h|sys/[a-z_/]+\\.h|linux/[a-z_/]+\\.h|asm/[a-z_/]+\\.h")
set(rooms "format|names|combine|extract|platform|shared")
set(problems "")

file(GLOB_RECURSE engine_sources RELATIVE "${TOP}" "${TOP}/engine/*.cpp" "${TOP}/engine/*.h")
foreach(source IN LISTS engine_sources)
  if(source MATCHES "^engine/platform/")
    continue()
  endif()
  file(STRINGS "${TOP}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(${system_headers})>")
      list(APPEND problems "${source}:${number}: includes <${CMAKE_MATCH_1}>")
    endif()
    # A call by the global name, as ::open( or ::fstat(: not std::, nor a member.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9_])(struct stat|off_t|ssize_t|mode_t|uid_t|dev_t|ino_t|pid_t)([^A-Za-z0-9_]|$)")
      list(APPEND problems "${source}:${number}: uses the POSIX type ${CMAKE_MATCH_2}")
    endif()
    if(code MATCHES "(^|[^A-Za-z0-9_>:.])::([a-z_][a-z_0-9]*)[ \t]*\\(")
      list(APPEND problems "${source}:${number}: calls ::${CMAKE_MATCH_2}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE front_end_sources RELATIVE "${TOP}"
     "${TOP}/ui/*.cpp" "${TOP}/ui/*.h" "${TOP}/cli/*.cpp" "${TOP}/cli/*.h"
     "${TOP}/app/*.cpp" "${TOP}/app/*.h")
foreach(source IN LISTS front_end_sources)
  file(STRINGS "${TOP}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"((${rooms})/[A-Za-z0-9_]+\\.h)\"")
      list(APPEND problems "${source}:${number}: includes the engine's ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " shown)
  message(FATAL_ERROR "Past the engine's seams:\n  ${shown}")
endif()
message(STATUS "The engine reaches the system only through engine/platform/, and the front ends the engine only through modBinary.h.")
