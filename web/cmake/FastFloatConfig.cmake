# SPDX-License-Identifier: GPL-3.0-or-later
# fast_float for the browser build, found by numbers/ through FastFloat_DIR (the wasm preset sets
# it). Debian's header-only package would put /usr/include on the include path, and with it the
# desktop's C library headers in front of emscripten's; an include root that holds nothing but a
# link to fast_float's own folder keeps them out.
if(NOT TARGET FastFloat::fast_float)
    set(fast_float_root ${CMAKE_BINARY_DIR}/fast_float_include)
    if(NOT EXISTS ${fast_float_root}/fast_float)
        file(MAKE_DIRECTORY ${fast_float_root})
        file(CREATE_LINK /usr/include/fast_float ${fast_float_root}/fast_float SYMBOLIC)
    endif()
    add_library(FastFloat::fast_float INTERFACE IMPORTED)
    set_target_properties(FastFloat::fast_float PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${fast_float_root})
endif()
set(FastFloat_FOUND TRUE)
