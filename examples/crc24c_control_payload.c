/* SPDX-License-Identifier: MIT */
/* CRC24c bits attached to a control payload whose length is no multiple of 8.
 *
 * The payload is a string of 44 bits made of a few fields; the 24 CRC bits
 * follow it directly, so the frame is 68 bits long.  Bit position p of a
 * buffer is bit p % 8 (bit 0 = least significant) of byte p / 8, the
 * numbering of the bit-stream functions.  qalsCRC24c_1u computes the CRC of
 * the first 44 bits and writes it as a bit field at position 44.
 *
 * Build: cc crc24c_control_payload.c $(pkg-config --cflags --libs qaleh4)
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qaleh4.h>

enum { PAYLOAD_BITS = 44, CRC_BITS = 24, FRAME_BYTES = (PAYLOAD_BITS + CRC_BITS + 7) / 8 };

/* Writes the low `width` bits of value at bit position pos, bit 0 first. */
static void put_bits(uint8_t* buf, int pos, uint32_t value, int width) {
    int i;
    for (i = 0; i < width; ++i, ++pos) {
        if ((value >> i) & 1u) buf[pos / 8] |= (uint8_t)(1u << (pos % 8));
        else buf[pos / 8] &= (uint8_t)~(1u << (pos % 8));
    }
}

static uint32_t get_bits(const uint8_t* buf, int pos, int width) {
    uint32_t value = 0;
    int i;
    for (i = 0; i < width; ++i, ++pos) value |= (uint32_t)((buf[pos / 8] >> (pos % 8)) & 1u) << i;
    return value;
}

/* Computes the CRC24c of the first PAYLOAD_BITS bits of frame and writes it
 * at bit position PAYLOAD_BITS of out. */
static void attach_crc(const uint8_t* frame, uint8_t* out) {
    const CrcStatus status =
        qalsCRC24c_1u(frame, 0, out + PAYLOAD_BITS / 8, PAYLOAD_BITS % 8, PAYLOAD_BITS);
    if (status != crcOk) {
        fprintf(stderr, "qalsCRC24c_1u failed with status %d\n", (int)status);
        exit(1);
    }
}

static void print_frame(const char* what, const uint8_t* frame) {
    int i;
    printf("%-9s", what);
    for (i = 0; i < FRAME_BYTES; ++i) printf(" %02X", frame[i]);
    printf("\n");
}

/* The receiver: the CRC of the received payload, put into a cleared copy of
 * the frame, against the CRC bits that came with it. */
static int crc_matches(const uint8_t* frame) {
    uint8_t check[FRAME_BYTES] = {0};
    attach_crc(frame, check);
    return get_bits(check, PAYLOAD_BITS, CRC_BITS) == get_bits(frame, PAYLOAD_BITS, CRC_BITS);
}

int main(void) {
    static const struct { const char* name; int width; uint32_t value; } fields[] = {
        {"format", 1, 1},      {"frequency", 16, 0x2A5C}, {"time", 4, 9},   {"mcs", 5, 17},
        {"ndi", 1, 1},         {"rv", 2, 2},              {"harq", 4, 5},   {"dai", 2, 1},
        {"tpc", 2, 3},         {"pucch", 3, 4},           {"timing", 4, 6},
    };
    /* The field bits at the frame's edge bytes are ORed into them, so the
     * frame starts cleared. */
    uint8_t frame[FRAME_BYTES];
    size_t f;
    int pos = 0;

    memset(frame, 0, sizeof frame);
    for (f = 0; f < sizeof fields / sizeof fields[0]; ++f) {
        put_bits(frame, pos, fields[f].value, fields[f].width);
        pos += fields[f].width;
    }
    print_frame("payload", frame);

    attach_crc(frame, frame);
    printf("CRC24c of the %d payload bits: 0x%06X\n", PAYLOAD_BITS,
           (unsigned)get_bits(frame, PAYLOAD_BITS, CRC_BITS));
    print_frame("frame", frame);

    printf("received intact:        %s\n", crc_matches(frame) ? "CRC matches" : "CRC does not match");
    frame[2] ^= 0x40; /* one payload bit flipped on the way */
    printf("received with an error: %s\n", crc_matches(frame) ? "CRC matches" : "CRC does not match");
    return 0;
}
