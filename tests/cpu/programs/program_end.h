// Every program ends here: a global label the test finds in the linker map, then STOP.
#define PROGRAM_END() \
    __asm \
    _program_end:: \
        stop \
    __endasm
