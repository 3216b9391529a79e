// SPDX-License-Identifier: MIT
#include "bitexact.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "catalogue.hpp"
#include "output.hpp"

namespace qalcrc {

std::string generator_label(const char* gcrc) {
    std::string label = "gCRC";
    for (const char* p = gcrc + 4; *p != '\0'; ++p) label += char(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
    return label;
}

std::vector<Generator> prepare_generators(const BitExact& x) {
    std::vector<Generator> gens;
    auto add = [&](const std::string& label, uint64_t poly, const char* option) {
        gens.push_back({label, {}});
        const CrcStatus s = qalBitCrcInit(&gens.back().record, poly);
        if (s != crcOk) {
            complain("%s %s: %s", option, hex_poly(poly).c_str(), qalStatusText(s));
            std::exit(2);
        }
    };
    for (size_t i = 0; i < qal::catalogue::kCrcCount; ++i) {
        const qal::catalogue::Crc& c = qal::catalogue::kCrcs[i];
        if (x.chosen[i]) add(generator_label(c.gcrc), c.poly, c.gcrc);
    }
    if (x.poly_on) add("gCRC-" + hex_poly(x.poly), x.poly, "--bit-poly");
    return gens;
}

namespace {

// The block's CRCs as the input streams by.  Bits are taken as soon as they
// are known to be in the block; the bytes not taken yet (the part of a byte
// the block starts or goes on in, and, for --verify to the end of the input,
// the last bytes that may be the parity bits) are carried to the next chunk.
// Every piece goes through qalBitCrc from the CRC so far, which resumes the
// CRC exactly: the CRC of the block in one call.
class BitRun {
public:
    BitRun(const Options& o, const std::vector<Generator>& gens)
        : x_(o.bit_exact), gens_(gens), pos_(x_.offset) {
        // The CRC of no bits is the initial value as a CRC of L bits counts
        // it: what a block that takes no bit of the input prints.
        for (const Generator& g : gens) {
            crc_.push_back(low_bits(o.generic.init, g.record.degree));
            if (x_.verify || x_.attach) field_ = std::max<int64_t>(field_, g.record.degree);
        }
        hold_ = x_.verify && x_.len < 0 ? field_ : 0;
        carry_.reserve(kChunkBytes + 16);
    }

    // Bytes to read: up to the end of the parity field, or all.
    uint64_t limit() const { return x_.len < 0 ? UINT64_MAX : uint64_t(x_.offset + x_.len + field_ + 7) / 8; }

    void add(const uint8_t* p, size_t n) {
        carry_.insert(carry_.end(), p, p + n);
        const int64_t end_bits = (base_ + int64_t(carry_.size())) * 8;
        take(x_.len >= 0 ? std::min(x_.offset + x_.len, end_bits) : end_bits - hold_);
        // Keep the bytes from the one that holds the next bit, and of a
        // block of known length only those up to the end of its field.
        const int64_t from = std::min(pos_ / 8, base_ + int64_t(carry_.size()));
        int64_t to = base_ + int64_t(carry_.size());
        if (x_.len >= 0) to = std::max(from, std::min(to, (x_.offset + x_.len + field_ + 7) / 8));
        carry_.erase(carry_.begin() + (to - base_), carry_.end());
        carry_.erase(carry_.begin(), carry_.begin() + (from - base_));
        base_ = from;
    }

    // After the last chunk of `total` bytes: the rest of the block, then the
    // fields of the line; false (with a message) when the input is short or
    // the parity bits differ.
    bool finish(const Input& in, int64_t total, std::string& line) {
        if (!holds_block(in, total * 8)) return false;
        const int64_t end = x_.len >= 0 ? x_.offset + x_.len : total * 8 - hold_;
        take(end);
        // The bytes of the parity field, beyond the input as zeros.
        uint8_t field[6] = {};
        const int64_t first = end / 8;
        for (int64_t i = first; i < base_ + int64_t(carry_.size()) && i - first < 6; ++i) {
            field[i - first] = carry_[size_t(i - base_)];
        }
        const int32_t at = int32_t(end % 8);
        bool ok = true;
        for (size_t g = 0; g < gens_.size(); ++g) {
            const QalBitCrc& r = gens_[g].record;
            line += gens_[g].label + ' ' + hex_crc(crc_[g], digits_of(r.degree));
            if (x_.verify) {
                // The field checked against the CRC of the block: a block of
                // no bits whose initial value is that CRC.
                const bool match = qalBitCrcCheck(&r, field, at, 0, crc_[g]) == crcOk;
                if (!match) {
                    complain("%s: %s: the parity bits after bit %lld are not the CRC", display_name(in).c_str(),
                             gens_[g].label.c_str(), (long long)end);
                }
                line += match ? " ok" : " MISMATCH";
                ok = ok && match;
            } else if (x_.attach) {
                uint8_t bytes[6];
                std::copy(field, field + 6, bytes);
                qalBitCrcAttach(&r, bytes, at, 0, crc_[g]);
                char text[32];
                std::snprintf(text, sizeof text, " at byte %lld:", (long long)first);
                line += text;
                for (uint32_t i = 0; i < (uint32_t(at) + r.degree + 7) / 8; ++i) {
                    std::snprintf(text, sizeof text, " %02X", bytes[i]);
                    line += text;
                }
            }
            line += "  ";
        }
        return ok;
    }

private:
    // Whether an input of `have` bits holds the block (and the parity bits
    // for --verify); if not, says what lies past its end.
    bool holds_block(const Input& in, int64_t have) const {
        const std::string name = display_name(in);
        const long long offset = x_.offset, bits = have, parity = field_;
        if (x_.offset > have) {
            complain("%s: --bit-offset %lld is past the input's %lld bits", name.c_str(), offset, bits);
        } else if (x_.len >= 0 && x_.offset + x_.len + (x_.verify ? field_ : 0) > have) {
            const long long last = x_.offset + x_.len + (x_.verify ? field_ : 0) - 1;
            complain("%s: the block%s (bits %lld to %lld) end%s past the input's %lld bits", name.c_str(),
                     x_.verify ? " and its parity bits" : "", offset, last, x_.verify ? "" : "s", bits);
        } else if (x_.len < 0 && x_.verify && have - field_ < x_.offset) {
            complain("%s: the input's %lld bits leave no room for %lld parity bits after bit %lld", name.c_str(), bits,
                     parity, offset);
        } else {
            return true;
        }
        return false;
    }

    // The block's bits from pos_ up to `to`, all held in carry_.
    void take(int64_t to) {
        if (to <= pos_) return;
        for (size_t g = 0; g < gens_.size(); ++g) {
            qalBitCrc(&gens_[g].record, carry_.data(), pos_ - base_ * 8, to - pos_, crc_[g], &crc_[g]);
        }
        pos_ = to;
    }

    const BitExact& x_;
    const std::vector<Generator>& gens_;
    std::vector<uint32_t> crc_;
    int64_t pos_;            // the next bit of the block not yet taken
    int64_t field_ = 0;      // bits of the parity field that are read
    int64_t hold_ = 0;       // bits held back at the end of what was read
    std::vector<uint8_t> carry_;
    int64_t base_ = 0;       // the byte of the input that carry_[0] is
};

}  // namespace

bool bit_exact_line(const Options& o, const std::vector<Generator>& gens, const Input& in, std::string& line) {
    BitRun run(o, gens);
    const int64_t got = read_input(in, run.limit(), !o.quiet, [&](const uint8_t* p, size_t n) { run.add(p, n); });
    if (got < 0) return false;
    return run.finish(in, got, line);
}

}  // namespace qalcrc
