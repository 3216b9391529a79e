// SPDX-License-Identifier: MIT
//
// Every function from many threads at once, over one shared read-only input
// and shared records, each result checked against an answer computed before
// the threads start (with the bit-by-bit reference, not the library).  The
// bit-stream calls write into one shared destination buffer whose fields lie
// back to back, so a write past a field lands in another thread's field: the
// owner sees a wrong field and ThreadSanitizer a race.  Run under the tsan
// preset, the test also proves that no call touches shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "bit_model.hpp"
#include "gate.hpp"
#include "qaleh4.h"
#include "reference.hpp"
#include "rows.hpp"

using namespace qal::test;

namespace {

// Polynomials of the generic CRC, each once, from the catalogue: built in
// (the record argument is ignored) and not built in (served through the
// shared record, or bit by bit without one).
struct GenericPoly {
    uint64_t poly;
    unsigned degree;
    bool builtin;
};
std::vector<GenericPoly> generic_polys() {
    std::vector<GenericPoly> v;
    for (const Crc& c : generic_rows()) {
        if (std::none_of(v.begin(), v.end(), [&](const GenericPoly& g) { return g.poly == c.poly; }))
            v.push_back({c.poly, c.width, c.builtin >= 0});
    }
    return v;
}
const std::vector<GenericPoly> kPolys = generic_polys();
// The record that built-in polynomials are handed (another polynomial's).
const size_t kForeignRecord = size_t(
    std::find_if(kPolys.begin(), kPolys.end(), [](const GenericPoly& g) { return !g.builtin; }) - kPolys.begin());

struct Job {
    enum Kind { Bytes, Bits, Generic, Generate, Version } kind;
    size_t fn = 0;            // member, or index into kPolys
    size_t offset = 0;        // into the shared input
    int32_t len = 0;          // bytes, or bits
    int32_t src_bit = 0, dst_bit = 0;
    uint32_t init = 0;
    bool with_record = false;
    // The answer.
    CrcStatus status = crcOk;
    uint32_t crc = 0;
    size_t span = 0;          // destination bytes of a bit-stream call
    uint8_t before[5] = {};   // the destination field before the call ...
    uint8_t field[5] = {};    // ... and after it
};

struct Shared {
    std::vector<uint8_t> input;
    std::vector<CRCOptPoly> records;  // one per polynomial (unused for built-in ones)
    const VersionRecord* version = nullptr;
};

std::vector<Job> make_jobs(const Shared& s, Random& rnd) {
    std::vector<Job> jobs;
    const int32_t byte_lens[] = {1, 16, 17, 31, 128, 129, 176, 255, 256, 300, 1000};
    for (size_t m = 0; m < members().size(); ++m) {
        const Crc& member = members()[m];
        for (int32_t len : byte_lens) {
            Job j{Job::Bytes};
            j.fn = m;
            j.offset = rnd.next() % 64;
            j.len = len;
            j.crc = reference_crc(s.input.data() + j.offset, size_t(len), member.poly, member.width);
            jobs.push_back(j);
        }
        for (int32_t bits : {1, 7, 69, 128, 129, 136, 137, 1100, 2049, 8000}) {
            Job j{Job::Bits};
            j.fn = m;
            j.offset = rnd.next() % 64;
            j.len = bits;
            j.src_bit = int32_t(rnd.next() % 8);
            j.dst_bit = int32_t(rnd.next() % 9);
            const uint8_t* src = s.input.data() + j.offset;
            const uint32_t c = bit_reference_crc(src, j.src_bit, bits, member.poly, member.width);
            j.span = bit_field_bytes(member.width, j.dst_bit);
            for (size_t i = 0; i < j.span; ++i) j.before[i] = uint8_t(rnd.next());
            std::memcpy(j.field, j.before, sizeof j.field);
            bit_place(j.field, c, member.width, j.dst_bit);
            jobs.push_back(j);
        }
    }
    for (size_t p = 0; p < kPolys.size(); ++p) {
        const GenericPoly& g = kPolys[p];
        for (int32_t len : {1, 3, 15, 16, 31, 144, 256, 385, 1000}) {
            for (bool with_record : {false, true}) {
                Job j{Job::Generic};
                j.fn = p;
                j.offset = rnd.next() % 64;
                j.len = len;
                j.init = uint32_t(rnd.next());
                j.with_record = with_record;
                j.status = g.builtin || with_record ? crcOk : crcWarnNoOptPoly;
                j.crc = reference_crc(s.input.data() + j.offset, size_t(len), g.poly, g.degree, j.init);
                jobs.push_back(j);
            }
        }
        Job j{Job::Generate};
        j.fn = p;
        jobs.push_back(j);
    }
    jobs.push_back(Job{Job::Version});
    return jobs;
}

// One thread's view: its own result word, its own record and its own fields
// of the shared destination buffer.
struct Worker {
    std::vector<size_t> field_at;  // per job, where its field lies in the shared buffer
    size_t mismatches = 0;
    std::string first;
};

void run(Worker& w, size_t start, const std::vector<Job>& jobs, const Shared& s, uint8_t* dst_buffer,
         int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < jobs.size(); ++k) {
            const size_t index = (start + k) % jobs.size();
            const Job& j = jobs[index];
            const uint8_t* src = s.input.data() + j.offset;
            bool ok = true;
            uint32_t crc = 0xDEADBEEFu;
            switch (j.kind) {
                case Job::Bytes:
                    ok = members()[j.fn].bytes(src, j.len, &crc) == crcOk && crc == j.crc;
                    break;
                case Job::Bits: {
                    uint8_t* field = dst_buffer + w.field_at[index];
                    std::memcpy(field, j.before, j.span);
                    ok = members()[j.fn].bits(src, j.src_bit, field, j.dst_bit, j.len) == crcOk &&
                         std::memcmp(field, j.field, j.span) == 0;
                    break;
                }
                case Job::Generic: {
                    // Built-in polynomials get the shared record of another
                    // polynomial, which they must ignore.
                    const CRCOptPoly* rec =
                        !j.with_record ? nullptr : &s.records[kPolys[j.fn].builtin ? kForeignRecord : j.fn];
                    ok = qalsCRC_8u(src, j.len, int64_t(kPolys[j.fn].poly), rec, j.init, &crc) == j.status &&
                         crc == j.crc;
                    break;
                }
                case Job::Generate: {
                    CRCOptPoly mine;
                    ok = qalsGenCRCOptPoly_8u(int64_t(kPolys[j.fn].poly), &mine) == crcOk &&
                         std::memcmp(&mine, &s.records[j.fn], offsetof(CRCOptPoly, reserved)) == 0;
                    break;
                }
                case Job::Version:
                    ok = qaleGetLibVersion() == s.version;
                    break;
            }
            if (!ok && w.mismatches++ == 0) w.first = "job " + std::to_string(index) + " round " + std::to_string(round);
        }
    }
}

TEST(Concurrency, EveryFunctionFromManyThreadsAtOnce) {
    const unsigned threads = std::max(4u, std::thread::hardware_concurrency());
    Random rnd(2024);
    Shared shared;
    shared.input = rnd.bytes(1100);
    shared.version = qaleGetLibVersion();
    ASSERT_LT(kForeignRecord, kPolys.size());
    shared.records.resize(kPolys.size());
    for (size_t p = 0; p < kPolys.size(); ++p) {
        ASSERT_EQ(qalsGenCRCOptPoly_8u(int64_t(kPolys[p].poly), &shared.records[p]), crcOk);
    }
    const std::vector<Job> jobs = make_jobs(shared, rnd);

    // The destination fields of all threads, back to back in one buffer and
    // interleaved, so that the bytes on either side of a thread's field
    // belong to other threads' fields.
    std::vector<Worker> workers(threads);
    for (Worker& w : workers) w.field_at.resize(jobs.size());
    size_t total = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        for (Worker& w : workers) {
            w.field_at[i] = total;
            total += jobs[i].span;
        }
    }
    std::vector<uint8_t> dst_buffer(total);

    for (int32_t answer : {1, 0}) {
        GateAnswer gate(answer);
        std::latch start(threads);
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                start.arrive_and_wait();
                // Each thread starts at another job, so that different
                // functions and paths overlap in time.
                run(workers[t], t * jobs.size() / threads, jobs, shared, dst_buffer.data(), 60);
            });
        }
        for (std::thread& th : pool) th.join();
        for (unsigned t = 0; t < threads; ++t) {
            EXPECT_EQ(workers[t].mismatches, 0u) << "thread " << t << " gate " << answer << ", first at "
                                                 << workers[t].first;
        }
    }
}

}  // namespace
