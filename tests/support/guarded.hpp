// SPDX-License-Identifier: MIT
//
// A buffer whose last byte is the last readable byte before a no-access
// page, and which can be made read-only: a CRC that reads one byte too far
// faults, and one that writes to its source faults too.
#ifndef QAL_TEST_GUARDED_HPP
#define QAL_TEST_GUARDED_HPP

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace qal::test {

class GuardedBuffer {
public:
    // Room for up to `capacity` bytes that end flush against the guard page.
    explicit GuardedBuffer(size_t capacity) {
        page_ = page_size();
        data_pages_ = (capacity + page_ - 1) / page_;
        if (data_pages_ == 0) data_pages_ = 1;
        const size_t total = (data_pages_ + 1) * page_;
#if defined(_WIN32)
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (base_ == nullptr) std::abort();
        DWORD old;
        if (!VirtualProtect(base_ + data_pages_ * page_, page_, PAGE_NOACCESS, &old)) std::abort();
#else
        void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        base_ = static_cast<uint8_t*>(p);
        if (mprotect(base_ + data_pages_ * page_, page_, PROT_NONE) != 0) std::abort();
#endif
    }
    ~GuardedBuffer() {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, (data_pages_ + 1) * page_);
#endif
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // Copies n bytes so that they end at the guard page and returns where
    // they start.  The data pages are writable again while copying and are
    // left read-only.
    const uint8_t* place(const uint8_t* src, size_t n) {
        protect(false);
        uint8_t* dst = end() - n;
        if (n) std::memcpy(dst, src, n);
        protect(true);
        return dst;
    }

    uint8_t* end() { return base_ + data_pages_ * page_; }

private:
    static size_t page_size() {
#if defined(_WIN32)
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        return si.dwPageSize;
#else
        return size_t(sysconf(_SC_PAGESIZE));
#endif
    }
    void protect(bool read_only) {
#if defined(_WIN32)
        DWORD old;
        if (!VirtualProtect(base_, data_pages_ * page_, read_only ? PAGE_READONLY : PAGE_READWRITE, &old))
            std::abort();
#else
        if (mprotect(base_, data_pages_ * page_, read_only ? PROT_READ : PROT_READ | PROT_WRITE) != 0) std::abort();
#endif
    }

    uint8_t* base_ = nullptr;
    size_t page_ = 0;
    size_t data_pages_ = 0;
};

}  // namespace qal::test

#endif
