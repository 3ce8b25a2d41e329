# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its own packages with (dpkg-buildflags): stack protector, fortified
# libc calls, read-only relocations bound at start. Optimised builds only: fortify needs
# optimisation, and the sanitizer build must keep its own interceptors.
option(HOROMERU_HARDENING "Harden optimised builds as Debian packages are" ON)

function(project_hardening target)
    if(NOT HOROMERU_HARDENING)
        return()
    endif()
    set(optimised "$<CONFIG:Release,MinSizeRel>")
    # -U first: some toolchains predefine _FORTIFY_SOURCE, and a redefinition warns.
    target_compile_options(${target} PRIVATE
        "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY"
       OR type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE "$<${optimised}:LINKER:-z,relro,-z,now>")
    endif()
endfunction()
