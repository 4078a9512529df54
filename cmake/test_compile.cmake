# How the test programs' own files compile: GoogleTest's header read once, and the tests' own
# optimisation level. Measured from nothing in the README's "What the test command takes".
#
# GoogleTest's header is most of what a small test file costs the compiler (a file of one test takes
# 3.2 s at -O2, 1.0 s from the precompiled header). Where the tree compiles one file per compile, it
# is precompiled once and every test file that begins with `#include <gtest/gtest.h>` starts from
# it. Only those: for such a file the precompiled header is exactly its own first include, so it
# sees what it sees without it, in the same order, and a missing include still fails to compile. A
# file that includes something else first (its header under test, say, which it then checks to stand
# on its own) compiles as it is. The Qt headers are not in it: each test file includes other ones,
# and a shared precompiled set would let a file use one it forgot. A target may precompile a header
# of its own instead, under the same rule (the window's tests, their fixture). The trees that batch
# files (TARVO_UNITY_BUILD) read the header once per batch already and take no precompiled header.
#
# A precompiled header serves only compiles with its own code model: the Qt test programs
# compile position-independent (Qt's requirement), the others not, so there are two, each built
# once and reused by every test target of its kind.
#
# TARVO_TEST_COMPILE_OPTIONS are added to the tests' own files only, never to the programs'
# libraries, which the tests and the sweeps run at the build's optimisation. The default preset
# compiles the tests at -O1: the tree from nothing costs about a sixth less CPU, and the sweeps,
# where the suite spends its time, ran within the noise of before (+3 %, far less than the build
# saves). g++ runs its flow analysis from -O1 on, so the warnings that need it
# (-Wmaybe-uninitialized, -Warray-bounds and their kin) still look at the tests, with less
# inlining than at -O2; the sanitizer tree compiles them at -O1 as well, and the programs'
# libraries keep -O2 here and -O3 in the release tree.
set(TARVO_TEST_COMPILE_OPTIONS "" CACHE STRING
    "Compile options added to the tests' own files (a list), after the build type's")
option(TARVO_TEST_PCH "Precompile GoogleTest's header for the test files that begin with it" ON)

set(tarvo_test_pch_enabled OFF)
if(TARVO_TEST_PCH AND NOT TARVO_UNITY_BUILD AND NOT CMAKE_UNITY_BUILD)
    set(tarvo_test_pch_enabled ON)
endif()

# The test files' compile options on target `name`.
function(tarvo_test_compile_options name)
    if(TARVO_TEST_COMPILE_OPTIONS)
        target_compile_options(${name} PRIVATE ${TARVO_TEST_COMPILE_OPTIONS})
    endif()
    # ccache keeps an object compiled against a precompiled header only when the preprocessor
    # names the header it used (its manual, "Precompiled headers"); the compiler ignores the
    # option otherwise. The sloppiness it also needs is set in cmake/compiler_cache.cmake.
    if(tarvo_test_pch_enabled AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -fpch-preprocess)
    endif()
endfunction()

# The hosts of the two precompiled headers: object libraries of the header alone (and an empty
# file, without which CMake 3.25 cannot find the header for targets of other folders).
if(tarvo_test_pch_enabled)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/tarvo_test_pch_host.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "")
    add_library(tarvo_test_pch OBJECT ${empty})
    target_link_libraries(tarvo_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(tarvo_test_pch PRIVATE <gtest/gtest.h>)
    tarvo_test_compile_options(tarvo_test_pch)
    if(TARVO_QT)
        add_library(tarvo_test_pch_qt OBJECT ${empty})
        target_link_libraries(tarvo_test_pch_qt PRIVATE GTest::gtest Qt6::Core)
        target_precompile_headers(tarvo_test_pch_qt PRIVATE <gtest/gtest.h>)
        tarvo_test_compile_options(tarvo_test_pch_qt)
    endif()
endif()

# Whether `target` compiles against Qt: it links a Qt6:: target, itself or through the public
# links of what it links.
function(tarvo_links_qt target out)
    set(pending ${target})
    set(seen "")
    set(found OFF)
    while(pending AND NOT found)
        list(POP_FRONT pending item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt6::")
            set(found ON)
            break()
        endif()
        get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND pending ${links})
        endif()
        if(item STREQUAL target)
            get_target_property(links ${item} LINK_LIBRARIES)
            if(links)
                list(APPEND pending ${links})
            endif()
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Compiles test target `name` (an executable or an object library of tests/) as above: call it
# after its links are set. With HEADER (spelt as the files include it, "tests/ui/foo.h"), the
# target precompiles that header of its own instead, for its files that begin with it.
function(tarvo_test_compile name)
    cmake_parse_arguments(T "" "HEADER" "" ${ARGN})
    tarvo_test_compile_options(${name})
    if(NOT tarvo_test_pch_enabled)
        return()
    endif()
    if(T_HEADER)
        set(first "#include \"${T_HEADER}\"")
    else()
        set(first "#include <gtest/gtest.h>")
    endif()
    get_target_property(sources ${name} SOURCES)
    set(any_first OFF)
    foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(NOT path MATCHES "\\.cpp$")
            continue()
        endif()
        # The file's first preprocessor line decides.
        file(STRINGS ${path} directive REGEX "^[ \t]*#" LIMIT_COUNT 1)
        string(STRIP "${directive}" directive)
        if(directive STREQUAL first)
            set(any_first ON)
        else()
            set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    if(NOT any_first)
        return()
    endif()
    if(T_HEADER)
        target_precompile_headers(${name} PRIVATE "\"${T_HEADER}\"")
        return()
    endif()
    tarvo_links_qt(${name} qt)
    if(qt)
        target_precompile_headers(${name} REUSE_FROM tarvo_test_pch_qt)
    else()
        target_precompile_headers(${name} REUSE_FROM tarvo_test_pch)
    endif()
endfunction()
