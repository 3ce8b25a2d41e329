# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest for the browser build, found by tests/ through GTest_DIR (the wasm preset sets it):
# Debian's googletest package ships the sources, compiled here with the tests' own toolchain.
if(NOT TARGET GTest::gtest)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "The browser build has no threads" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
set(GTest_FOUND TRUE)
