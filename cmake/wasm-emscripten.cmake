# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build: Debian's emscripten (3.1.6, clang 14, libc++ 13) through its own CMake platform
# file, which also makes Node the emulator that CTest runs the tests with.
#
# -fwasm-exceptions: the engine reports bad requests with std::invalid_argument, and emscripten
# leaves exceptions off unless asked. WebAssembly's own exceptions (every current browser, Node 17
# and later) rather than emscripten's JavaScript ones, whose wrapper around each call that may
# throw made the page's module a third larger. The forced include supplies std::bit_cast, which its C++ library
# lacks, so the core compiles unchanged (web/compat/libcxx13.hpp); numbers are read and written
# through the numbers room, the same code as on the desktop.
set(horomeru_web_compat "${CMAKE_CURRENT_LIST_DIR}/../web/compat/libcxx13.hpp")
cmake_path(NORMAL_PATH horomeru_web_compat)
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -include ${horomeru_web_compat}")
# EXIT_RUNTIME: returning from main runs the atexit handlers and flushes stdio, as on the desktop.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1")
# emcc's linker step runs JavaScript tools that need Debian's node-acorn from /usr/share/nodejs,
# where Debian's own Node looks but a Node from elsewhere does not.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Node runs the tests. Since v18 it has fetch(), which this emscripten's loader takes for a
# browser's and hands a file path; without it the loader reads the .wasm from disk.
find_program(HOROMERU_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${HOROMERU_NODE};--no-experimental-fetch")

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
