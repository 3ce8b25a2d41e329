# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings are errors in our own code; third-party headers come in as system includes.
function(project_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual -Werror)
endfunction()

