// SPDX-License-Identifier: MIT
// The C++ face from outside the project: exits 0 when the installed library
// gives CRC24a's check value through qaleh4.hpp.
#include <cstdio>
#include <string_view>

#include <qaleh4.hpp>

int main() {
    const auto digits = std::as_bytes(std::span(std::string_view("123456789")));
    const std::uint32_t crc = qal::crc24a(digits);
    std::printf("consumer_cpp: CRC24a(\"123456789\") = 0x%06X\n", crc);
    return crc == 0xCDE703u ? 0 : 1;
}
