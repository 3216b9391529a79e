#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the JSON of one benchmark run into tables and a figure.

    report.py RESULTS.json [--machine TEXT] [--command TEXT] [--table FILE] [--figure FILE.png]

Prints Markdown tables, each either of ns per call (messages below 1 KiB) or
of GB/s (10^9 bytes per second, from 1 KiB on), with the terms they use
explained once at the top, the folding width the library chose and each
narrower width forced as rows of their own, and the speed targets beside the
figures measured; then the paired tables of qalcrc's CRC models (the rows
models/..., bench/models.cpp), each with its bound beside the figures.
--table also writes them to FILE; --figure draws, with
gnuplot, throughput against power-of-two sizes beside ns per call at every
length from 1 to 512 bytes and at a spread to 4 KiB.
"""
import argparse
import json
import re
import subprocess
import sys

NS_BELOW = 1024  # bytes: smaller sizes are shown as ns per call, larger as GB/s


class Run:
    """The benchmarks of one run, by family/implementation and size."""

    def __init__(self, path):
        with open(path) as f:
            doc = json.load(f)
        self.context = doc.get("context", {})
        self.single = {}   # (family/impl, size) -> (ns per call, bytes per second)
        self.dense = {}    # family/impl -> {bytes: ns per call}
        self.threads = {}  # (family/impl, threads) -> bytes per second, all threads together
        self.pairs = {}    # (family/lib/peer, size) -> median ratio of the alternating rounds
        self.pair_threads = {}  # (family/lib/peer, threads) -> the threads' mean of their median ratios
        self.pair_ns = {}  # (family/lib/peer, size) -> (lib ns, peer ns), medians
        self.face = []     # (title, first ns, second ns, ratio, target, at least), in run order
        # (kind, model/library side/peer side, size) -> (median ratio, library ns, peer ns, the
        # library side's CRC width), the pairs of qalcrc's models (bench/models.cpp)
        self.models = {}
        for b in doc["benchmarks"]:
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            name = b["name"]
            m = re.match(r"models/(\w+)/(.+)/(\d+)/iterations:\d+", name)
            if m:
                self.models[(m.group(1), m.group(2), int(m.group(3)))] = (b["ratio"], b["lib_ns"], b["peer_ns"],
                                                                          int(b["width"]))
                continue
            m = re.match(r"pair/(.+)/(\d+)/iterations:\d+", name)
            if m:
                key = (m.group(1), int(m.group(2)))
                self.pairs[key] = b["ratio"]
                self.pair_ns[key] = (b["lib_ns"], b["peer_ns"])
                continue
            m = re.match(r"pair-threads/(.+)/\d+/iterations:\d+/.*threads:(\d+)$", name)
            if m:
                self.pair_threads[(m.group(1), int(m.group(2)))] = b["ratio"]
                continue
            m = re.match(r"face/(.+)/iterations:\d+", name)
            if m:
                self.face.append((b.get("order", len(self.face)), m.group(1), b["lib_ns"], b["peer_ns"], b["ratio"], b["target"],
                                  bool(b["at_least"])))
                self.face.sort()
                continue
            ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            bps = b.get("bytes_per_second", 0.0)
            # With repetitions, the fastest of them: the least disturbed by
            # whatever else the machine was doing.
            m = re.match(r"threads/(.+)/\d+/real_time/threads:(\d+)$", name)
            if m:
                key = (m.group(1), int(m.group(2)))
                self.threads[key] = max(bps, self.threads.get(key, 0.0))
                continue
            m = re.match(r"dense/(.+)/iterations:\d+", name)
            if m:
                curve = self.dense.setdefault(m.group(1), {})
                for k, v in b.items():
                    if k.isdigit():
                        curve[int(k)] = min(v, curve.get(int(k), v))
                continue
            m = re.match(r"(.+)/(\d+)$", name)
            key = (m.group(1), int(m.group(2))) if m else (name, 0)
            if key not in self.single or ns < self.single[key][0]:
                self.single[key] = (ns, bps)

    def has(self, impl):
        return any(k[0] == impl for k in self.single)

    def sizes(self, impl):
        return sorted(s for (i, s) in self.single if i == impl)

    def get(self, impl, size):
        return self.single.get((impl, size))

    def impls(self):
        return sorted({i for (i, _) in self.single})


def size_label(n, unit):
    if unit == "bits":
        return f"{n} bits"
    for shift, suffix in ((20, "MiB"), (10, "KiB")):
        if n >= 1 << shift and n % (1 << shift) == 0:
            return f"{n >> shift} {suffix}"
    return f"{n} B"


def ns_cell(cell):
    return "–" if cell is None else f"{cell[0]:.1f}"


def gbs_cell(cell):
    return "–" if cell is None else f"{cell[1] / 1e9:.2f}"


def ratio(lib, peer):
    if lib is None or peer is None:
        return "–"
    return f"{peer[0] / lib[0]:.2f}"


TERMS = [
    "How to read the tables:",
    "",
    "- **Single-thread**: every table but the one of all cores runs on one thread, one call after the other over "
    "one buffer read from its start (throughput of independent calls, not latency): up to 1 MiB the "
    "data come from the caches, 64 MiB from memory. Each benchmark runs five times, interleaved with "
    "the others, and the fastest run counts: other work on the machine only ever slows a run down.",
    "- **ns**: nanoseconds per call, for messages below 1 KiB. **GB/s**: 10^9 bytes per second, from "
    "1 KiB on. The two are in separate tables.",
    "- **x column**: the speed of the library's function divided by that of the implementation in the "
    "column on its left (its time over the library's); above 1 the library is faster.",
    "- **gate shut**: the library's processor-feature gate (the core library; here its test double) "
    "answers that carry-less multiplication is missing, so the function takes its bitwise path, "
    "which is what it does on a processor without PCLMULQDQ.",
    "- **record**: the `CRCOptPoly` that `qalsGenCRCOptPoly_8u` makes for a polynomial, holding its "
    "folding constants; with it the generic CRC `qalsCRC_8u` folds. **no record**: the generic CRC "
    "called without one for a polynomial it has no constants for, which it computes bit by bit "
    "(status `crcWarnNoOptPoly`). **built in**: the seven polynomials the library carries constants "
    "for; the record argument is then ignored.",
    "- **paired**: the library's function and its peer take turns in one benchmark, 101 rounds of "
    "about 20 us of calls each, each going first every other round; the figure is the median of the "
    "rounds' ratios (peer's time over the library's, above 1: the library is faster). Both meet the "
    "same state of the machine, so the ratio is steadier than one formed from two separate "
    "benchmarks.",
    "- **ISA-L** is called through its dispatching functions, which pick the widest code the "
    "processor runs (on one with AVX-512 and VPCLMULQDQ, folds of 512 bits); **ISA-L 128** is its "
    "AVX version that folds 128 bits per carry-less multiplication, the peer of the library's "
    "128-bit passes.",
    "- **x512, x256, x128**: the register width of the library's folding passes (VPCLMULQDQ on 512- "
    "or 256-bit registers, PCLMULQDQ on 128-bit ones). The library chooses the widest the processor "
    "has, by its own check; a function named without a width runs that choice, and **forced** rows "
    "cap the library at a narrower width for their calls only. The wide passes start at 128 bytes "
    "(qalsCRC_8u and the standard members): below that every width runs the same code.",
    "",
]


def table_head(title, first, cols):
    """The heading, the header row and the alignment row of a table whose
    first column is `first` and whose other columns, right-aligned, are
    `cols`."""
    return [f"### {title}", "", f"| {first} | " + " | ".join(cols) + " |", "|---:|" + "---:|" * len(cols)]


def sized_table(title, note, labels, sizes, rows):
    """A table under a heading and a note: the left-aligned columns `labels`,
    then one right-aligned column per message size in bytes; `rows` are its
    lines, ready made."""
    return [f"### {title}", "", note, "",
            "| " + " | ".join(labels) + " | " + " | ".join(size_label(s, "bytes") for s in sizes) + " |",
            "|" + ":---|" * len(labels) + "---:|" * len(sizes), *rows, ""]


def split_table(run, title, unit, cols):
    """A section as two tables over the sizes of its implementations: ns per
    call below 1 KiB and GB/s from 1 KiB on.  A column is (title,
    implementation) or (title, library implementation, peer implementation,
    peer size divisor) for an x column; the divisor maps a row's size onto
    the peer's (8 for a bit-stream function against its byte-stream twin)."""
    cols = [c for c in cols if all(run.has(i) for i in c[1:3] if isinstance(i, str))]
    if not cols:
        return []
    div = 8 if unit == "bits" else 1
    sizes = sorted({s for c in cols for s in run.sizes(c[1])})
    out = []
    for kind, keep, cell in (("ns per call", lambda s: s // div < NS_BELOW, ns_cell),
                             ("GB/s", lambda s: s // div >= NS_BELOW, gbs_cell)):
        rows = [s for s in sizes if keep(s)]
        if not rows:
            continue
        out += table_head(f"{title}: {kind}", "size", [c[0] for c in cols])
        for s in rows:
            cells = []
            for c in cols:
                if len(c) == 2:
                    cells.append(cell(run.get(c[1], s)))
                else:
                    peer_size = s // c[3] if s % c[3] == 0 else None
                    cells.append(ratio(run.get(c[1], s), run.get(c[2], peer_size)))
            out.append(f"| {size_label(s, unit)} | " + " | ".join(cells) + " |")
        out.append("")
    return out


def members(run):
    """The families with a standard byte-stream function, and its name."""
    found = []
    for impl in run.impls():
        m = re.match(r"(.+)/(qalsCRC(?!_8u)[0-9a-z]+_8u)$", impl)
        if m:
            found.append((m.group(1), m.group(2)))
    return found


def against(lib, *peers):
    """Columns of peers, each (title, implementation) followed by the x column
    of `lib` against it."""
    cols = []
    for title, peer in peers:
        cols += [(title, peer), ("x", lib, peer, 1)]
    return cols


def sections(run):
    t10, mpeg2 = "CRC-16 T10-DIF/qalsCRC_8u", "CRC-32 MPEG-2/qalsCRC_8u"
    isal = [("qalsCRC_8u 0x18BB7", t10),
            *against(t10, ("ISA-L crc16_t10dif", "CRC-16 T10-DIF/isal"), ("ISA-L 128", "CRC-16 T10-DIF/isal 128")),
            ("qalsCRC_8u 0x104C11DB7", mpeg2),
            *against(mpeg2, ("ISA-L crc32_ieee", "CRC-32 MPEG-2/isal"), ("ISA-L 128", "CRC-32 MPEG-2/isal 128"))]
    standard = []
    for fam, fn in members(run):
        standard += [(fn, f"{fam}/{fn}"), ("x", f"{fam}/{fn}", f"{fam}/qalsCRC_8u", 1)]
    a, flex = "CRC24a/qalsCRC24a_8u", "CRC-24 FLEXRAY-A/qalsCRC_8u"
    table24 = [("qalsCRC24a_8u", a),
               *against(a, ("Boost.CRC", "CRC24a/boost"), ("256-entry table", "CRC24a/table"),
                        ("gate shut", "CRC24a/bitwise")),
               ("qalsCRC_8u 0x15D6DCB, record", flex),
               *against(flex, ("Boost.CRC", "CRC-24 FLEXRAY-A/boost"), ("no record", "CRC-24 FLEXRAY-A/no record"))]
    bits = [(fn.replace("_8u", "_1u"), f"{fam}/{fn.replace('_8u', '_1u')}") for fam, fn in members(run)]
    bits += [
        ("x", "CRC24c/qalsCRC24c_1u", "CRC24c/qalsCRC24c_8u", 8),
        ("gate shut", "CRC24c/bitwise 1u"),
        ("x", "CRC24c/qalsCRC24c_1u", "CRC24c/bitwise 1u", 1),
    ]
    return [
        ("Generic CRC against ISA-L", "bytes", isal),
        ("Standard byte-stream CRCs (x: against the generic CRC of the same polynomial)", "bytes", standard),
        ("24-bit CRCs against table-driven and bitwise code", "bytes", table24),
        ("Bit-stream CRCs (x: qalsCRC24c_1u against qalsCRC24c_8u over the same bytes, then against the "
         "gate shut)", "bits", bits),
    ]


def catalogue_tables(run):
    """The generic CRC of every catalogue row it takes: one line per CRC."""
    fams = sorted({i.rsplit("/", 1)[0] for i in run.impls() if i.endswith("/qalsCRC_8u")})
    if not fams:
        return []
    ns_sizes = [s for s in (1, 16, 17, 64, 256) if any(run.get(f"{f}/qalsCRC_8u", s) for f in fams)]
    gb_sizes = [s for s in (1024, 65536, 1 << 20, 64 << 20) if any(run.get(f"{f}/qalsCRC_8u", s) for f in fams)]

    def how(f):
        return "record" if run.has(f"{f}/no record") else "built in"

    out = ["### Every CRC of the catalogue through the generic CRC: ns per call", "",
           "| CRC | constants | " + " | ".join(size_label(s, "bytes") for s in ns_sizes) + " |",
           "|:---|:---|" + "---:|" * len(ns_sizes)]
    for f in fams:
        out.append(f"| {f} | {how(f)} | " + " | ".join(ns_cell(run.get(f'{f}/qalsCRC_8u', s)) for s in ns_sizes) + " |")
    out += ["", "### Every CRC of the catalogue through the generic CRC: GB/s", "",
            "| CRC | constants | " + " | ".join(size_label(s, "bytes") for s in gb_sizes) +
            " | no record, 64 KiB |", "|:---|:---|" + "---:|" * (len(gb_sizes) + 1)]
    for f in fams:
        cells = [gbs_cell(run.get(f"{f}/qalsCRC_8u", s)) for s in gb_sizes]
        cells.append(gbs_cell(run.get(f"{f}/no record", 65536)))
        out.append(f"| {f} | {how(f)} | " + " | ".join(cells) + " |")
    return out + [""]


# The curves of the dense figure and table: (title, implementation, colour).
DENSE = [
    ("qalsCRC\\_8u 0x18BB7, built in", "CRC-16 T10-DIF/qalsCRC_8u", "#1f5fbf"),
    ("qalsCRC\\_8u 0x18BB7, x256 forced", "CRC-16 T10-DIF/qalsCRC_8u x256", "#6baed6"),
    ("qalsCRC\\_8u 0x18BB7, x128 forced", "CRC-16 T10-DIF/qalsCRC_8u x128", "#9ecae1"),
    ("qalsCRC\\_8u 0x104C11DB7, built in", "CRC-32 MPEG-2/qalsCRC_8u", "#8c564b"),
    ("qalsCRC\\_8u 0x15D6DCB, record", "CRC-24 FLEXRAY-A/qalsCRC_8u", "#2ca02c"),
    ("qalsCRC24a\\_8u", "CRC24a/qalsCRC24a_8u", "#9467bd"),
    ("qalsCRC24a\\_8u, x256 forced", "CRC24a/qalsCRC24a_8u x256", "#c5b0d5"),
    ("qalsCRC24a\\_8u, x128 forced", "CRC24a/qalsCRC24a_8u x128", "#dadaeb"),
    ("ISA-L crc16\\_t10dif", "CRC-16 T10-DIF/isal", "#d62728"),
    ("ISA-L 128 crc16\\_t10dif", "CRC-16 T10-DIF/isal 128", "#ff7f0e"),
]


def face_tables(run):
    """The bit-exact face: each generator over short and long blocks, and the
    pairs with the calls it is measured by."""
    out = []
    faces = sorted(i for i in run.impls() if re.search(r"/qalBitCrc \w+$", i))
    if faces:
        for kind, keep, cell in (("ns per call", lambda s: s < 8 * NS_BELOW, ns_cell),
                                 ("GB/s", lambda s: s >= 8 * NS_BELOW, gbs_cell)):
            sizes = sorted({s for f in faces for s in run.sizes(f) if keep(s)})
            out += [f"### Bit-exact CRCs (qaleh4_bits.h, qalBitCrc from bit offset 0): {kind}", "",
                    "| generator | catalogue row | " + " | ".join(size_label(s, "bits") for s in sizes) + " |",
                    "|:---|:---|" + "---:|" * len(sizes)]
            for f in faces:
                fam, gen = f.rsplit("/qalBitCrc ", 1)
                out.append(f"| g{gen[1:].upper()} | {fam} | " + " | ".join(cell(run.get(f, s)) for s in sizes) + " |")
            out.append("")
    if run.face:
        out += ["### Bit-exact CRCs paired with the call they are measured by", "",
                "Each line is one paired benchmark: the call after the colon is the first side, the one "
                "before it the second; the ratio is the second's time over the first's (median of 101 "
                "alternating rounds), against the target.", "",
                "| pair | first, ns | second, ns | ratio | target | met |",
                "|:---|---:|---:|---:|---:|:---:|"]
        for _, title, first, second, r, target, at_least in run.face:
            met = r >= target if at_least else r <= target
            sign = "≥" if at_least else "≤"
            out.append(f"| {title} | {first:.1f} | {second:.1f} | {r:.2f} | {sign} {target:g} | "
                       f"{'yes' if met else 'no'} |")
        out.append("")
    return out


def neighbours(c, n):
    """The lengths timed just below and just above n on curve c."""
    keys = sorted(c)
    i = keys.index(n)
    return (c[keys[i - 1]] if i > 0 else None), (c[keys[i + 1]] if i + 1 < len(keys) else None)


DENSE_COLUMNS = (1, 17, 64, 127, 128, 255, 256, 512, 1024, 2048, 4096)


def dense_table(run):
    """Per curve: the lengths slower than both neighbours, and the steps."""
    curves = [(t.replace("\\", ""), i) for t, i, _ in DENSE if i in run.dense]
    if not curves:
        return []
    out = ["### Every length from 1 to 512 bytes, and a spread to 4 KiB: ns per call", "",
           "Three runs of 201 rounds, each round timing every length in turn with a batch of calls of at "
           "least 10 us; per length the fastest round counts. Every length up to 512 bytes is timed, then "
           "each multiple of 32 bytes and the two neighbours of each multiple of 128, up to 4096. The figure "
           "draws the whole curve. A *dip* is a length slower than both its timed neighbours by more than "
           "10 % (the six worst); a *step* a rise of more than 15 % from one length to the next that the "
           "following lengths keep (the four largest).", "",
           "| implementation | " + " | ".join(size_label(n, "bytes") for n in DENSE_COLUMNS) + " | dips | steps |",
           "|:---|" + "---:|" * len(DENSE_COLUMNS) + ":---|:---|"]
    for title, impl in curves:
        c = run.dense[impl]
        dips, steps = [], []
        keys = sorted(c)
        for k, n in enumerate(keys):
            a, b = neighbours(c, n)
            if a and b and c[n] > 1.10 * max(a, b):
                dips.append((c[n] / max(a, b), n))
            nxt = [c[m] for m in keys[k + 1:k + 4]]
            if a and c[n] > 1.15 * a and nxt and min(nxt) > 1.15 * a:
                steps.append((c[n] / a, n, a))
        dips = [f"{n} ({c[n]:.1f} ns)" for _, n in sorted(sorted(dips)[-6:], key=lambda t: t[1])]
        # The four largest steps, in order of length.
        steps = [f"{keys[keys.index(n) - 1]}→{n} ({a:.1f}→{c[n]:.1f})"
                 for _, n, a in sorted(sorted(steps)[-4:], key=lambda t: t[1])]
        cells = [f"{c[n]:.1f}" if n in c else "–" for n in DENSE_COLUMNS]
        out.append(f"| {title} | " + " | ".join(cells) + f" | {', '.join(dips) or 'none'} | "
                   f"{', '.join(steps) or 'none'} |")
    return out + [""]


ISAL_NAMES = {"CRC-16 T10-DIF": "crc16_t10dif", "CRC-32 MPEG-2": "crc32_ieee"}


def pair_sides(run, key):
    """The CRC of a pair, its library side, and its peer side named as the
    tables name it (ISA-L's function by name, a peer of another CRC with
    that CRC's name)."""
    fam, lib, peer = key.split("/")
    peer_fam = fam
    for f in {i.split("/")[0] for i in run.impls()}:
        if peer.startswith(f + " "):
            peer_fam, peer = f, peer[len(f) + 1:]
    if peer in ("isal", "isal 128"):
        peer = ("ISA-L 128 " if peer == "isal 128" else "ISA-L ") + ISAL_NAMES.get(peer_fam, "")
    elif peer_fam != fam:
        peer = f"{peer} of {peer_fam}"
    return fam, lib, peer


def pair_group(key):
    """The order of the pairs in their table: against ISA-L (the generic CRC,
    then the members; the library's own width, then the narrower ones
    forced), width against width, record against built in, member against
    the generic CRC."""
    fam, lib, peer = key.split("/")
    width = 2 if lib.endswith(" x128") else 1 if lib.endswith(" x256") else 0
    if "isal" in peer:
        return (0, not lib.startswith("qalsCRC_8u"), fam, lib.split(" ")[0], width, peer)
    if width:
        return (1, False, fam, lib, 0, peer)
    return (2 if fam.startswith("CRC-24 FLEXRAY") else 3, False, fam, lib, 0, peer)


def pair_table(run):
    pairs = sorted({p for (p, _) in run.pairs}, key=pair_group)
    if not pairs:
        return []
    sizes = sorted({s for (_, s) in run.pairs})
    rows = []
    for p in pairs:
        fam, lib, peer = pair_sides(run, p)
        cells = [f"{run.pairs[(p, s)]:.2f}" if (p, s) in run.pairs else "–" for s in sizes]
        rows.append(f"| {fam} | {lib} / {peer} | " + " | ".join(cells) + " |")
    return sized_table("Paired: each library function against its peer (x, median of 101 alternating rounds)",
                       "The peer's time over the library's (above 1: the library is faster), at message sizes "
                       "in bytes (a bit-stream function over the same bytes). A function without a width runs "
                       "the library's own choice; a width after it is forced.",
                       ["CRC", "library / peer"], sizes, rows)


def thread_table(run, chosen):
    impls = sorted({i for (i, _) in run.threads})
    if not impls:
        return []
    counts = sorted({t for (_, t) in run.threads})

    def title(i):
        fam, fn = i.rsplit("/", 1)
        return f"{'ISA-L' if fn == 'isal' else fn} ({fam}{', ' + chosen if chosen and fn != 'isal' else ''})"

    lines = table_head("All cores at once, each thread over its own 1 MiB buffer (GB/s in total)", "threads",
                       [c for i in impls for c in (title(i), "scaling")])
    for t in counts:
        cells = []
        for i in impls:
            bps, one = run.threads.get((i, t)), run.threads.get((i, 1))
            cells.append(f"{bps / 1e9:.1f}" if bps else "–")
            cells.append(f"{bps / one:.1f}" if bps and one else "–")
        lines.append(f"| {t} | " + " | ".join(cells) + " |")
    lines.append("")
    for (key, cores), r in sorted(run.pair_threads.items()):
        family, lib, _ = key.split("/")
        lines.append(f"Paired on {cores} threads at once (each over its own 1 MiB, the two taking turns in "
                     f"rounds): {lib} ({family}) against ISA-L, speed ratio {r:.3f} (above 1: the library is "
                     "faster). The table above times each function on its own, so its columns meet different "
                     "loads of the machine.")
        lines.append("")
    return lines


class Widths:
    """The folding widths of the run: the library's own choice and the
    narrower ones forced, as the program recorded them."""

    def __init__(self, run):
        ctx = run.context
        self.chosen = f"x{ctx['fold_width']}" if ctx.get("fold_width") else ""
        self.forced = [f"x{w}" for w in str(ctx.get("forced_widths", "")).split()]
        self.skipped = ctx.get("skipped_widths", "")

    def rows(self):
        """(implementation suffix, width label) of each width, widest first."""
        return [("", f"{self.chosen}, the library's choice" if self.chosen else "the library's choice")] + \
            [(f" {w}", f"{w}, forced") for w in self.forced]

    def lines(self):
        if not self.chosen:
            return []
        bits = self.chosen[1:]
        out = [f"Folding width: the library chose {bits}-bit registers ({self.chosen}) on this processor, by "
               "its own CPUID and XGETBV check; every row without a width runs that choice."]
        if self.forced:
            out[0] += " Each narrower width, forced, has rows of its own: " + ", ".join(self.forced) + "."
        if self.skipped:
            out[0] += f" Not forced: {self.skipped}."
        return out + [""]


# The functions timed at every width: (title, family, function, unit, peers).
WIDE = [
    ("qalsCRC_8u 0x18BB7", "CRC-16 T10-DIF", "qalsCRC_8u", "bytes",
     [("ISA-L crc16_t10dif", "CRC-16 T10-DIF/isal"), ("ISA-L 128 crc16_t10dif", "CRC-16 T10-DIF/isal 128")]),
    ("qalsCRC_8u 0x104C11DB7", "CRC-32 MPEG-2", "qalsCRC_8u", "bytes",
     [("ISA-L crc32_ieee", "CRC-32 MPEG-2/isal"), ("ISA-L 128 crc32_ieee", "CRC-32 MPEG-2/isal 128")]),
    ("qalsCRC24a_8u", "CRC24a", "qalsCRC24a_8u", "bytes", []),
    ("qalsCRC16_8u", "CRC16", "qalsCRC16_8u", "bytes", []),
    ("qalsCRC24a_1u", "CRC24a", "qalsCRC24a_1u", "bits", []),
]
WIDE_SIZES = (128, 256, 1024, 4096, 65536, 1 << 20, 64 << 20)
PAIR_SIZES = (32, 128, 256, 1024, 4096, 65536, 1 << 20, 64 << 20)


def width_tables(run, widths):
    """Each function at each width (the forced ones as rows of their own):
    GB/s, and paired against ISA-L's dispatching crc16_t10dif or
    crc32_ieee."""
    gbs = []
    for title, fam, fn, unit, peers in WIDE:
        mul = 8 if unit == "bits" else 1
        for suffix, label in widths.rows():
            impl = f"{fam}/{fn}{suffix}"
            if run.has(impl):
                gbs.append(f"| {title} | {label} | " +
                           " | ".join(gbs_cell(run.get(impl, mul * s)) for s in WIDE_SIZES) + " |")
        for peer_title, impl in peers:
            if run.has(impl):
                gbs.append(f"| {peer_title} | its own | " +
                           " | ".join(gbs_cell(run.get(impl, s)) for s in WIDE_SIZES) + " |")
    paired = []
    for title, fam, fn, unit, _ in WIDE:
        peer = "isal" if fam in ("CRC-16 T10-DIF", "CRC-32 MPEG-2") else "CRC-16 T10-DIF isal"
        peer_title = "ISA-L crc32_ieee" if fam == "CRC-32 MPEG-2" else "ISA-L crc16_t10dif"
        for suffix, label in widths.rows():
            key = f"{fam}/{fn}{suffix}/{peer}"
            if any((key, s) in run.pairs for s in PAIR_SIZES):
                cells = [f"{run.pairs[(key, s)]:.2f}" if (key, s) in run.pairs else "–" for s in PAIR_SIZES]
                paired.append(f"| {title} | {label} | {peer_title} | " + " | ".join(cells) + " |")
    out = []
    if gbs:
        out += sized_table("Each folding width: GB/s",
                           "From 128 bytes, the first length a wide pass runs at (below it every width runs the "
                           "same code), in GB/s throughout; a bit-stream function over the same bytes.",
                           ["function", "width"], WIDE_SIZES, gbs)
    if paired:
        out += sized_table("Each folding width paired against ISA-L's dispatching functions (x)",
                           "ISA-L's time over the library's, median of 101 alternating rounds (above 1: the "
                           "library is faster); ISA-L picks its own widest code.",
                           ["function", "width", "peer"], PAIR_SIZES, paired)
    return out


def worst_against_x128(run, impl, start):
    """The largest time ratio of a curve to the same function forced to x128,
    below `start`, the first length of the wide passes (the same code: the
    noise of the curves), and from it on, each with its length; None without
    both curves."""
    wide, narrow = run.dense.get(impl), run.dense.get(f"{impl} x128")
    if not wide or not narrow:
        return None
    ratios = [(wide[n] / narrow[n], n) for n in wide if n in narrow]
    same = max((r for r in ratios if r[1] < start), default=(1.0, 0))
    above = max((r for r in ratios if r[1] >= start), default=None)
    return same, above


def targets(run, widths):
    """The speed targets of the wide folding passes beside what this run
    measured: (what, measure, target text, value, met)."""
    rows = []

    def pair(what, key, size, limit, aim=None):
        r = run.pairs.get((key, size))
        if r is None:
            return
        t = 1 / r  # the library's time over the peer's
        target = f"≤ {limit:.2f}" + (f" (aim {aim:.2f}: {'met' if t <= aim else 'not met'})" if aim else "")
        rows.append((f"{what}, {size_label(size, 'bytes')}", "time, library / peer", target, t, t <= limit))

    for poly, fam, peer in (("0x18BB7", "CRC-16 T10-DIF", "crc16_t10dif"),
                            ("0x104C11DB7", "CRC-32 MPEG-2", "crc32_ieee")):
        for size in (256, 1024, 4096, 65536, 1 << 20):
            pair(f"qalsCRC_8u {poly} / ISA-L {peer}", f"{fam}/qalsCRC_8u/isal", size, 1.0,
                 0.9 if size in (256, 1024) else None)
        pair(f"qalsCRC_8u {poly} / ISA-L {peer}, from memory", f"{fam}/qalsCRC_8u/isal", 64 << 20, 1.0)
    for fam, fn in (("CRC24a", "qalsCRC24a_8u"), ("CRC16", "qalsCRC16_8u"), ("CRC24a", "qalsCRC24a_1u")):
        for size in (1024, 4096, 65536, 1 << 20):
            pair(f"{fn} / ISA-L crc16_t10dif", f"{fam}/{fn}/CRC-16 T10-DIF isal", size, 1.05)
    for size in (1024, 4096, 65536, 1 << 20):
        pair("qalsCRC_8u 0x15D6DCB with a record / 0x1864CFB built in",
             "CRC-24 FLEXRAY-A/qalsCRC_8u/CRC24a qalsCRC_8u", size, 1.10)
    for title, key in (("gCRC24A 8448 bits / qalsCRC24a_8u 1056 B",
                        "gCRC24A 8448 bits at offset 0 : qalsCRC24a_8u 1056 B"),):
        for _, face_title, _, _, r, _, _ in run.face:
            if face_title == key:
                rows.append((title, "time, face / member", "≤ 1.05", r, r <= 1.05))
    for fam, fn in (("CRC-16 T10-DIF", "qalsCRC_8u"), ("CRC-32 MPEG-2", "qalsCRC_8u"), ("CRC24a", "qalsCRC24a_8u")):
        for size in (4096, 65536, 1 << 20, 64 << 20):
            r = run.pairs.get((f"{fam}/{fn} x256/{fn} x128", size))
            if r is not None:
                rows.append((f"{fn} ({fam}) x256 / x128, {size_label(size, 'bytes')}", "speed, x256 / x128",
                             "≥ 1.30", r, r >= 1.3))
    for (key, cores), r in sorted(run.pair_threads.items()):
        if key == "CRC-16 T10-DIF/qalsCRC_8u/isal":
            rows.append((f"qalsCRC_8u 0x18BB7 / ISA-L crc16_t10dif, {cores} threads over 1 MiB each, paired",
                         "speed, library / peer", "≥ 1.00", r, r >= 1.0))
    for title, impl, start in (("qalsCRC_8u 0x18BB7", "CRC-16 T10-DIF/qalsCRC_8u", 128),
                               ("qalsCRC24a_8u", "CRC24a/qalsCRC24a_8u", 128)):
        w = worst_against_x128(run, impl, start)
        if w and w[1]:
            (same, n_same), (above, n) = w
            rows.append((f"{title}, every length from {start} to 4096 B: {widths.chosen or 'own width'} / x128 "
                         f"forced, at its worst length ({n} B)", "time, per length",
                         f"≤ {max(same, 1.0):.2f} (the largest below {start} B, at {n_same} B, where both run "
                         "the same code)", above, above <= max(same, 1.0)))
    return rows


def target_table(run, widths):
    rows = targets(run, widths)
    if not rows:
        return []
    out = ["### The speed targets of the wide folding passes", "",
           "Each target beside this run's figure, to three places so that a miss by less than 1 % shows: "
           "a time ratio (below 1: the first is faster) or a speed ratio (above 1: the first is faster), "
           "from the paired rounds, the dense curves or the table of all cores.", "",
           "| what | measure | target | measured | met |", "|:---|:---|:---|---:|:---:|"]
    for what, measure, target, value, met in rows:
        out.append(f"| {what} | {measure} | {target} | {value:.3f} | {'yes' if met else 'no'} |")
    return out + [""]


# The CRC models of qalcrc (bench/models.cpp): each model's peer functions as
# they are called, the dispatching one and the one ISA-L picks on a processor
# without VPCLMULQDQ (ISA-L 128).
ISAL_MODELS = {
    "CRC-32 ISO-HDLC": ("crc32_gzip_refl", "crc32_gzip_refl_by8_02"),
    "CRC-32 ISCSI": ("crc32_iscsi", "crc32_iscsi_01"),
    "CRC-64 XZ": ("crc64_ecma_refl", "crc64_ecma_refl_by8"),
    "CRC-64 WE": ("crc64_ecma_norm", "crc64_ecma_norm_by8"),
}
OTHER_PEERS = (("libdeflate", "libdeflate_crc32"), ("zlib", "zlib crc32"))
MODEL_SIZES = (16, 32, 64, 256, 1024, 4096, 65536, 1 << 20)
# The classes of the catalogue's rows: (title, widths, bound on x).
MODEL_CLASSES = (("8 to 64", range(8, 65), 0.9), ("1 to 7", range(1, 8), 0.8))
MODELS_INTRO = (
    "How qalcrc was called: the program links libqalcrc_bench.so, a shared library of the same objects as "
    "libqalcrc.so, linked the same way, with the unit of the width control built in a second time, exporting "
    "qalcrc's own cap on its folding width (its objects carry their own processor check and width word under "
    "the same internal names as qaleh4's, so they cannot share one library with them); every call goes "
    "through the PLT. Each model is made once by `qalCrcInitNamed` and every call is `qalCrcCompute`, as a "
    "user calls it. A forced width caps both libraries at once. Before anything is timed, both sides of every "
    "pair are checked against a bitwise model of the parametrised CRC at lengths from 1 to 70001 bytes, under "
    "the conditions they are timed under. Each figure is x, the second side's time over the first's (the "
    "peer's over qalCrcCompute's), the median of 101 alternating rounds: above 1, qalcrc is faster. A bound "
    "is checked to full precision: a size that misses it is named with its figure to three places (four "
    "where three would round to the bound).")


def model_title(fam):
    """A model's catalogue name from its name in a benchmark's: the first space was its first '/'."""
    return fam.replace(" ", "/", 1)


def model_row(run, kind, key, sizes, bound, strict=False):
    """The figure cells of one pair over `sizes`, and its met cell: 'yes', 'no' with each size that misses
    its bound, or '–' where `bound` is None.  `bound(size)` is the least x allowed at that size (`strict`:
    x must be above it)."""
    cells, misses, seen = [], [], False
    for size in sizes:
        r = run.models.get((kind, key, size))
        cells.append("–" if r is None else f"{r[0]:.2f}")
        least = bound(size) if bound and r else None
        if least is not None:
            seen = True
            if r[0] < least or (strict and r[0] == least):
                # Four places where three would round up to the bound.
                places = 3 if round(r[0], 3) < least else 4
                misses.append(f"{size_label(size, 'bytes')} {r[0]:.{places}f}")
    met = "–" if not seen else "yes" if not misses else "no: " + ", ".join(misses)
    return cells, met


def models_table(title, note, labels, sizes, lines):
    """A table of model pairs: `lines` are (label cells, figure cells, met cell) with the bound's line
    among them."""
    rows = [f"| {' | '.join(l)} | {' | '.join(c)} | {m} |" for l, c, m in lines]
    out = sized_table(title, note, labels, sizes, rows)
    out[4] = out[4] + " met |"
    out[5] = out[5] + ":---|"
    return out


def model_peer_tables(run, widths):
    """The models against ISA-L, and CRC-32/ISO-HDLC against libdeflate and zlib, at each width."""
    if not any(kind == "peer" for kind, _, _ in run.models):
        return []
    label = dict(widths.rows())

    def isal_bound(size):
        return 1 / 1.1 if size < 256 else 1.0

    isal = [(["bound", "", ""], [f"≥ {isal_bound(s):.2f}" for s in MODEL_SIZES], "")]
    for fam, (name, narrow) in ISAL_MODELS.items():
        for suffix in label:
            key = f"{fam}/qalCrcCompute{suffix}/isal"
            if any((("peer", key, s) in run.models) for s in MODEL_SIZES):
                cells, met = model_row(run, "peer", key, MODEL_SIZES, isal_bound if suffix == "" else None)
                isal.append(([model_title(fam), label[suffix], f"ISA-L {name}"], cells, met))
        for suffix in ("", " x128"):
            key = f"{fam}/qalCrcCompute{suffix}/isal 128"
            if any((("peer", key, s) in run.models) for s in MODEL_SIZES):
                cells, met = model_row(run, "peer", key, MODEL_SIZES, isal_bound)
                isal.append(([model_title(fam), label.get(suffix, suffix.strip()), f"ISA-L 128 {narrow}"], cells,
                             met))
    out = models_table(
        "CRC models against ISA-L (x: ISA-L's time over qalCrcCompute's; above 1: qalcrc is faster)",
        "ISA-L's dispatching functions pick their widest code (on a processor with AVX-512 and VPCLMULQDQ, "
        "512-bit folds); CRC-32/ISO-HDLC is crc32_gzip_refl from 0, CRC-32/ISCSI crc32_iscsi from all ones "
        "with its result inverted, CRC-64/XZ crc64_ecma_refl and CRC-64/WE crc64_ecma_norm from 0. **ISA-L "
        "128** is the code its dispatcher picks on a processor without VPCLMULQDQ (for CRC-32/ISCSI the crc32 "
        "instruction, for the others 128-bit folds), paired with the library's width capped at 128 bits "
        "(its 128-bit folds; for CRC-32/ISCSI its crc32 streams): both sides as on such a processor. The "
        "bound (time at most 1.1 of ISA-L's at 16, 32 and 64 B, at most 1.0 from 256 B) "
        "applies at the library's own width against the dispatching functions and at x128 against ISA-L 128; "
        "a narrower width forced against the dispatching functions is shown without one.",
        ["model", "width", "peer"], MODEL_SIZES, isal)
    sizes = tuple(s for s in MODEL_SIZES if s >= 64)
    other = [(["bound", "", ""], ["> 1.00"] * len(sizes), "")]
    for peer, name in OTHER_PEERS:
        for suffix in label:
            key = f"CRC-32 ISO-HDLC/qalCrcCompute{suffix}/{peer}"
            if any((("peer", key, s) in run.models) for s in sizes):
                cells, met = model_row(run, "peer", key, sizes, (lambda s: 1.0) if suffix == "" else None, strict=True)
                other.append((["CRC-32/ISO-HDLC", label[suffix], name], cells, met))
    if len(other) > 1:
        out += models_table(
            "CRC-32/ISO-HDLC against libdeflate and zlib (x: the peer's time over qalCrcCompute's; above 1: "
            "qalcrc is faster)",
            "`libdeflate_crc32` and zlib's `crc32`, each from 0. The bound (faster at every size from 64 B) "
            "applies at the library's own width.", ["model", "width", "peer"], sizes, other)
    return out


def model_qals_table(run, widths):
    """A model through qalcrc.h against the same CRC through qalsCRC_8u, both libraries at each width."""
    keys = sorted({k for kind, k, _ in run.models if kind == "qals"})
    if not keys:
        return []
    label = dict(widths.rows())
    sizes = tuple(s for s in MODEL_SIZES if s >= 256)
    lines = [(["bound", ""], [f"≥ {1 / 1.05:.3f}"] * len(sizes), "")]
    for fam in sorted({k.split("/")[0] for k in keys}):
        for suffix in label:
            key = f"{fam}/qalCrcCompute{suffix}/qalsCRC_8u{suffix}"
            if key in keys:
                cells, met = model_row(run, "qals", key, sizes, lambda s: 1 / 1.05)
                lines.append(([model_title(fam), label[suffix]], cells, met))
    return models_table(
        "A model through qalcrc.h against the same CRC through qalsCRC_8u (x: qalsCRC_8u's time over "
        "qalCrcCompute's; above 1: qalcrc is faster)",
        "Models without reflection or final xor, whose CRC is the register that qalsCRC_8u returns for the "
        "model's polynomial (with its x^width term) and init; both libraries at the same width, the forced "
        "ones too. The bound: qalCrcCompute's time at most 1.05 of qalsCRC_8u's, from 256 B.",
        ["model", "width"], sizes, lines)


def model_catalogue_tables(run):
    """Every catalogue model against CRC-32/ISO-HDLC: the minimum of each class of widths against its
    bound, the worst few, and CRC-32/ISO-HDLC against itself."""
    rows = {}  # model -> (width, {size: (x, library ns, peer ns)})
    for (kind, key, size), (r, lib_ns, peer_ns, width) in run.models.items():
        if kind == "catalogue":
            entry = rows.setdefault(key.split("/")[0], (width, {}))
            entry[1][size] = (r, lib_ns, peer_ns)
    if not rows:
        return []
    sizes = sorted({s for _, fig in rows.values() for s in fig})
    self_fam = "CRC-32 ISO-HDLC"
    out = ["### Every model of the catalogue against CRC-32/ISO-HDLC (x: CRC-32/ISO-HDLC's time over the "
           "model's, the model's speed over CRC-32/ISO-HDLC's; above 1: the model is faster)", "",
           "Each model paired with CRC-32/ISO-HDLC, both through qalCrcCompute at the library's own width, at "
           + " and ".join(size_label(s, "bytes") for s in sizes) + ". The bound: at least 0.9 of "
           "CRC-32/ISO-HDLC's speed for widths 8 to 64, at least 0.8 for widths 1 to 7.", "",
           "| widths | models | bound | lowest x (model, size) | models below the bound |",
           "|:---|---:|---:|:---|:---|"]
    worst = []
    for title, span, bound in MODEL_CLASSES:
        members = {f: v for f, v in rows.items() if v[0] in span and f != self_fam}
        if not members:
            continue
        low = {f: min((fig[s][0], s) for s in fig) for f, (_, fig) in members.items()}
        lowest = min(low, key=lambda f: low[f])
        below = sorted((f for f in low if low[f][0] < bound), key=lambda f: low[f])
        below_text = ", ".join(f"{model_title(f)} ({low[f][0]:.3f}, {size_label(low[f][1], 'bytes')})"
                               for f in below) or "none"
        out.append(f"| {title} | {len(members)} | ≥ {bound:.2f} | {low[lowest][0]:.3f} ({model_title(lowest)}, "
                   f"{size_label(low[lowest][1], 'bytes')}) | {below_text} |")
        worst += [(f, members[f], bound) for f in sorted(low, key=lambda f: low[f])[:8 if bound == 0.9 else 5]]
    out += ["", "The lowest of each class, by its lower figure:", "",
            "| model | width | " + " | ".join(size_label(s, "bytes") for s in sizes) + " | bound |",
            "|:---|---:|" + "---:|" * len(sizes) + "---:|"]
    for f, (width, fig), bound in worst:
        cells = [f"{fig[s][0]:.3f}" if s in fig else "–" for s in sizes]
        out.append(f"| {model_title(f)} | {width} | " + " | ".join(cells) + f" | ≥ {bound:.2f} |")
    out.append("")
    if self_fam in rows:
        fig = rows[self_fam][1]
        speeds = []
        for s in sizes:
            ns = sorted(v[1][s][2] for v in rows.values() if s in v[1])
            speeds.append(f"{s / ns[len(ns) // 2]:.1f} GB/s at {size_label(s, 'bytes')}")
        out += ["CRC-32/ISO-HDLC paired with itself, the noise of the rounds: x " +
                ", ".join(f"{fig[s][0]:.3f} at {size_label(s, 'bytes')}" for s in sizes if s in fig) +
                ". Its speed in these pairs (the median of its side): " + ", ".join(speeds) + ".", ""]
    return out


def model_tables(run, widths):
    """Every table of qalcrc's models, under their heading and how they were called."""
    tables = model_peer_tables(run, widths) + model_qals_table(run, widths) + model_catalogue_tables(run)
    if not tables:
        return []
    return ["### CRC models of qalcrc.h", "", MODELS_INTRO, ""] + tables


def single_calls(run):
    lines = []
    gen = run.get("GenCRCOptPoly/qalsGenCRCOptPoly_8u", 0)
    if gen:
        lines += [f"`qalsGenCRCOptPoly_8u`, one record: {gen[0]:.0f} ns per call.", ""]
    return lines


# The curves of the power-of-two panel: (title, implementation, unit, the
# library's own, colour).
CURVES = [
    ("qalsCRC24a\\_8u", "CRC24a/qalsCRC24a_8u", "bytes", True, "#9467bd"),
    ("qalsCRC24c\\_1u", "CRC24c/qalsCRC24c_1u", "bits", True, "#17becf"),
    ("qalsCRC\\_8u 0x18BB7", "CRC-16 T10-DIF/qalsCRC_8u", "bytes", True, "#1f5fbf"),
    ("qalsCRC\\_8u 0x104C11DB7", "CRC-32 MPEG-2/qalsCRC_8u", "bytes", True, "#8c564b"),
    ("qalsCRC\\_8u with a record", "CRC-24 FLEXRAY-A/qalsCRC_8u", "bytes", True, "#2ca02c"),
    ("qalsCRC24a\\_8u, gate shut", "CRC24a/bitwise", "bytes", True, "#7f7f7f"),
    ("qalsCRC\\_8u without a record", "CRC-24 FLEXRAY-A/no record", "bytes", True, "#bcbd22"),
    ("ISA-L crc16\\_t10dif", "CRC-16 T10-DIF/isal", "bytes", False, "#d62728"),
    ("ISA-L 128 crc16\\_t10dif", "CRC-16 T10-DIF/isal 128", "bytes", False, "#ff7f0e"),
    ("Boost.CRC", "CRC24a/boost", "bytes", False, "#e377c2"),
    ("256-entry table", "CRC24a/table", "bytes", False, "#000000"),
]


def figure(run, path, machine):
    blocks, left = [], []
    for k, (title, impl, unit, own, colour) in enumerate(CURVES):
        if not run.has(impl):
            continue
        div = 8 if unit == "bits" else 1
        pts = [(s / div, run.get(impl, s)[1] / 1e9) for s in run.sizes(impl) if s % div == 0]
        blocks.append(f"$p{k} << EOD\n" + "\n".join(f"{x:g} {y:g}" for x, y in pts) + "\nEOD\n")
        style = ("lw 2 dt 1" if own else "lw 1.5 dt 2") + f" lc rgb '{colour}'"
        left.append(f"$p{k} using 1:2 with linespoints {style} pt {k + 1} title '{title}'")
    near, far = [], []
    for k, (title, impl, colour) in enumerate(DENSE):
        if impl not in run.dense:
            continue
        c = run.dense[impl]
        blocks.append(f"$d{k} << EOD\n" + "\n".join(f"{n} {c[n]:g}" for n in sorted(c)) + "\nEOD\n")
        style = ("lw 1.5 dt 1" if "isal" not in impl else "lw 1.5 dt 2") + f" lc rgb '{colour}'"
        near.append(f"$d{k} using 1:2 with lines {style} title '{title}'")
        far.append(f"$d{k} using 1:2 with lines {style} notitle")
    # The first dense panel's scale is set by the folding paths from 17
    # bytes on; the byte-stream functions' bitwise path below 17 bytes (7 ns
    # a byte, by design) runs off it, so that one slow length among fast ones
    # shows.
    top = max([t for i in run.dense.values() for n, t in i.items() if 17 <= n <= 512] or [1.0]) * 1.25
    where = f" ({machine})" if machine else ""
    panels = []
    if left:
        panels.append([
            "set title 'Throughput at power-of-two sizes (solid: this library; dashed: peers)'",
            "set logscale xy 2",
            "set xlabel 'message size (bytes)'",
            "set ylabel 'GB/s (10^9 bytes per second)'",
            "set xtics (1,8,64,512,'4K' 4096,'32K' 32768,'256K' 262144,'2M' 2097152,'16M' 16777216,'64M' 67108864)",
            "plot " + ", \\\n     ".join(left),
            "unset logscale",
        ])
    if near:
        panels.append([
            "set title 'Time per call, 1 to 512 bytes (the bitwise path below 17 bytes runs off the scale)'",
            "set xlabel 'message length (bytes)'",
            "set ylabel 'ns per call'",
            "set xrange [0:513]",
            f"set yrange [0:{top:.0f}]",
            "set xtics 0,32,512",
            "plot " + ", \\\n     ".join(near),
        ])
        panels.append([
            "set title 'Time per call from 256 bytes, where the 512-bit pass takes four registers, to 4 KiB'",
            "set xlabel 'message length (bytes)'",
            "set ylabel 'ns per call'",
            "set xrange [240:4112]",
            "set yrange [0:*]",
            "set xtics 256,256,4096",
            "plot " + ", \\\n     ".join(far),
        ])
    if not panels:
        return
    script = "\n".join([
        f"set terminal pngcairo size {800 * len(panels)},860 font 'sans,10'",
        f"set output '{path}'",
        *blocks,
        f"set multiplot layout 1,{len(panels)} title 'Single-thread CRC speed, one call after another{where}' "
        "font 'sans,13'",
        "set grid",
        "set key outside below maxrows 5 font 'sans,9'",
        *[line for panel in panels for line in panel],
        "unset multiplot",
    ])
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


NOTES = [
    "How the library was called: the benchmark program links libqaleh4_bench.so, a shared library of the "
    "same objects as libqaleh4.so, linked the same way, with one more unit that exports the library's "
    "internal cap on the folding width, so that a narrower width can be forced in the same process. Every "
    "call goes through the PLT as from a program linked with libqaleh4.so. Its core library is the test "
    "double, whose gate answers as the real one does (one load and a test); the gate-shut rows set its "
    "answer to 0.",
    "",
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("results")
    ap.add_argument("--machine", default="")
    ap.add_argument("--command", default="", help="the command that made the results, for the report")
    ap.add_argument("--table")
    ap.add_argument("--figure")
    a = ap.parse_args()
    run = Run(a.results)
    widths = Widths(run)
    out = []
    if a.machine:
        out += [f"Machine: {a.machine}.", ""]
    if a.command:
        out += [f"Made by: `{a.command}`.", ""]
    out += widths.lines()
    out += NOTES
    out += TERMS
    out += target_table(run, widths)
    out += width_tables(run, widths)
    for title, unit, cols in sections(run):
        out += split_table(run, title, unit, cols)
    out += catalogue_tables(run)
    out += face_tables(run)
    out += dense_table(run)
    out += pair_table(run)
    out += thread_table(run, widths.chosen)
    out += model_tables(run, widths)
    out += single_calls(run)
    text = "\n".join(out)
    print(text)
    if a.table:
        with open(a.table, "w") as f:
            f.write(text + "\n")
    if a.figure:
        figure(run, a.figure, a.machine)


if __name__ == "__main__":
    sys.exit(main())
