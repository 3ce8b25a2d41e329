# SPDX-License-Identifier: GPL-3.0-or-later
# One way to declare each kind of target, so that a new one is one call and every target gets the
# same warnings, hardening and code generators.
#
# The code is split into rooms, one folder and one library each (docs/architecture.md). A room's
# headers are reached as "<folder>/<name>.hpp" through an include root of its own that holds
# nothing but a link to the room's folder. A target therefore sees the headers of exactly the rooms
# it links, and an include of a room it does not use fails to compile.

include(GoogleTest)

set(HOROMERU_ROOMS_DIR ${PROJECT_BINARY_DIR}/rooms)

# The include root in which "<folder>/…" names the given source folder.
function(_horomeru_include_root out folder_path)
    cmake_path(GET folder_path FILENAME folder)
    set(root ${HOROMERU_ROOMS_DIR}/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${folder_path} ${root}/${folder} SYMBOLIC)
    endif()
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# Warnings, hardening, the language level, and Qt's moc only where QT is given.
function(_horomeru_defaults target qt)
    _horomeru_unhardened_defaults(${target} ${qt})
    project_hardening(${target})
endfunction()

function(_horomeru_unhardened_defaults target qt)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES AUTOMOC ${qt} AUTOUIC OFF AUTORCC OFF)
    if(qt)
        # Qt's lower-case keyword macros (slots, signals, emit) would rewrite plain identifiers in
        # the headers shared with the Qt-free rooms; the Q_ forms are used instead.
        target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    endif()
    project_warnings(${target})
endfunction()

# horomeru_room(<target> [QT] SOURCES <file>… [USES <target>…] [PRIVATE_USES <target>…])
# The library of the room in the current folder. USES are what its headers need (and so pass on
# to whoever uses it), PRIVATE_USES what only its sources need.
function(horomeru_room target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "" "SOURCES;USES;PRIVATE_USES")
    add_library(${target} STATIC ${arg_SOURCES})
    _horomeru_include_root(root ${CMAKE_CURRENT_SOURCE_DIR})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${arg_USES} PRIVATE ${arg_PRIVATE_USES})
    _horomeru_defaults(${target} ${arg_QT})
    # For the graph of the rooms (horomeru_write_room_graph): which rooms this one uses.
    set_property(GLOBAL APPEND PROPERTY HOROMERU_ROOMS ${target})
    set(used_rooms ${arg_USES} ${arg_PRIVATE_USES})
    list(FILTER used_rooms EXCLUDE REGEX "::")
    set_property(TARGET ${target} PROPERTY HOROMERU_USED_ROOMS "${used_rooms}")
endfunction()

# Writes <file> with one line "<room> -> <used room>" for every use between rooms, sorted, so that
# a test can hold docs/architecture.md to what the build really declares.
function(horomeru_write_room_graph file)
    get_property(rooms GLOBAL PROPERTY HOROMERU_ROOMS)
    set(edges "")
    foreach(room IN LISTS rooms)
        get_target_property(used ${room} HOROMERU_USED_ROOMS)
        foreach(other IN LISTS used)
            list(APPEND edges "${room} -> ${other}")
        endforeach()
    endforeach()
    list(SORT edges)
    list(JOIN edges "\n" text)
    file(WRITE ${file} "${text}\n")
endfunction()

# horomeru_program(<target> [QT] [UNHARDENED] SOURCES <file>… USES <target>…)
# UNHARDENED is for the benchmarks' stand-ins that must start exactly as they always did.
function(horomeru_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT;UNHARDENED" "" "SOURCES;USES")
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_USES})
    if(arg_UNHARDENED)
        _horomeru_unhardened_defaults(${target} ${arg_QT})
    else()
        _horomeru_defaults(${target} ${arg_QT})
    endif()
endfunction()

# horomeru_test(<target> GTEST|QTEST SOURCES <file>… USES <target>…
#               [NAME <test name>] [PREFIX <prefix>] [PROPERTIES <property> <value>…])
# A GoogleTest program registers each of its tests (with PREFIX before their names), or runs as one
# test called NAME when a name is given (in the browser build, as one test called PREFIX<target>); a Qt Test program runs as one test called NAME, on Qt's
# offscreen platform unless its PROPERTIES set an ENVIRONMENT. Tests reach the shared helpers as
# "tests/support/…".
function(horomeru_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;QTEST" "NAME;PREFIX" "SOURCES;USES;PROPERTIES")
    add_executable(${target} ${arg_SOURCES})
    _horomeru_include_root(tests_root ${PROJECT_SOURCE_DIR}/tests)
    target_include_directories(${target} PRIVATE ${tests_root})
    target_link_libraries(${target} PRIVATE ${arg_USES})
    if(arg_GTEST)
        target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
        _horomeru_defaults(${target} OFF)
    elseif(arg_QTEST)
        target_link_libraries(${target} PRIVATE Qt6::Test)
        _horomeru_defaults(${target} ON)
        if(NOT "ENVIRONMENT" IN_LIST arg_PROPERTIES)
            list(APPEND arg_PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    else()
        message(FATAL_ERROR "horomeru_test(${target}): say GTEST or QTEST")
    endif()
    if(arg_GTEST AND NOT arg_NAME AND EMSCRIPTEN)
        # In the browser build each program is one test, run once by Node: a Node start and a
        # module compile for every test case would not fit in CI.
        add_test(NAME ${arg_PREFIX}${target} COMMAND ${target})
        if(arg_PROPERTIES)
            set_tests_properties(${arg_PREFIX}${target} PROPERTIES ${arg_PROPERTIES})
        endif()
    elseif(arg_GTEST AND NOT arg_NAME)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
                             TEST_PREFIX "${arg_PREFIX}" PROPERTIES ${arg_PROPERTIES})
    else()
        add_test(NAME ${arg_NAME} COMMAND ${target})
        if(arg_PROPERTIES)
            set_tests_properties(${arg_NAME} PROPERTIES ${arg_PROPERTIES})
        endif()
    endif()
endfunction()
