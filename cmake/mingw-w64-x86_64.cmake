# Cross-builds tarvo-cli for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix,
# whose POSIX thread model gives std::thread and std::mutex). Qt for Windows is not among
# Debian's packages, so a build with this file is the command line alone: configure with
#   cmake -S . -B build/windows/build -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# (scripts/package-windows does so). The window, the tests and the benchmarks are left out.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVO_MINGW_PREFIX})
# Programs (the 68HC08 assembler, gzip) are the build machine's; libraries and headers the
# target's only, so nothing of the Linux system's leaks into the .exe.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One tarvo-cli.exe with no DLL beside it: the C and C++ runtimes and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(TARVO_QT OFF CACHE BOOL "" FORCE)
set(TARVO_BUILD_UI OFF CACHE BOOL "" FORCE)
set(TARVO_BUILD_TESTS OFF CACHE BOOL "" FORCE)
