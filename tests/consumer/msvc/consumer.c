/* SPDX-License-Identifier: MIT */
/* A consumer linked the way an MSVC user links it: compiled for the MSVC
 * target, linked by lld-link against qaleh4.lib, the MSVC-format import
 * library.  No C runtime is at hand, so the program has its own entry point
 * and calls kernel32 for its output and its exit status (0 when the library
 * answers right). */
#include <stddef.h>
#include <stdint.h>

#include <qaleh4.h>

/* Built as C and as C++: the names below keep C linkage either way, as the
 * library's own declarations do. */
#ifdef __cplusplus
extern "C" {
#endif

#define STD_OUTPUT_HANDLE ((uint32_t)-11)
__declspec(dllimport) void* __stdcall GetStdHandle(uint32_t which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, uint32_t size,
                                               uint32_t* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(uint32_t code);
void __stdcall consumer_start(void);

#ifdef __cplusplus
}
#endif

static void put(const char* text) {
    uint32_t n = 0, written = 0;
    while (text[n] != '\0') ++n;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, n, &written, NULL);
}

static void put_hex(uint32_t value, int digits) {
    char text[9];
    for (int i = 0; i < digits; ++i) text[i] = "0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 0xF];
    text[digits] = '\0';
    put(text);
}

void __stdcall consumer_start(void) {
    static const uint8_t digits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    uint32_t crc24a = 0, crc16 = 0;
    const CrcStatus s1 = qalsCRC24a_8u(digits, 9, &crc24a);
    const CrcStatus s2 = qalsCRC16_8u(digits, 9, &crc16);
    /* An argument error comes back as a status, with nothing written. */
    uint32_t untouched = 0xA5A5A5A5u;
    const CrcStatus s3 = qalsCRC24a_8u(NULL, 9, &untouched);
    const VersionRecord* v = qaleGetLibVersion();

    put("msvc consumer: qaleh4 ");
    put(v->version);
    put(", CRC24a(\"123456789\") = 0x");
    put_hex(crc24a, 6);
    put(", CRC16 = 0x");
    put_hex(crc16, 4);
    put("\r\n");
    const int ok = s1 == crcOk && crc24a == 0xCDE703u && s2 == crcOk && crc16 == 0x9867u &&
                   s3 == crcErrNullPtr && untouched == 0xA5A5A5A5u && v->major == 2022;
    if (!ok) put("msvc consumer: wrong answer\r\n");
    ExitProcess(ok ? 0 : 1);
}
