# What the system offers the POSIX files of the platform room, found out rather
# than assumed: each found one is HAVE_<NAME> to them, and each missing one has
# a way round it there.
include(CheckSymbolExists)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
set(korvanel_features
  "RENAMEAT2|renameat2|stdio.h"
  "O_TMPFILE|O_TMPFILE|fcntl.h"
  "SPLICE|splice|fcntl.h"
  "SYNC_FILE_RANGE|sync_file_range|fcntl.h"
  "SYNCFS|syncfs|unistd.h"
  "PIPE_SIZE|F_SETPIPE_SZ|fcntl.h"
  "LEASES|F_SETLEASE|fcntl.h"
  "GETAUXVAL|getauxval|sys/auxv.h"
  "O_PATH|O_PATH|fcntl.h"
  "STATX_DIOALIGN|STATX_DIOALIGN|sys/stat.h"
)
foreach(feature IN LISTS korvanel_features)
  string(REPLACE "|" ";" parts "${feature}")
  list(GET parts 0 name)
  list(GET parts 1 symbol)
  list(GET parts 2 header)
  check_symbol_exists(${symbol} ${header} KORVANEL_HAVE_${name})
  if(KORVANEL_HAVE_${name})
    target_compile_definitions(korvanel_engine PRIVATE HAVE_${name}=1)
  endif()
endforeach()
cmake_pop_check_state()
