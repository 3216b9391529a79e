// SPDX-License-Identifier: MIT
// The C++ faces from outside the project: exits 0 when the installed
// libraries give CRC24a's check value through qaleh4.hpp and CRC-32C's
// through qalcrc.hpp (a model named at compile time and one at run time).
#include <cstdio>
#include <string_view>

#include <qalcrc.hpp>
#include <qaleh4.hpp>

int main() {
    const auto digits = std::as_bytes(std::span(std::string_view("123456789")));
    const std::uint32_t crc = qal::crc24a(digits);
    qal::named_crc<"CRC-32C"> c;
    c.update(digits);
    const std::uint64_t xz = qal::crc_model("crc-64/xz").compute(digits);
    std::printf("consumer_cpp: CRC24a(\"123456789\") = 0x%06X, CRC-32C 0x%08llX, CRC-64/XZ 0x%016llX\n", crc,
                static_cast<unsigned long long>(c.value()), static_cast<unsigned long long>(xz));
    return crc == 0xCDE703u && c.value() == 0xE3069283u && xz == 0x995DC9BBDF1939FAull ? 0 : 1;
}
