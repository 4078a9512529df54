# TARVO_UNITY_BUILD compiles each target's sources in batches, one compiler run for several files
# (CMake's unity build): the headers they share, GoogleTest's and Qt's above all, are read and
# their inline code compiled once per batch instead of once per file, which cuts the cost of a
# tree built from nothing by more than half. A batch also lets a file use what another file of it
# included, so a missing include can pass unseen: the default tree keeps one file per compile (it
# is the one that catches a missing include), and the sanitizer, release, Windows and fuzzing
# trees batch. Two files of one target then may not define helpers of the same name in their
# anonymous namespaces: the batched trees stop at "redefinition of" such a helper.
option(TARVO_UNITY_BUILD "Compile each target's sources in batches (CMake's unity build)" OFF)
if(TARVO_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    # Measured from nothing on the sanitizer tree: see the README's "What the test command takes".
    if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
        set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
    endif()
endif()
