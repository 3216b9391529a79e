// SPDX-License-Identifier: MIT
//
// Blocks of gigabytes, for the lengths beyond what one library call takes
// (its lengths are int32_t; the faces chain calls of 2^30 bytes): an
// anonymous mapping of zero pages, which costs no memory until written, with
// a few bits set, ending at the last readable byte before a no-access page.
// Its CRC comes from the definition term by term, (I x^n + sum of x^(n-1-q)
// over the set bits q) * x^L mod g, with no pass over the data, so it shares
// nothing with the library's code.
#ifndef QAL_TEST_HUGE_HPP
#define QAL_TEST_HUGE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

#include "msb_model.hpp"

namespace qal::test {

// a * b mod g for a, b below 2^L (g of degree L, 1..32): Horner over the bits
// of b, each step the register's own shift by x.
inline uint32_t msb_mulmod(uint64_t a, uint64_t b, uint64_t g, unsigned L) {
    uint64_t r = 0;
    for (unsigned j = L; j-- > 0;) r = msb_step(r, 0, g, L) ^ (((b >> j) & 1u) ? a : 0);
    return uint32_t(r);
}

// x^e mod g, by squaring: any 64-bit e.
inline uint32_t msb_xpow(uint64_t e, uint64_t g, unsigned L) {
    uint64_t result = 1, base = msb_step(1, 0, g, L);  // x mod g
    for (; e != 0; e >>= 1) {
        if (e & 1u) result = msb_mulmod(result, base, g, L);
        base = msb_mulmod(base, base, g, L);
    }
    return uint32_t(result);
}

// n bytes of zeros that end flush against a no-access page, with the bits
// set through set() (numbered MSB first: bit q is bit 7 - q % 8 of byte
// q / 8).  ok() is false when the mapping could not be made, or under
// ThreadSanitizer, whose shadow of every byte read would take several times
// the gigabytes themselves.
class HugeBlock {
public:
    explicit HugeBlock(size_t n) : n_(n) {
#if defined(__SANITIZE_THREAD__)
        return;
#elif defined(__has_feature)
#  if __has_feature(thread_sanitizer)
        return;
#  endif
#endif
#if defined(_WIN32)
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        page_ = si.dwPageSize;
#else
        page_ = size_t(sysconf(_SC_PAGESIZE));
#endif
        total_ = (n + page_ - 1) / page_ * page_ + page_;
#if defined(_WIN32)
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        if (base_ != nullptr && !VirtualProtect(base_ + total_ - page_, page_, PAGE_NOACCESS, &old)) release();
#else
        void* p = mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
        if (base_ != nullptr && mprotect(base_ + total_ - page_, page_, PROT_NONE) != 0) release();
#endif
    }
    ~HugeBlock() { release(); }
    HugeBlock(const HugeBlock&) = delete;
    HugeBlock& operator=(const HugeBlock&) = delete;

    bool ok() const { return base_ != nullptr; }
    const uint8_t* data() const { return base_ + total_ - page_ - n_; }
    size_t size() const { return n_; }

    void set(uint64_t q) {
        msb_set_bit(base_ + total_ - page_ - n_, q, 1);
        ones_.push_back(q);
    }

    // The CRC of generator g over the `len` bits from bit `off`, from init:
    // the bit-exact CRC, and for whole bytes also the byte CRC of g.
    uint32_t crc(uint64_t g, uint64_t off, uint64_t len, uint32_t init) const {
        const unsigned L = msb_degree(g);
        // init * x^len, plus x^(len - 1 - (q - off) + L) for every set bit q
        // of the block.
        uint32_t sum = msb_mulmod(init & ((uint64_t(1) << L) - 1), msb_xpow(len, g, L), g, L);
        for (uint64_t q : ones_) {
            if (q >= off && q - off < len) sum ^= msb_xpow(len - 1 - (q - off) + L, g, L);
        }
        return sum;
    }

private:
    void release() {
        if (base_ == nullptr) return;
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, total_);
#endif
        base_ = nullptr;
    }

    size_t n_;
    size_t page_ = 0, total_ = 0;
    uint8_t* base_ = nullptr;
    std::vector<uint64_t> ones_;
};

}  // namespace qal::test

#endif
