// The C library's block moves: memcpy, an overlapping memmove each way, memset and memcmp,
// and a plain byte loop through pointers, with a checksum over the result.
#include <stdint.h>
#include <string.h>

#include "program_end.h"

#define SIZE 200

uint8_t __at(0x0300) source[SIZE];
uint8_t __at(0x0400) copy[SIZE];
uint8_t __at(0x0500) looped[SIZE];
volatile uint16_t __at(0x0200) results[4];

void main(void) {
    uint16_t i;
    uint16_t sum = 0;
    const uint8_t* from;
    uint8_t* to;
    for (i = 0; i < SIZE; ++i) {
        source[i] = (uint8_t)(i * 7 + 3);
    }
    memcpy(copy, source, SIZE);
    memmove(copy + 10, copy, 100);  // overlapping, moving up
    memmove(copy + 150, copy + 160, 30);  // overlapping, moving down
    memset(copy + 120, 0xA5, 20);
    from = source + SIZE;
    to = looped;
    while (from != source) {
        *to++ = *--from;
    }
    for (i = 0; i < SIZE; ++i) {
        sum += copy[i];
    }
    results[0] = sum;
    results[1] = (uint16_t)(int16_t)memcmp(copy, source, SIZE);
    results[2] = (uint16_t)(int16_t)memcmp(looped + SIZE - 10, source, 10);
    results[3] = (uint16_t)strlen("block moves");
    PROGRAM_END();
}
