# SPDX-License-Identifier: GPL-3.0-or-later
# {fmt} for the browser build, header-only, found by numbers/ through fmt_DIR (the wasm preset sets
# it). As for fast_float, an include root that holds nothing but a link to fmt's own folder keeps
# the desktop's C library headers (/usr/include) out of the browser build.
if(NOT TARGET fmt::fmt-header-only)
    set(fmt_root ${CMAKE_BINARY_DIR}/fmt_include)
    if(NOT EXISTS ${fmt_root}/fmt)
        file(MAKE_DIRECTORY ${fmt_root})
        file(CREATE_LINK /usr/include/fmt ${fmt_root}/fmt SYMBOLIC)
    endif()
    add_library(fmt::fmt-header-only INTERFACE IMPORTED)
    set_target_properties(fmt::fmt-header-only PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${fmt_root}
        INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
endif()
set(fmt_FOUND TRUE)
