// qalcrc: CRCs of files, hex strings and text from the command line, computed
// by the qaleh4 library.
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#  include <io.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

#include "qaleh4.h"

namespace {

// Turns each input into one output line of CRCs, using the library for the arithmetic and this
// program for parsing, loading and printing. main first reads the whole command line into a set of
// chosen members, a Generic, a BitString and a list of inputs, then checks that the options fit
// together before it opens anything. After that it loads the inputs one at a time, appends a text
// field per CRC to a line and ends the line with the input's name. The check, list and version
// modes take no inputs and end the program as soon as their option is met. Usage errors exit with
// status 2, while an input that fails sets status 1 and the next one is still tried.
const char* g_prog = "qalcrc";

// One row drives option matching, the output label, both library calls and the check table. The
// digit count also gives the width: digits * 4 bits and digits / 2 bytes, so CRC24a with 6 digits
// has 24 bits in 3 bytes.
struct Member {
    const char* option;  // without the leading dashes
    const char* label;
    CrcStatus (*bytes)(const uint8_t*, int32_t, uint32_t*);
    int digits;          // hex digits of the CRC
    CrcStatus (*bits)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t);
    // The leading term is included, so 0x11023 has bit 16 set for a 16-bit CRC. Shown in the check
    // table; the library calls above don't take it.
    uint32_t poly;
    // Published CRCs of "123456789" (--check): its 72 bits, and its bits 3 to
    // 68 (source offset 3, 69 bits).
    uint32_t check;
    uint32_t check_bits_3_69;
};

// Row order is output order, whatever order the options came in. The code that reassembles a CRC
// from its bit field joins three bytes, so a row wider than 24 bits would need changes there and
// in the destination buffers.
const Member kMembers[] = {
    {"crc16", "CRC16", qalsCRC16_8u, 4, qalsCRC16_1u, 0x11023, 0x9867, 0x290F},
    {"crc24a", "CRC24a", qalsCRC24a_8u, 6, qalsCRC24a_1u, 0x1864CFB, 0xCDE703, 0x3C48E6},
    {"crc24b", "CRC24b", qalsCRC24b_8u, 6, qalsCRC24b_1u, 0x1800063, 0x23EF52, 0xAAE731},
    {"crc24c", "CRC24c", qalsCRC24c_8u, 6, qalsCRC24c_1u, 0x1B2B117, 0xF48279, 0x0FAEC8},
};
constexpr size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];

// The text is one printf format: its %s count (four in the synopsis, nine in the examples) must
// equal the number of g_prog arguments at the end, and a literal percent sign would have to be
// doubled.
void usage(FILE* out) {
    std::fprintf(out,
        "usage: %s [MEMBER...] [INPUT...]\n"
        "       %s [MEMBER...] --bits N [--src-offset S] [--dst-offset D] [INPUT...]\n"
        "       %s [MEMBER...] --poly P [--init I] [--no-record] [INPUT...]\n"
        "       %s --list | --check | --version | --help\n"
        "\n"
        "Prints the CRC of each input, one line per input.\n"
        "\n"
        "Members (any number; default --all):\n"
        "  --crc16     CRC16, polynomial 0x11023 (x^16+x^12+x^5+x+1)\n"
        "  --crc24a    CRC24a, polynomial 0x1864CFB\n"
        "  --crc24b    CRC24b, polynomial 0x1800063\n"
        "  --crc24c    CRC24c, polynomial 0x1B2B117\n"
        "  --all       all four\n"
        "\n"
        "Generic CRC (any polynomial of degree 8, 16, 24 or 32; members then default\n"
        "to none):\n"
        "  --poly P    the polynomial with its leading term, e.g. 0x104C11DB7\n"
        "  --init I    the initial register value (default 0; its low d bits count)\n"
        "  --no-record compute bit by bit instead of from a record built once\n"
        "  --list      the polynomials the library has built in, with check values\n"
        "\n"
        "Bit strings (the four members only):\n"
        "  --bits N          the CRC of the first N bits of each input, counted from\n"
        "                    bit 0 of its first byte; also prints the bytes of the\n"
        "                    CRC's bit field in a destination cleared beforehand\n"
        "  --src-offset S    clear the S lowest bits of the first byte (default 0)\n"
        "  --dst-offset D    the field starts at bit D of the destination (default 0)\n"
        "\n"
        "The library:\n"
        "  --check     the check table: the CRC of \"123456789\" by every function\n"
        "              and path, each member and built-in polynomial, against the\n"
        "              published values (exit status 1 on a mismatch)\n"
        "  --version   the library's version record\n"
        "\n"
        "Inputs (in the order given; none means standard input):\n"
        "  FILE        the bytes of a file\n"
        "  -           standard input\n"
        "  --hex HEX   bytes written in hexadecimal, e.g. 313233 (blanks allowed)\n"
        "  --string S  the bytes of the text S\n"
        "\n"
        "  -h, --help  this text\n"
        "\n"
        "Examples, one of each mode, with what they print:\n"
        "  %s --crc24a --string 123456789\n"
        "      CRC24a 0xCDE703  \"123456789\"\n"
        "  %s --all --hex '31 32 33 34 35 36 37 38 39'\n"
        "  %s --crc24c big.bin\n"
        "  %s --crc24c --bits 69 --src-offset 3 --dst-offset 5 --hex 313233343536373839\n"
        "      CRC24c 0x0FAEC8 dst 00 D9 F5 01  hex:313233343536373839\n"
        "  %s --poly 0x104C11DB7 --init 0xFFFFFFFF --string 123456789\n"
        "      CRC-0x104C11DB7 0x0376E6E7  \"123456789\"\n"
        "  %s --poly 0x107 --no-record --hex 31\n"
        "      CRC-0x107 0x97  hex:31\n"
        "  %s --list\n"
        "  %s --check\n"
        "  %s --version\n"
        "\n"
        "Exit status: 0 when every input was read and its CRC printed, 1 when an\n"
        "input could not be used, 2 for a usage error.\n",
        g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog);
}

// The format must hold exactly one %s, which takes arg. Callers rely on this not returning, for
// instance to index argv right after the test for a missing value. It is called while options are
// parsed and checked, before any input is opened.
[[noreturn]] void usage_error(const char* fmt, const char* arg) {
    std::fprintf(stderr, "%s: ", g_prog);
    std::fprintf(stderr, fmt, arg);
    std::fprintf(stderr, "\nTry '%s --help'.\n", g_prog);
    std::exit(2);
}

// An input: where its bytes come from and what to call it in the output.
struct Input {
    // Hex is kept as typed and parsed in load_input, so a bad digit counts as an unusable input
    // (status 1, the others still run) and not as a usage error.
    enum Kind { File, Hex, Text } kind;
    std::string value;
};

// Bytes of an input, mapped or held in memory.
class Bytes {
public:
    Bytes() = default;
    // The destructor unmaps, so a copy would unmap the same region twice.
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes() {
#if !defined(_WIN32)
        if (map_ != nullptr) munmap(map_, map_len_);
#endif
    }
    // A mapping takes precedence over the vector, and size() makes the same choice, so the two
    // agree. load_file fills one or the other.
    const uint8_t* data() const { return map_ != nullptr ? static_cast<const uint8_t*>(map_) : held_.data(); }
    size_t size() const { return map_ != nullptr ? map_len_ : held_.size(); }

    std::vector<uint8_t> held_;
    void* map_ = nullptr;
    size_t map_len_ = 0;
};

// Returns -1 for a character that is no hex digit; both callers test for it before using the
// value.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex digits in pairs; blanks between bytes are allowed.  Returns an error
// text, or null.
const char* parse_hex(const std::string& text, std::vector<uint8_t>& out) {
    // The pending high digit of a byte, or -1 between bytes. "31 32" gives 0x31, 0x32; "3 1" stops
    // at the blank because 3 is still pending; "313" ends with 3 pending and is reported as odd. A
    // "0x" prefix is refused at the x.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ':' || c == '_') {
            if (high >= 0) return "a byte is split by a blank";
            continue;
        }
        const int v = hex_value(c);
        if (v < 0) return "not a hexadecimal digit";
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    // On an error the bytes parsed so far stay in out; load_input then reports failure, so they
    // are not used.
    if (high >= 0) return "odd number of hexadecimal digits";
    return nullptr;
}

// Appends until end of file. On false, errno still holds the reason from read, and the caller
// turns it into text.
bool read_stream(int fd, std::vector<uint8_t>& out) {
    uint8_t buf[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got == 0) return true;
        if (got < 0) {
            // A signal interrupted the read before any data arrived; nothing is lost by asking
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        out.insert(out.end(), buf, buf + got);
    }
}

// Loads a file in one pass: a regular file is mapped (except on Windows),
// anything else (a pipe, standard input) is read into memory.  Returns an
// error text, or null.
const char* load_file(const std::string& path, Bytes& bytes) {
    const bool is_stdin = path == "-";
#if defined(_WIN32)
    // Bytes, not text: no CR LF translation, no end of file at Ctrl-Z.
    const int flags = O_RDONLY | O_BINARY;
    // Standard input is already open, so the binary flag can't be given to open and is set on the
    // descriptor.
    if (is_stdin) _setmode(0, O_BINARY);
#else
    const int flags = O_RDONLY;
#endif
    const int fd = is_stdin ? 0 : open(path.c_str(), flags);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    const char* err = nullptr;
#if !defined(_WIN32)
    // Standard input redirected from a regular file takes this path too. A size of 0 goes to
    // read_stream instead: mmap refuses a zero length, and some special files report size 0 yet
    // deliver data.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // MAP_FAILED is not null, so map_ is set in the success branch alone; otherwise the
        // destructor would try to unmap it.
        if (p == MAP_FAILED) {
            err = std::strerror(errno);
        } else {
            bytes.map_ = p;
            bytes.map_len_ = size_t(st.st_size);
        }
    } else
#endif
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        // Opening a directory for reading can succeed, so it is caught here with a plain message
        // before a read is tried.
        err = "is a directory";
    } else if (!read_stream(fd, bytes.held_)) {
        err = std::strerror(errno);
    }
    // The mapping stays valid after its descriptor is closed. Descriptor 0 was not opened here and
    // is left open.
    if (!is_stdin) close(fd);
    return err;
}

// Names an input both in error messages and at the end of its output line; the quotes and the hex:
// prefix tell literal text from file names.
std::string display_name(const Input& in) {
    switch (in.kind) {
        case Input::Hex: return "hex:" + in.value;
        case Input::Text: return "\"" + in.value + "\"";
        case Input::File: return in.value == "-" ? "(stdin)" : in.value;
    }
    return in.value;
}

const char* status_text(CrcStatus s) {
    switch (s) {
        case crcOk: return "ok";
        case crcWarnNoOptPoly: return "computed without an optimized-polynomial record";
        case crcErrBadArg: return "the record is for another polynomial";
        case crcErrSize: return "length below 1";
        case crcErrNullPtr: return "null pointer";
        case crcErrBitOffset: return "negative bit offset";
        case crcErrPolyDegree: return "polynomial degree is not 8, 16, 24 or 32";
    }
    return "unknown status";
}

// Loads one input; prints why and returns false when it cannot be used.
bool load_input(const Input& in, Bytes& bytes) {
    const char* err = nullptr;
    switch (in.kind) {
        case Input::File: err = load_file(in.value, bytes); break;
        case Input::Hex: err = parse_hex(in.value, bytes.held_); break;
        case Input::Text: bytes.held_.assign(in.value.begin(), in.value.end()); break;
    }
    if (err != nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", g_prog, display_name(in).c_str(), err);
        return false;
    }
    // Tested after loading, so an empty file, an empty --string and a --hex of nothing but blanks
    // all end up here.
    if (bytes.size() == 0) {
        std::fprintf(stderr, "%s: %s: empty input (a CRC needs at least one byte)\n", g_prog,
                     display_name(in).c_str());
        return false;
    }
    // The library takes the length as int32_t; a larger size would change value in the cast.
    if (bytes.size() > size_t(INT32_MAX)) {
        std::fprintf(stderr, "%s: %s: too large (at most %d bytes per call)\n", g_prog, display_name(in).c_str(),
                     INT32_MAX);
        return false;
    }
    return true;
}

// ---- Generic CRC: --poly, --init, --no-record, --list -----------------------

struct Generic {
    bool on = false;          // --poly given
    uint64_t poly = 0;
    uint32_t init = 0;
    // Kept apart from the value so that an explicit --init 0 without --poly is still reported.
    bool init_given = false;
    bool use_record = true;   // off with --no-record: the bitwise kernel
    CRCOptPoly record{};
    int digits = 0;           // hex digits of the CRC
};

// The polynomials the library serves with built-in constants.
struct Builtin {
    uint64_t poly;
    const char* note;
};
// Besides feeding --list, this table tells run_checks which polynomials must return crcOk without
// a record, so it has to agree with the library's own set.
const Builtin kBuiltins[] = {
    {0x11023, "CRC16 (--crc16)"},
    {0x11021, "CRC-16/XMODEM; init 0xFFFF: CRC-16/IBM-3740"},
    {0x18BB7, "CRC-16/T10-DIF"},
    {0x1864CFB, "CRC24a (--crc24a), CRC-24/LTE-A"},
    {0x1800063, "CRC24b (--crc24b), CRC-24/LTE-B"},
    {0x1B2B117, "CRC24c (--crc24c)"},
    {0x104C11DB7, "init 0xFFFFFFFF: CRC-32/MPEG-2"},
};

// A number in hex (0x...) or decimal, at most `max`.
uint64_t parse_number(const char* option, const std::string& text, uint64_t max) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    uint64_t v = 0;
    bool ok = !digits.empty();
    for (char c : digits) {
        const int d = hex ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        const uint64_t base = hex ? 16 : 10;
        // Tests before multiplying, so v can't wrap. With max 2147483647 and v = 214748364, the
        // digit 7 gives a limit of 214748364 and passes; the digit 8 gives 214748363 and is
        // refused. A negative d is caught first, before its conversion to unsigned. The
        // subtraction needs max to be at least 15, which holds for every caller.
        if (d < 0 || v > (max - uint64_t(d)) / base) {
            ok = false;
            break;
        }
        v = v * base + uint64_t(d);
    }
    if (!ok) {
        std::fprintf(stderr, "%s: %s '%s': not a number up to 0x%" PRIX64 "\n", g_prog, option, text.c_str(),
                     max);
        std::fprintf(stderr, "Try '%s --help'.\n", g_prog);
        std::exit(2);
    }
    return v;
}

// The input of every check value: the nine ASCII digits.
const uint8_t kCheckInput[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// The degree of a non-zero polynomial: the index of its highest set bit.
int degree_of(uint64_t poly) { return 63 - __builtin_clzll(poly); }

int list_builtins() {
    std::printf("Built-in polynomials of the generic CRC (--poly; no record needed)\n"
                "with the CRC of \"123456789\" from init 0:\n");
    for (const Builtin& b : kBuiltins) {
        uint32_t crc = 0;
        // The null record is deliberate: a polynomial with built-in constants returns crcOk
        // without one, so even the no-record warning counts as a failure here.
        const CrcStatus s = qalsCRC_8u(kCheckInput, 9, int64_t(b.poly), nullptr, 0, &crc);
        if (s != crcOk) {
            std::fprintf(stderr, "%s: 0x%" PRIX64 ": %s\n", g_prog, b.poly, status_text(s));
            return 1;
        }
        const int d = degree_of(b.poly);
        char poly[24], check[16];
        std::snprintf(poly, sizeof poly, "0x%" PRIX64, b.poly);
        // Four bits per hex digit: degree 24 prints 6 digits, leading zeros included.
        std::snprintf(check, sizeof check, "0x%0*X", d / 4, crc);
        std::printf("  %-12s degree %2d  check %-10s  %s\n", poly, d, check, b.note);
    }
    return 0;
}

// Takes the generic-CRC option at argv[i] (and its value); false when argv[i]
// is none of them.
bool parse_generic_option(int& i, int argc, char** argv, Generic& g) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
        if (i + 1 >= argc) usage_error("%s needs a value", arg.c_str());
        return argv[++i];
    };
    // Ends the program on the spot; arguments after --list are not looked at.
    if (arg == "--list") std::exit(list_builtins());
    if (arg == "--poly") {
        g.on = true;
        g.poly = parse_number("--poly", value(), UINT64_MAX);
    } else if (arg == "--init") {
        g.init_given = true;
        g.init = uint32_t(parse_number("--init", value(), UINT32_MAX));
    } else if (arg == "--no-record") {
        g.use_record = false;
    } else {
        return false;
    }
    return true;
}

// After the options: builds the record once (which also checks the degree).
void prepare_generic(Generic& g) {
    if (!g.on) {
        if (g.init_given) usage_error("%s needs --poly", "--init");
        if (!g.use_record) usage_error("%s needs --poly", "--no-record");
        return;
    }
    // Built even with --no-record, because this call is what validates the polynomial. The degree
    // is taken further down, after the status is known to be crcOk.
    const CrcStatus s = qalsGenCRCOptPoly_8u(int64_t(g.poly), &g.record);
    if (s != crcOk) {
        char poly[24];
        std::snprintf(poly, sizeof poly, "0x%" PRIX64, g.poly);
        std::fprintf(stderr, "%s: --poly %s: %s\n", g_prog, poly, status_text(s));
        std::exit(2);
    }
    g.digits = degree_of(g.poly) / 4;
}

// The generic CRC of one input as an output field; false (with a message)
// when the library refuses it.
bool generic_field(const Generic& g, const Bytes& bytes, const Input& in, std::string& line) {
    uint32_t crc = 0;
    const CrcStatus s = qalsCRC_8u(bytes.data(), int32_t(bytes.size()), int64_t(g.poly),
                                   g.use_record ? &g.record : nullptr, g.init, &crc);
    char label[32];
    std::snprintf(label, sizeof label, "CRC-0x%" PRIX64, g.poly);
    if (s != crcOk && s != crcWarnNoOptPoly) {  // the warning still delivers the CRC
        std::fprintf(stderr, "%s: %s: %s: %s\n", g_prog, display_name(in).c_str(), label, status_text(s));
        return false;
    }
    char field[64];
    std::snprintf(field, sizeof field, "%s 0x%0*X  ", label, g.digits, crc);
    line += field;
    return true;
}

// ---- Bit strings: --bits, --src-offset, --dst-offset ------------------------

struct BitString {
    bool on = false;  // --bits given
    int32_t bit_len = 0;
    int32_t src_offset = 0;
    int32_t dst_offset = 0;
    bool offset_given = false;
};

// Takes the bit-string option at argv[i] (and its value); false when argv[i]
// is none of them.
bool parse_bits_option(int& i, int argc, char** argv, BitString& b) {
    const std::string arg = argv[i];
    if (arg != "--bits" && arg != "--src-offset" && arg != "--dst-offset") return false;
    if (i + 1 >= argc) usage_error("%s needs a value", arg.c_str());
    const int32_t v = int32_t(parse_number(arg.c_str(), argv[++i], INT32_MAX));
    if (arg == "--bits") {
        // parse_number accepts 0, but an empty bit string has no CRC to print.
        if (v < 1) usage_error("%s needs at least one bit", "--bits");
        b.on = true;
        b.bit_len = v;
    } else {
        (arg == "--src-offset" ? b.src_offset : b.dst_offset) = v;
        // Records that an offset was typed, even 0, so prepare_bits can refuse it without --bits.
        b.offset_given = true;
    }
    return true;
}

// Runs after the whole command line is read, so the order of the options doesn't matter.
void prepare_bits(const BitString& b, bool generic_on) {
    if (b.on && generic_on) usage_error("%s applies to the four members, not to --poly", "--bits");
    if (!b.on && b.offset_given) usage_error("%s needs --bits", "--src-offset/--dst-offset");
}

// The input holds the bytes that the bit string spans.
bool bits_fit(const BitString& b, const Bytes& bytes, const Input& in) {
    // Rounds up to whole bytes: 69 bits need (69 + 7) / 8 = 9. The source offset adds nothing,
    // since the length already includes it. Widening first keeps the + 7 from overflowing near
    // INT32_MAX.
    const size_t need = (size_t(b.bit_len) + 7) / 8;
    if (bytes.size() >= need) return true;
    std::fprintf(stderr, "%s: %s: %zu bytes, but --bits %d needs %zu\n", g_prog, display_name(in).c_str(),
                 bytes.size(), b.bit_len, need);
    return false;
}

// One member over the bit string as an output field: the CRC (placed at bit
// 0) and the destination bytes for the chosen offset; false (with a message)
// when the library refuses it.
bool bits_field(const BitString& b, const Member& m, const Bytes& bytes, const Input& in, std::string& line) {
    // Both start cleared, so bits outside the CRC's field print as zero. The first call places the
    // CRC at bit 0, where it can be read back as a number; the second places it at the requested
    // offset.
    uint8_t plain[4] = {}, field[5] = {};
    CrcStatus s = m.bits(bytes.data(), b.src_offset, plain, 0, b.bit_len);
    if (s == crcOk) s = m.bits(bytes.data(), b.src_offset, field, b.dst_offset, b.bit_len);
    if (s != crcOk) {
        std::fprintf(stderr, "%s: %s: %s: %s\n", g_prog, display_name(in).c_str(), m.label, status_text(s));
        return false;
    }
    // The lowest byte comes first. For a 16-bit CRC the third byte is still zero from the
    // initialiser.
    const uint32_t crc = uint32_t(plain[0]) | uint32_t(plain[1]) << 8 | uint32_t(plain[2]) << 16;
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%0*X dst", m.label, m.digits, crc);
    line += text;
    // A shifted field spills into one more byte. 0x0FAEC8 at bit 5 is 0x1F5D900, printed as 00 D9
    // F5 01: three bytes plus one.
    const size_t written = size_t(m.digits / 2) + (b.dst_offset != 0 ? 1 : 0);
    for (size_t i = 0; i < written; ++i) {
        std::snprintf(text, sizeof text, " %02X", field[i]);
        line += text;
    }
    line += "  ";
    return true;
}

// ---- The library: --check, --version ---------------------------------------

// Generic CRCs with published check values: every built-in polynomial, from
// init 0 and with the initial values of catalogue CRCs, and a polynomial of
// each degree that the library serves from a generated record.
struct GenericCheck {
    uint64_t poly;
    uint32_t init;
    uint32_t want;
    const char* name;
};
const GenericCheck kGenericChecks[] = {
    {0x11023, 0, 0x9867, "CRC16"},
    {0x11021, 0, 0x31C3, "CRC-16/XMODEM"},
    {0x11021, 0xFFFF, 0x29B1, "CRC-16/IBM-3740"},
    {0x18BB7, 0, 0xD0DB, "CRC-16/T10-DIF"},
    {0x1864CFB, 0, 0xCDE703, "CRC24a, CRC-24/LTE-A"},
    {0x1864CFB, 0xB704CE, 0x21CF02, "CRC-24/OPENPGP"},
    {0x1800063, 0, 0x23EF52, "CRC24b, CRC-24/LTE-B"},
    {0x1B2B117, 0, 0xF48279, "CRC24c"},
    {0x104C11DB7, 0, 0x89A1897F, ""},
    {0x104C11DB7, 0xFFFFFFFF, 0x0376E6E7, "CRC-32/MPEG-2"},
    {0x107, 0, 0xF4, "CRC-8/SMBUS"},
    {0x18005, 0, 0xFEE8, "CRC-16/UMTS"},
    {0x15D6DCB, 0xFEDCBA, 0x7979BD, "CRC-24/FLEXRAY-A"},
    {0x1814141AB, 0, 0x3010BF7F, "CRC-32/AIXM"},
};

// Decides which status run_checks expects from a call without a record, and what its last column
// says.
bool is_builtin(uint64_t poly) {
    for (const Builtin& b : kBuiltins) {
        if (b.poly == poly) return true;
    }
    return false;
}

// Prints the check table; returns the exit status, 1 when a value differs.
int run_checks() {
    int passed = 0, failed = 0;
    // One value of the table: the CRC as computed, and whether it was right.
    auto cell = [&](uint32_t crc, int digits, bool ok) {
        ++(ok ? passed : failed);
        char text[32];
        std::snprintf(text, sizeof text, "0x%0*X %s", digits, crc, ok ? "ok" : "FAILED");
        return std::string(text);
    };
    std::printf("The CRC of the nine bytes \"123456789\" by every function and path, against\n"
                "the published values.\n\n"
                "member  polynomial  _8u            _1u, 72 bits   _1u, bits 3..68 into dst at bit 5\n");
    for (const Member& m : kMembers) {
        const int k = m.digits / 2;  // bytes of the CRC
        uint32_t crc = 0;
        const bool bytes_ok = m.bytes(kCheckInput, 9, &crc) == crcOk && crc == m.check;
        const std::string bytes_cell = cell(crc, m.digits, bytes_ok);
        // Destinations cleared beforehand, a byte longer than any field.
        uint8_t plain[5] = {}, field[5] = {};
        const CrcStatus s = m.bits(kCheckInput, 0, plain, 0, 72);
        crc = uint32_t(plain[0]) | uint32_t(plain[1]) << 8 | uint32_t(plain[2]) << 16;
        // plain[k] is the byte just past the CRC; it must still be zero, which shows that the call
        // wrote no further.
        const std::string bits_cell = cell(crc, m.digits, s == crcOk && crc == m.check && plain[k] == 0);
        // Bit j of the CRC lands at bit 5 + j: the bytes of (CRC << 5).
        bool field_ok = m.bits(kCheckInput, 3, field, 5, 69) == crcOk;
        std::string dst;
        for (int i = 0; i < 5; ++i) {
            // The 64-bit type is needed because i = 4 shifts by 32. For CRC16, 0x290F << 5 is
            // 0x521E0, so the bytes are E0 21 05 00 00. All five are compared, including those
            // beyond the field.
            field_ok = field_ok && field[i] == uint8_t(uint64_t(m.check_bits_3_69) << 5 >> 8 * i);
            char byte[4];
            std::snprintf(byte, sizeof byte, " %02X", field[i]);
            // Prints the k + 1 bytes the shifted field can touch: three for CRC16, four for the
            // 24-bit members.
            if (i <= k) dst += byte;
        }
        // The last cell shows the published CRC with the verdict; what the library actually wrote
        // is in the dst bytes after it.
        std::printf("%-7s 0x%-9X %-14s %-14s %s, dst%s\n", m.label, m.poly, bytes_cell.c_str(), bits_cell.c_str(),
                    cell(m.check_bits_3_69, m.digits, field_ok).c_str(), dst.c_str());
    }

    std::printf("\nqalsCRC_8u: built-in polynomials run on the library's constants with or\n"
                "without a record; others run on a record from qalsGenCRCOptPoly_8u, or bit by\n"
                "bit without one (status crcWarnNoOptPoly).\n\n"
                "polynomial   init        with a record  without one\n");
    for (const GenericCheck& c : kGenericChecks) {
        const int digits = degree_of(c.poly) / 4;
        const bool builtin = is_builtin(c.poly);
        CRCOptPoly record;
        uint32_t with = 0, without = 0;
        // The && chain fixes the order: the record is generated, then used, then the result
        // compared. If an earlier step fails, the CRC keeps its 0 and the row is marked FAILED.
        const bool with_ok = qalsGenCRCOptPoly_8u(int64_t(c.poly), &record) == crcOk &&
                             qalsCRC_8u(kCheckInput, 9, int64_t(c.poly), &record, c.init, &with) == crcOk &&
                             with == c.want;
        // The status is part of the check: a polynomial that is not built in must return the
        // warning along with the right CRC.
        const bool without_ok = qalsCRC_8u(kCheckInput, 9, int64_t(c.poly), nullptr, c.init, &without) ==
                                    (builtin ? crcOk : crcWarnNoOptPoly) &&
                                without == c.want;
        char poly[24], init[16];
        std::snprintf(poly, sizeof poly, "0x%" PRIX64, c.poly);
        std::snprintf(init, sizeof init, "0x%X", c.init);
        std::printf("%-12s %-11s %-14s %-14s %s%s%s\n", poly, init, cell(with, digits, with_ok).c_str(),
                    cell(without, digits, without_ok).c_str(), builtin ? "built in" : "",
                    builtin && *c.name != '\0' ? ", " : "", c.name);
    }

    if (failed == 0) {
        std::printf("\nall %d checks passed\n", passed);
        return 0;
    }
    std::printf("\n%d of %d checks FAILED\n", failed, passed + failed);
    return 1;
}

// The version record of the library that was loaded.
int print_version() {
    const VersionRecord* v = qaleGetLibVersion();
    // The %.4s reads at most four characters of target, so it needs no terminating null.
    std::printf("qaleh4 %s\n"
                "  name      %s\n"
                "  numbers   %d.%d.%d, revision 0x%08X\n"
                "  target    %.4s\n"
                "  built     %s\n",
                v->version, v->name, int(v->major), int(v->minor), int(v->patch), unsigned(v->revision), v->target,
                v->buildDate);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A flag per table row, so naming a member twice, or together with --all, computes it once.
    bool chosen[kMemberCount] = {};
    bool any_member = false;
    std::vector<Input> inputs;
    Generic generic;
    BitString bits;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) usage_error("%s needs a value", what);
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        if (arg == "--all") {
            for (bool& c : chosen) c = true;
            any_member = true;
            continue;
        }
        if (arg == "--hex") {
            inputs.push_back({Input::Hex, value("--hex")});
            continue;
        }
        if (arg == "--string") {
            inputs.push_back({Input::Text, value("--string")});
            continue;
        }
        // Acts at once, as do --help, --version and --list: what follows on the command line is
        // ignored, while an error in an earlier argument has already ended the program.
        if (arg == "--check") return run_checks();
        if (arg == "--version") return print_version();
        // The options that take values must be tried before the member lookup below, which treats
        // any name outside the table as unknown.
        if (parse_generic_option(i, argc, argv, generic)) continue;
        if (parse_bits_option(i, argc, argv, bits)) continue;
        if (arg == "--") {
            // Everything after "--" is a file, even with a leading dash. A lone "-" still means
            // standard input, because load_file decides that from the path.
            for (++i; i < argc; ++i) inputs.push_back({Input::File, argv[i]});
            break;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            bool known = false;
            for (size_t m = 0; m < kMemberCount; ++m) {
                if (arg.compare(2, std::string::npos, kMembers[m].option) == 0) {
                    chosen[m] = known = any_member = true;
                }
            }
            if (!known) usage_error("unknown option '%s'", arg.c_str());
            continue;
        }
        // The size test lets a lone "-" through as an input.
        if (arg.size() > 1 && arg[0] == '-') usage_error("unknown option '%s'", arg.c_str());
        inputs.push_back({Input::File, arg});
    }
    prepare_generic(generic);
    prepare_bits(bits, generic.on);
    // With --poly alone no member is added; members named beside it are computed as well and print
    // before the generic field.
    if (!any_member && !generic.on) {
        for (bool& c : chosen) c = true;
    }
    if (inputs.empty()) inputs.push_back({Input::File, "-"});

    int rc = 0;
    for (const Input& in : inputs) {
        // Declared inside the loop so that each mapping or buffer is released before the next
        // input is loaded.
        Bytes bytes;
        if (!load_input(in, bytes)) {
            rc = 1;
            continue;
        }
        // Must come before any bit-string call, which would otherwise read past the end of a short
        // input.
        if (bits.on && !bits_fit(bits, bytes, in)) {
            rc = 1;
            continue;
        }
        std::string line;
        for (size_t m = 0; m < kMemberCount; ++m) {
            if (!chosen[m]) continue;
            if (bits.on) {
                // A refused member sets the exit status, but the other members still run and the
                // line is printed with what succeeded.
                if (!bits_field(bits, kMembers[m], bytes, in, line)) rc = 1;
                continue;
            }
            uint32_t crc = 0;
            const CrcStatus s = kMembers[m].bytes(bytes.data(), int32_t(bytes.size()), &crc);
            if (s != crcOk) {
                std::fprintf(stderr, "%s: %s: %s: %s\n", g_prog, display_name(in).c_str(), kMembers[m].label,
                             status_text(s));
                rc = 1;
                continue;
            }
            char field[48];
            std::snprintf(field, sizeof field, "%s 0x%0*X  ", kMembers[m].label, kMembers[m].digits, crc);
            line += field;
        }
        // Not reached with --bits and --poly together: prepare_bits has already refused that pair.
        if (generic.on && !generic_field(generic, bytes, in, line)) rc = 1;
        std::printf("%s%s\n", line.c_str(), display_name(in).c_str());
    }
    return rc;
}
