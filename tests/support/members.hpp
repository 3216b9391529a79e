// The table of standard members that every standard-CRC test is driven by.
#ifndef QAL_TEST_MEMBERS_HPP
#define QAL_TEST_MEMBERS_HPP

#include <cstdint>
#include <ostream>

#include "qaleh4.h"

namespace qal::test {

using ByteCrcFn = CrcStatus (*)(const uint8_t*, int32_t, uint32_t*);
using BitCrcFn = CrcStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t);

struct StandardMember {
    const char* name;
    ByteCrcFn bytes;
    uint64_t poly;
    unsigned width;
    uint32_t check;  // CRC of "123456789"
    BitCrcFn bits;   // the member over bit strings
};

inline const StandardMember kStandardMembers[] = {
    {"CRC16", qalsCRC16_8u, 0x11023, 16, 0x9867, qalsCRC16_1u},
    {"CRC24a", qalsCRC24a_8u, 0x1864CFB, 24, 0xCDE703, qalsCRC24a_1u},
    {"CRC24b", qalsCRC24b_8u, 0x1800063, 24, 0x23EF52, qalsCRC24b_1u},
    {"CRC24c", qalsCRC24c_8u, 0x1B2B117, 24, 0xF48279, qalsCRC24c_1u},
};

inline std::ostream& operator<<(std::ostream& os, const StandardMember& m) { return os << m.name; }

}  // namespace qal::test

#endif
