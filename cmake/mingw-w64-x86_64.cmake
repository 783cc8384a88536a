# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, so that
# std::thread and std::mutex work), and runs what it builds under Wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(korvanel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${korvanel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${korvanel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${korvanel_mingw}-windres)

# Headers and libraries come from MinGW's own tree only, never the Linux ones in /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${korvanel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without interprocedural register allocation: with it, a caller keeps values in
# registers that the callee compiled beside it leaves alone, but the linker keeps
# one copy of an inline function that Qt and Korvanel both compiled (the standard
# library's random engine, under QTemporaryDir), and another copy may use them.
set(CMAKE_C_FLAGS_INIT -fno-ipa-ra)
set(CMAKE_CXX_FLAGS_INIT -fno-ipa-ra)

# libgcc, libstdc++ and winpthread built in: each .exe runs alone, with no MinGW DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest runs each test program under Wine, and so does GoogleTest's discovery of its
# tests, which therefore waits for ctest: Wine is up only while the tests run.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
