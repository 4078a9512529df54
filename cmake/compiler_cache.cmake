# A machine that has built before builds faster: where ccache is installed it fronts the C and
# C++ compilers. Nothing depends on it: without ccache the compilers run as they are, and a
# launcher the caller chose (on the command line, in a preset or through the environment's
# CMAKE_<LANG>_COMPILER_LAUNCHER) is left as it is. TARVO_CCACHE=OFF turns it off.
option(TARVO_CCACHE "Compile through ccache when it is installed" ON)
if(TARVO_CCACHE)
    find_program(TARVO_CCACHE_PROGRAM ccache)
    if(TARVO_CCACHE_PROGRAM)
        foreach(lang C CXX)
            if(NOT DEFINED CMAKE_${lang}_COMPILER_LAUNCHER
               AND NOT DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
                set(CMAKE_${lang}_COMPILER_LAUNCHER ${TARVO_CCACHE_PROGRAM})
            endif()
        endforeach()
    endif()
endif()
