# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for Windows x64 with Debian's MinGW-w64, against the Qt and GoogleTest that
# scripts/windows-qt.sh and scripts/windows-gtest.sh cross-build:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake \
#         -DQT_WINDOWS_PREFIX=$(scripts/windows-qt.sh | tail -n1) \
#         -DGTEST_WINDOWS_PREFIX=$(scripts/windows-gtest.sh | tail -n1)
# (or HOLDTONE_QT_WINDOWS and HOLDTONE_GTEST_WINDOWS in the environment). The host's Qt 6
# tools (moc, uic, rcc) generate the code; ctest runs the tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# The posix threads variant: std::thread and std::mutex need winpthreads, which only it has.
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

if(NOT QT_WINDOWS_PREFIX AND DEFINED ENV{HOLDTONE_QT_WINDOWS})
    set(QT_WINDOWS_PREFIX "$ENV{HOLDTONE_QT_WINDOWS}")
endif()
if(NOT GTEST_WINDOWS_PREFIX AND DEFINED ENV{HOLDTONE_GTEST_WINDOWS})
    set(GTEST_WINDOWS_PREFIX "$ENV{HOLDTONE_GTEST_WINDOWS}")
endif()
set(QT_WINDOWS_PREFIX "${QT_WINDOWS_PREFIX}" CACHE PATH "Qt for Windows (scripts/windows-qt.sh)")
set(GTEST_WINDOWS_PREFIX "${GTEST_WINDOWS_PREFIX}" CACHE PATH
    "GoogleTest for Windows (scripts/windows-gtest.sh)")
# try_compile projects read this file again: they get the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QT_WINDOWS_PREFIX GTEST_WINDOWS_PREFIX)

# Libraries, headers and CMake packages come from the Windows trees only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
foreach(prefix IN ITEMS "${QT_WINDOWS_PREFIX}" "${GTEST_WINDOWS_PREFIX}")
    if(prefix)
        list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
        list(APPEND CMAKE_PREFIX_PATH "${prefix}")
    endif()
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's Qt tools; Debian keeps their CMake packages under the multiarch directory.
set(QT_HOST_PATH /usr)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
                OUTPUT_VARIABLE HOST_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${HOST_MULTIARCH}/cmake)

# pkg-config looks only where Debian's MinGW-w64 packages put their .pc files: the host's
# describe Linux libraries (libpulse and the like). An empty value would unset the variable and
# bring the host's back.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The PE header's link time left out, so the same sources link to the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")

# Tests run under Wine, which finds Qt's, GoogleTest's and the compiler's runtime DLLs here.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(MINGW_GCC_DIR "${MINGW_LIBGCC}" DIRECTORY)
set(WINE_DLL_DIRS "${MINGW_GCC_DIR}:/usr/${MINGW_TRIPLET}/lib")
foreach(prefix IN ITEMS "${QT_WINDOWS_PREFIX}" "${GTEST_WINDOWS_PREFIX}")
    if(prefix)
        string(APPEND WINE_DLL_DIRS ":${prefix}/bin")
    endif()
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh;${WINE_DLL_DIRS}")
