# A machine that has built before builds faster: where ccache is installed it fronts the C and
# C++ compilers. Nothing depends on it: without ccache the compilers run as they are, and a
# launcher the caller chose (on the command line, in a preset or through the environment's
# CMAKE_<LANG>_COMPILER_LAUNCHER) is left as it is. TARVO_CCACHE=OFF turns it off.
#
# The test files that start from a precompiled header (cmake/test_compile.cmake) are kept only
# when ccache may ignore the header's __DATE__ and __TIME__ and the macros defined before it
# (its manual, "Precompiled headers"): the launcher sets that sloppiness, unless the environment
# has one of its own, which wins (scripts/test sets the same for a launcher from outside).
option(TARVO_CCACHE "Compile through ccache when it is installed" ON)
if(TARVO_CCACHE)
    find_program(TARVO_CCACHE_PROGRAM ccache)
    if(TARVO_CCACHE_PROGRAM)
        set(launcher ${TARVO_CCACHE_PROGRAM})
        find_program(TARVO_ENV_PROGRAM env)
        if(TARVO_ENV_PROGRAM AND NOT DEFINED ENV{CCACHE_SLOPPINESS})
            set(launcher ${TARVO_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros
                ${TARVO_CCACHE_PROGRAM})
        endif()
        foreach(lang C CXX)
            if(NOT DEFINED CMAKE_${lang}_COMPILER_LAUNCHER
               AND NOT DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
                set(CMAKE_${lang}_COMPILER_LAUNCHER ${launcher})
            endif()
        endforeach()
    endif()
endif()
