/* Blinks an LED on port B bit 0 of a 68HC908JK3 or 68HC908JL3: the example program that
 * the demo job programs, verifies and reads back.
 *
 * The code sits at the start of the JK3/JL3 flash ($EC00); the compiler's start-up code sets
 * the stack and the reset vector at $FFFE points at it. The security bytes $FFF6..$FFFD are
 * left erased ($FF), so the chip still opens to the blank security code after programming.
 * Built by build-example beside this file. */

#define PTB (*(volatile unsigned char *)0x0001)
#define DDRB (*(volatile unsigned char *)0x0005)
#define CONFIG1 (*(volatile unsigned char *)0x001F)

#define CONFIG1_COPD 0x01 /* COP watchdog disabled: the loop below never feeds it */
#define LED 0x01          /* PTB0 */

/* At the monitor's 2.4576 MHz bus clock one pass takes about 10 us: a half period of
 * roughly 0.2 s. */
static void delay(unsigned int passes) {
    while (passes--) {
        __asm__("nop");
    }
}

void main(void) {
    CONFIG1 = CONFIG1_COPD; /* CONFIG1 is write-once after reset: set it first */
    PTB = 0;
    DDRB = LED;
    for (;;) {
        PTB ^= LED;
        delay(20000);
    }
}
