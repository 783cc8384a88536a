# The Windows build, cross-built with cmake/mingw-w64-x86_64.cmake: the tier that
# checks what Win32 under Wine does, then the engine, korvanel-cli and their
# tests on the platform floor's Win32 side, and, given a Qt for Windows, the
# window and its tests.
# As the toolchain gives a new build folder (and Qt's build): for one configured before it did.
add_compile_options(-fno-ipa-ra)
include(cmake/windows-googletest.cmake)
include(cmake/windows-cli11.cmake)
# In a program's sources, gives it UTF-8 as its code page: its char argv and the -A calls.
set(KORVANEL_UTF8_MANIFEST ${PROJECT_SOURCE_DIR}/resources/windows/utf8-code-page.rc)

add_subdirectory(tests/support/windows)
add_subdirectory(tests/windows)

option(KORVANEL_WINDOWS_ENGINE "Cross-build the engine, korvanel-cli and their tests too" ON)
set(KORVANEL_WINDOWS_QT "" CACHE PATH
    "With the engine, the window too, against this Qt for Windows (scripts/build-qt-windows)")
if(KORVANEL_WINDOWS_ENGINE)
  set(KORVANEL_ENGINE_ONLY ON)
  set(KORVANEL_WITH_CLI ON)
  if(KORVANEL_WINDOWS_QT)
    include(cmake/windows-window.cmake)
  endif()
  add_subdirectory(engine)
  add_subdirectory(cli)
  add_subdirectory(tests)
  add_subdirectory(tests/windows/cli)
  add_subdirectory(tests/windows/engine)
  if(KORVANEL_WINDOWS_QT)
    add_subdirectory(tests/windows/window)
    add_subdirectory(tests/windows/installer)
  endif()
endif()
