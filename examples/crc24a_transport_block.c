/* SPDX-License-Identifier: MIT */
/* CRC24a over a transport block.
 *
 * The transmitter computes the CRC24a of the block and attaches its 24 bits
 * behind it, most significant first.  The receiver runs the same CRC over the
 * block with the attached bits: a zero remainder means no error was detected.
 *
 * Build: cc crc24a_transport_block.c $(pkg-config --cflags --libs qaleh4)
 */
#include <stdio.h>
#include <stdlib.h>

#include <qaleh4.h>

enum { BLOCK_BYTES = 1000 };  /* a transport block of 8000 bits */

/* The CRC of len bytes, or exit with a message (a status is never ignored). */
static uint32_t crc24a(const uint8_t* data, int32_t len) {
    uint32_t crc;
    const CrcStatus status = qalsCRC24a_8u(data, len, &crc);
    if (status != crcOk) {
        fprintf(stderr, "qalsCRC24a_8u failed with status %d\n", (int)status);
        exit(1);
    }
    return crc;
}

int main(void) {
    /* The block and three bytes behind it for the CRC. */
    static uint8_t block[BLOCK_BYTES + 3];
    uint32_t state = 1, crc, remainder;
    int i;

    /* Reproducible payload bytes. */
    for (i = 0; i < BLOCK_BYTES; ++i) {
        state = state * 1103515245u + 12345u;
        block[i] = (uint8_t)(state >> 24);
    }

    /* Transmitter: the CRC sits in bits 0..23 of the result; bit 23 is the
     * first parity bit to send. */
    crc = crc24a(block, BLOCK_BYTES);
    printf("CRC24a of the %d-byte block: 0x%06X\n", BLOCK_BYTES, (unsigned)crc);
    block[BLOCK_BYTES + 0] = (uint8_t)(crc >> 16);
    block[BLOCK_BYTES + 1] = (uint8_t)(crc >> 8);
    block[BLOCK_BYTES + 2] = (uint8_t)crc;

    /* Receiver: the CRC over block and parity bits. */
    remainder = crc24a(block, BLOCK_BYTES + 3);
    printf("received intact:        remainder 0x%06X, %s\n", (unsigned)remainder,
           remainder == 0 ? "block accepted" : "block rejected");

    block[321] ^= 0x04; /* one bit flipped on the way */
    remainder = crc24a(block, BLOCK_BYTES + 3);
    printf("received with an error: remainder 0x%06X, %s\n", (unsigned)remainder,
           remainder == 0 ? "block accepted" : "block rejected");
    return 0;
}
