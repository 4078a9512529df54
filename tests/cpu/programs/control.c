// Signed comparisons and sorting, a dense switch, calls through function pointers and a
// reentrant recursive function whose locals live on the stack (SP-relative addressing).
#include <stdint.h>

#include "program_end.h"

#define COUNT 12

volatile int16_t __at(0x0200) sorted[COUNT];
volatile uint16_t __at(0x0220) results[8];

static const int16_t unsorted[COUNT] = {300, -5, 32767, 0, -32768, 17, -300, 1, 256, -1, 255, -256};

static int16_t fib(int16_t n) __reentrant {
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

static uint8_t classify(uint8_t c) {
    switch (c) {
        case 0: return 10;
        case 1: return 21;
        case 2: return 32;
        case 3: return 43;
        case 4: return 54;
        case 5: return 65;
        case 6: return 76;
        case 7: return 87;
        default: return 99;
    }
}

static uint16_t twice(uint16_t v) { return v * 2; }
static uint16_t negate(uint16_t v) { return (uint16_t)-v; }
static uint16_t swap_bytes(uint16_t v) { return (v << 8) | (v >> 8); }
typedef uint16_t (*transform)(uint16_t);
static const transform transforms[3] = {twice, negate, swap_bytes};

void main(void) {
    int16_t values[COUNT];
    uint8_t i, j;
    uint16_t checksum = 0;
    for (i = 0; i < COUNT; ++i) {
        values[i] = unsorted[i];
    }
    for (i = 1; i < COUNT; ++i) {  // insertion sort, signed
        const int16_t v = values[i];
        j = i;
        while (j > 0 && values[j - 1] > v) {
            values[j] = values[j - 1];
            --j;
        }
        values[j] = v;
    }
    for (i = 0; i < COUNT; ++i) {
        sorted[i] = values[i];
    }
    results[0] = (uint16_t)fib(15);
    for (i = 0; i < 10; ++i) {
        checksum = checksum * 3 + classify(i);
    }
    results[1] = checksum;
    for (i = 0; i < 3; ++i) {
        results[2 + i] = transforms[i](0x1234);
    }
    results[5] = (int8_t)-100 < (int8_t)50;
    results[6] = (uint8_t)200 > (uint8_t)100;
    results[7] = (int32_t)-70000 < (int32_t)70000;
    PROGRAM_END();
}
