// SPDX-License-Identifier: MIT
//
// The bit-exact face (qaleh4_bits.h) paired with the calls it is measured
// by, each pair with its target.
#include <array>
#include <cstdio>
#include <utility>

#include "library.hpp"
#include "msb_model.hpp"
#include "paired.hpp"

namespace qal::bench {

static_assert(kCrcs[kCrc24a].gcrc != nullptr && kCrcs[kCrc24c].gcrc != nullptr && kCrcs[kGcrc11].gcrc != nullptr &&
              kCrcs[kGcrc6].gcrc != nullptr);

namespace {

// k combinations of a CRC with that of a following block of n bits, each
// taking the previous result: one after the other, as a caller would.
template <size_t I>
void combine_repeat(const uint8_t* src, size_t n, int64_t k) {
    uint32_t a = src[0], b = src[1];
    for (int64_t i = 0; i < k; ++i) {
        a = qalBitCrcCombine(&g_face[I], a, b, int64_t(n));
        benchmark::DoNotOptimize(a);
    }
}

// A pair whose ratio, the second side's time over the first's, has a target:
// at most `target` (the face against a call of the same work), or at least
// (a combination against computing the CRC it saves).
struct FacePair {
    std::string title;
    Side first, second;
    double target;
    bool at_least;
};

Side side(Repeat r, size_t n) { return {r, n, {}}; }

// The face over gCRC24A at bit offsets 1..7, each an instance of its own as
// a caller's code with a fixed offset would have: the timed loops, and the
// calls they make.
template <size_t... Off>
constexpr std::array<Repeat, sizeof...(Off)> offset_loops(std::index_sequence<Off...>) {
    return {repeated<row_face<kCrc24a, int64_t(Off) + 1>>...};
}
template <size_t... Off>
constexpr std::array<CrcFn, sizeof...(Off)> offset_calls(std::index_sequence<Off...>) {
    return {row_face<kCrc24a, int64_t(Off) + 1>...};
}
constexpr std::array<Repeat, 7> kOffsetLoops = offset_loops(std::make_index_sequence<7>());
constexpr std::array<CrcFn, 7> kOffsetCalls = offset_calls(std::make_index_sequence<7>());

// A block of 8 B - 5 bits at bit offset `off` (a length that is not a
// multiple of 8, with bits of other data around it in its first and last
// byte): the number of bytes it touches, which the byte CRC is timed over.
size_t touched(size_t bytes, size_t off) { return (off + 8 * bytes - 5 + 7) / 8; }

std::vector<FacePair> face_pairs() {
    const Side bytes24a = side(repeated<row_bytes<kCrc24a>>, 1056);
    const Side bits24c = side(repeated<row_bits<kCrc24c>>, 40);
    std::vector<FacePair> v = {
        {"gCRC24A 8448 bits at offset 0 : qalsCRC24a_8u 1056 B", bytes24a,
         side(repeated<row_face<kCrc24a, 0>>, 8448), 1.05, false},
    };
    // Every bit offset 1..7 against the byte CRC of the bytes the block
    // touches, with the targets of about 1 KiB, 512 and 128 bytes.
    for (const auto& [bytes, target] : {std::pair{size_t(1056), 1.05}, {512, 1.15}, {128, 1.5}}) {
        for (size_t off = 1; off <= 7; ++off) {
            const size_t n = touched(bytes, off);
            v.push_back({"gCRC24A " + std::to_string(8 * bytes - 5) + " bits at offset " + std::to_string(off) +
                             " : qalsCRC24a_8u " + std::to_string(n) + " B",
                         side(bytes24a.repeat, n), side(kOffsetLoops[off - 1], 8 * bytes - 5), target, false});
        }
    }
    for (size_t n : {size_t(64) << 10, size_t(1) << 20, size_t(64) << 20}) {
        const std::string size = n >= (1u << 20) ? std::to_string(n >> 20) + " MiB" : std::to_string(n >> 10) + " KiB";
        v.push_back({"gCRC24A " + size + " at offset 0 : qalsCRC24a_8u " + size, side(bytes24a.repeat, n),
                     side(repeated<row_face<kCrc24a, 0>>, 8 * n), 1.05, false});
        v.push_back({"gCRC24A " + size + " less 5 bits at offset 3 : qalsCRC24a_8u " + size, side(bytes24a.repeat, n),
                     side(repeated<row_face<kCrc24a, 3>>, 8 * n - 5), 1.10, false});
    }
    v.push_back({"gCRC24C 44 bits : qalsCRC24c_1u 40 bits", bits24c, side(repeated<row_face<kCrc24c, 0>>, 44), 1.5,
                 false});
    v.push_back({"gCRC11 20 bits : qalsCRC24c_1u 40 bits", bits24c, side(repeated<row_face<kGcrc11, 0>>, 20), 2.0,
                 false});
    v.push_back({"gCRC6 12 bits : qalsCRC24c_1u 40 bits", bits24c, side(repeated<row_face<kGcrc6, 0>>, 12), 2.0,
                 false});
    v.push_back({"gCRC24A over 8 Mi bits : qalBitCrcCombine for bitLenB 8 Mi bits",
                 side(combine_repeat<kCrc24a>, 8u << 20), side(repeated<row_face<kCrc24a, 0>>, 8u << 20), 100.0,
                 true});
    return v;
}

}  // namespace

void register_face() {
    const std::vector<FacePair> faces = face_pairs();
    for (size_t i = 0; i < faces.size(); ++i) {
        const FacePair& pair = faces[i];
        // The order, for the report.
        register_pair("face/" + pair.title, pair.first, pair.second,
                      {{"target", pair.target}, {"at_least", pair.at_least ? 1 : 0}, {"order", double(i)}});
    }
}

// The face at the offsets and lengths timed, against the bit-serial model of
// the tests, and a combination against the CRC of the whole.
bool check_face() {
    const uint8_t* src = data();
    bool ok = true;
    auto expect = [&](const char* what, uint32_t got, uint32_t want) {
        if (got != want) {
            std::fprintf(stderr, "%s: 0x%X, expected 0x%X\n", what, got, want);
            ok = false;
        }
    };
    for (size_t bits : {size_t(1), size_t(5), size_t(44), size_t(1019), size_t(4091), size_t(8443), size_t(70001)}) {
        for (size_t off = 1; off <= 7; ++off) {
            expect("gCRC24A at offsets 1..7", kOffsetCalls[off - 1](src, bits),
                   qal::test::msb_crc(kCrcs[kCrc24a].poly, src, off, bits, 0));
        }
        expect("gCRC11", row_face<kGcrc11>(src, bits), qal::test::msb_crc(kCrcs[kGcrc11].poly, src, 0, bits, 0));
        expect("gCRC6", row_face<kGcrc6>(src, bits), qal::test::msb_crc(kCrcs[kGcrc6].poly, src, 0, bits, 0));
    }
    // A = the first 1000 bits, B the next 8 Mi bits.
    uint32_t a = 0, b = 0, ab = 0;
    qalBitCrc(&g_face[kCrc24a], src, 0, 1000, 0, &a);
    qalBitCrc(&g_face[kCrc24a], src, 1000, int64_t(8) << 20, 0, &b);
    qalBitCrc(&g_face[kCrc24a], src, 0, 1000 + (int64_t(8) << 20), 0, &ab);
    expect("combine", qalBitCrcCombine(&g_face[kCrc24a], a, b, int64_t(8) << 20), ab);
    return ok;
}

}  // namespace qal::bench
