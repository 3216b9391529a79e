// SPDX-License-Identifier: MIT
//
// The text of --help.
#include "catalogue.hpp"
#include "options.hpp"
#include "output.hpp"

namespace qalcrc {

using qal::catalogue::Crc;
using qal::catalogue::kCrcs;
using qal::catalogue::member;

// Writes the help text to standard output in five steps: fixed text, the member rows, fixed text,
// the generator rows, fixed text. The first and third steps end with the heading of the list that
// follows, so the order of the calls is the layout. A write that fails ends the program inside
// say(). Nothing is flushed here, so the caller still has to end through finish_output() or
// flush_output().
void usage() {
    // Each of the six synopsis lines starts with %s, so g_prog is passed six times. A line added
    // or removed here must change that count too, as a missing argument is undefined behaviour in
    // a printf format.
    say(
        "usage: %s [MEMBER...] [INPUT...]\n"
        "       %s [MEMBER...] --bits N [--src-offset S] [--dst-offset D] [INPUT...]\n"
        "       %s [MEMBER...] --poly P [--init I] [--no-record] [INPUT...]\n"
        "       %s GENERATOR... [--bit-offset S] [--bit-len N] [--init I]\n"
        "              [--verify | --attach] [INPUT...]\n"
        "       %s -c [--init I] [LIST...]\n"
        "       %s --list | --check | --version | --help\n"
        "\n"
        "Prints the CRC of each input, one line per input.\n"
        "\n"
        "Members (any number; default --all):\n",
        g_prog, g_prog, g_prog, g_prog, g_prog, g_prog);
    // The rows come from the same table that label_of() in sums.cpp searches, in table order, so a
    // new member shows up here without a change to the text.
    for (const Crc& c : kCrcs) {
        // The name is padded to 9 characters, which puts the description in column 14, level with
        // the fixed "--all" row below. A longer option would not be cut but would push its row out
        // of line. The std::string from hex_poly() lives until the call ends, so its c_str() is
        // valid throughout.
        if (member(c)) say("  --%-9s %s, polynomial %s\n", c.option, c.name, hex_poly(c.poly).c_str());
    }
    // This text takes no arguments but is still a printf format: "q%%8" prints as "q%8", and any
    // other literal percent sign must be doubled as well.
    say("  --all       all of them\n"
        "\n"
        "Generic CRC (any polynomial of degree 8, 16, 24 or 32; members then default\n"
        "to none):\n"
        "  --poly P    the polynomial with its leading term, e.g. 0x104C11DB7\n"
        "  --init I    the initial register value (default 0; its low d bits count)\n"
        "  --no-record compute bit by bit instead of from a record built once\n"
        "  --list      the polynomials the library has built in, with check values\n"
        "\n"
        "Bit strings (the members only):\n"
        "  --bits N          the CRC of the first N bits of each input (N below 2^31),\n"
        "                    counted from bit 0 of its first byte; also prints the\n"
        "                    bytes of the CRC's bit field in a destination cleared\n"
        "                    beforehand\n"
        "  --src-offset S    clear the S lowest bits of the first byte (0 to 7,\n"
        "                    default 0)\n"
        "  --dst-offset D    the field starts at bit D of the destination (0 to 7,\n"
        "                    default 0)\n"
        "\n"
        "Bit-exact CRCs of TS 38.212 and TS 36.212 (bit q of an input is bit 7 - q%%8\n"
        "of byte q/8, most significant bit first; any number of generators):\n");
    // A second pass over the same table with its own test: a row that is a member and also has a
    // generator name is listed in both places.
    for (const Crc& c : kCrcs) {
        // gcrc is null for a row without a generator, and a null pointer must not reach %s. The
        // padding of 15 starts the polynomial in column 20, in line with the "--bit-poly P" row
        // that follows.
        if (c.gcrc != nullptr) say("  --%-15s %s\n", c.gcrc, hex_poly(c.poly).c_str());
    }
    // The twelve g_prog arguments match the twelve %s of the examples; the -c example line uses
    // two. The sample results can be worked out by hand. For --dst-offset 5, 0x0FAEC8 shifted left
    // by 5 is 0x1F5D900, which is 00 D9 F5 01 with the lowest byte first. For --attach, 44 bits
    // end halfway through byte 5, so the high digit 3 of '6' (0x36) stays and 4988C4 follows it:
    // 34 98 8C 40.
    say("  --bit-poly P      any generator of degree 1 to 32, with its leading term\n"
        "  --bit-offset S    the block starts at bit S (below 2^60, default 0)\n"
        "  --bit-len N       the block is N bits long (default: to the end)\n"
        "  --init I          the initial value: the CRC of what came before, or\n"
        "                    2^L - 1 for L ones in front (default 0)\n"
        "  --verify          the block is followed by its parity bits (one generator;\n"
        "                    without --bit-len the last L bits): ok or MISMATCH\n"
        "  --attach          also show the bytes that hold the parity bits written\n"
        "                    after the block, from the byte where they start\n"
        "\n"
        "Checking what qalcrc printed:\n"
        "  -c, --check-sums  the inputs are lists of qalcrc's lines (of members,\n"
        "                    --poly and generators, each input whole): every\n"
        "                    line's input is read again and its CRCs compared;\n"
        "                    prints \"NAME: OK\" or \"NAME: FAILED\" a line each, and\n"
        "                    exit status 1 on a mismatch, an unreadable input or a\n"
        "                    line qalcrc does not print.  --init I: the initial\n"
        "                    value the lists' --poly and generator lines were made\n"
        "                    with (default 0)\n"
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
        "              Files and standard input are read in chunks to their end,\n"
        "              whatever their size; standard input from where it stands.\n"
        "              The CRC of an empty input (or block) is the initial value\n"
        "              at the CRC's width: 0 for the members.\n"
        "\n"
        "  --quiet     no progress line (shown on a terminal for inputs that take\n"
        "              longer than a second; for a file also its size, the share\n"
        "              read and the time left)\n"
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
        "  %s --gcrc24c --bit-len 44 --attach --string 123456\n"
        "      gCRC24C 0x4988C4 at byte 5: 34 98 8C 40  \"123456\"\n"
        "  %s --crc24c big.bin >sums; %s -c sums\n"
        "  %s --list\n"
        "  %s --check\n"
        "  %s --version\n"
        "\n"
        "The manual: man qalcrc.\n"
        "\n"
        "Exit status: 0 when every input was read and its CRC printed, 1 when an\n"
        "input could not be used, a line of -c did not match, the output could not\n"
        "be written or the processor lacks what the library needs, 2 for a usage\n"
        "error.\n",
        g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog, g_prog);
}

}  // namespace qalcrc
