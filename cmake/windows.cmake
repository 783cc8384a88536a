# The Windows build, cross-built with cmake/mingw-w64-x86_64.cmake: no Qt, so no
# window; the tier that checks what Win32 under Wine does, then the engine,
# korvanel-cli and their tests on the platform floor's Win32 side.
include(cmake/windows-googletest.cmake)
include(cmake/windows-cli11.cmake)
# In a program's sources, gives it UTF-8 as its code page: its char argv and the -A calls.
set(KORVANEL_UTF8_MANIFEST ${PROJECT_SOURCE_DIR}/resources/windows/utf8-code-page.rc)

add_subdirectory(tests/support/windows)
add_subdirectory(tests/windows)

option(KORVANEL_WINDOWS_ENGINE "Cross-build the engine, korvanel-cli and their tests too" ON)
if(KORVANEL_WINDOWS_ENGINE)
  set(KORVANEL_ENGINE_ONLY ON)
  set(KORVANEL_WITH_CLI ON)
  add_subdirectory(engine)
  add_subdirectory(cli)
  add_subdirectory(tests)
  add_subdirectory(tests/windows/cli)
  add_subdirectory(tests/windows/engine)
endif()
