; The fast line for 38400 baud: the code (fast_line.asm) with the two delays of this speed.
        .include "fast_line.asm"
CELL            = CELL_38400
HALF            = HALF_38400
