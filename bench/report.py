#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the JSON of one benchmark run into tables and a figure.

    report.py RESULTS.json [--machine TEXT] [--table FILE] [--figure FILE.png]

Prints Markdown tables, each either of ns per call (messages below 1 KiB) or
of GB/s (10^9 bytes per second, from 1 KiB on), with the terms they use
explained once at the top.  --table also writes them to FILE; --figure draws,
with gnuplot, throughput against power-of-two sizes beside ns per call at
every length from 1 to 300 bytes.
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
        self.pair_ns = {}  # (family/lib/peer, size) -> (lib ns, peer ns), medians
        self.face = []     # (title, first ns, second ns, ratio, target, at least), in run order
        for b in doc["benchmarks"]:
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            name = b["name"]
            m = re.match(r"pair/(.+)/(\d+)/iterations:\d+", name)
            if m:
                key = (m.group(1), int(m.group(2)))
                self.pairs[key] = b["ratio"]
                self.pair_ns[key] = (b["lib_ns"], b["peer_ns"])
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
    "AVX version that folds 128 bits per carry-less multiplication, the instruction set this "
    "library is built for.",
    "",
]


def table_head(title, first, cols):
    """The heading, the header row and the alignment row of a table whose
    first column is `first` and whose other columns, right-aligned, are
    `cols`."""
    return [f"### {title}", "", f"| {first} | " + " | ".join(cols) + " |", "|---:|" + "---:|" * len(cols)]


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


# The curves of the dense figure and table: (title, implementation).
DENSE = [
    ("qalsCRC\\_8u 0x18BB7, built in", "CRC-16 T10-DIF/qalsCRC_8u", "#1f5fbf"),
    ("qalsCRC\\_8u 0x15D6DCB, record", "CRC-24 FLEXRAY-A/qalsCRC_8u", "#2ca02c"),
    ("qalsCRC24a\\_8u", "CRC24a/qalsCRC24a_8u", "#9467bd"),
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


def dense_table(run):
    """Per curve: the lengths slower than both neighbours, and the steps."""
    curves = [(t.replace("\\", ""), i) for t, i, _ in DENSE if i in run.dense]
    if not curves:
        return []
    out = ["### Every length from 1 to 300 bytes: ns per call", "",
           "Three runs of 201 rounds, each round timing every length in turn with a batch of calls of at "
           "least 10 us; per length the fastest round counts. The figure draws the whole curve. A *dip* is a length slower than both its neighbours by more than 10 %; a *step* "
           "a rise of more than 15 % from one length to the next that the following lengths keep (the four "
           "largest).", "",
           "| implementation | 1 B | 16 B | 17 B | 64 B | 128 B | 256 B | 300 B | dips | steps |",
           "|:---|---:|---:|---:|---:|---:|---:|---:|:---|:---|"]
    for title, impl in curves:
        c = run.dense[impl]
        dips, steps = [], []
        for n in sorted(c):
            a, b = c.get(n - 1), c.get(n + 1)
            if a and b and c[n] > 1.10 * max(a, b):
                dips.append(f"{n} ({c[n]:.1f} ns)")
            nxt = [c[k] for k in range(n + 1, n + 4) if k in c]
            if a and c[n] > 1.15 * a and nxt and min(nxt) > 1.15 * a:
                steps.append((c[n] / a, n, a))
        # The four largest steps, in order of length.
        steps = [f"{n - 1}→{n} ({a:.1f}→{c[n]:.1f})" for _, n, a in sorted(sorted(steps)[-4:], key=lambda t: t[1])]
        cells = [f"{c[n]:.1f}" if n in c else "–" for n in (1, 16, 17, 64, 128, 256, 300)]
        out.append(f"| {title} | " + " | ".join(cells) + f" | {', '.join(dips) or 'none'} | "
                   f"{', '.join(steps) or 'none'} |")
    return out + [""]


def pair_table(run):
    pairs = sorted({p for (p, _) in run.pairs}, key=lambda p: ("/isal" not in p, p))
    if not pairs:
        return []
    sizes = sorted({s for (_, s) in run.pairs})
    lines = table_head("Paired: each library function against its peer (x, median of 101 alternating rounds)", "size",
                       [f"{p.split('/')[1]} / {p.split('/')[2]} ({p.split('/')[0]})" for p in pairs])
    for s in sizes:
        cells = [f"{run.pairs[(p, s)]:.2f}" if (p, s) in run.pairs else "–" for p in pairs]
        lines.append(f"| {size_label(s, 'bytes')} | " + " | ".join(cells) + " |")
    return lines + [""]


def thread_table(run):
    impls = sorted({i for (i, _) in run.threads})
    if not impls:
        return []
    counts = sorted({t for (_, t) in run.threads})
    lines = table_head("All cores at once, each thread over its own 1 MiB buffer (GB/s in total)", "threads",
                       [c for i in impls for c in (f"{i.split('/')[-1]} ({i.split('/')[0]})", "scaling")])
    for t in counts:
        cells = []
        for i in impls:
            bps, one = run.threads.get((i, t)), run.threads.get((i, 1))
            cells.append(f"{bps / 1e9:.1f}" if bps else "–")
            cells.append(f"{bps / one:.1f}" if bps and one else "–")
        lines.append(f"| {t} | " + " | ".join(cells) + " |")
    return lines + [""]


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
    blocks, left, right = [], [], []
    # The right panel's scale is set by the folding paths from 17 bytes on; the
    # byte-stream functions' bitwise path below 17 bytes (7 ns a byte, by
    # design) runs off it, so that one slow length among fast ones shows.
    top = max([t for i in run.dense.values() for n, t in i.items() if n >= 17] or [1.0]) * 1.25
    for k, (title, impl, unit, own, colour) in enumerate(CURVES):
        if not run.has(impl):
            continue
        div = 8 if unit == "bits" else 1
        pts = [(s / div, run.get(impl, s)[1] / 1e9) for s in run.sizes(impl) if s % div == 0]
        blocks.append(f"$p{k} << EOD\n" + "\n".join(f"{x:g} {y:g}" for x, y in pts) + "\nEOD\n")
        style = ("lw 2 dt 1" if own else "lw 1.5 dt 2") + f" lc rgb '{colour}'"
        left.append(f"$p{k} using 1:2 with linespoints {style} pt {k + 1} title '{title}'")
    for k, (title, impl, colour) in enumerate(DENSE):
        if impl not in run.dense:
            continue
        c = run.dense[impl]
        blocks.append(f"$d{k} << EOD\n" + "\n".join(f"{n} {c[n]:g}" for n in sorted(c)) + "\nEOD\n")
        style = ("lw 1.5 dt 1" if "isal" not in impl else "lw 1.5 dt 2") + f" lc rgb '{colour}'"
        right.append(f"$d{k} using 1:2 with lines {style} title '{title}'")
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
    if right:
        panels.append([
            "set title 'Time per call at every length from 1 to 300 bytes (the byte-stream bitwise path "
            "below 17 bytes runs off the scale)'",
            "set xlabel 'message length (bytes)'",
            "set ylabel 'ns per call'",
            "set xrange [0:301]",
            f"set yrange [0:{top:.0f}]",
            "set xtics 0,16,304",
            "plot " + ", \\\n     ".join(right),
        ])
    if not panels:
        return
    script = "\n".join([
        f"set terminal pngcairo size {800 * len(panels)},820 font 'sans,10'",
        f"set output '{path}'",
        *blocks,
        f"set multiplot layout 1,{len(panels)} title 'Single-thread CRC speed, one call after another{where}' "
        "font 'sans,13'",
        "set grid",
        "set key outside below maxrows 4 font 'sans,9'",
        *[line for panel in panels for line in panel],
        "unset multiplot",
    ])
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("results")
    ap.add_argument("--machine", default="")
    ap.add_argument("--table")
    ap.add_argument("--figure")
    a = ap.parse_args()
    run = Run(a.results)
    out = []
    if a.machine:
        out += [f"Machine: {a.machine}.", ""]
    out += TERMS
    for title, unit, cols in sections(run):
        out += split_table(run, title, unit, cols)
    out += catalogue_tables(run)
    out += face_tables(run)
    out += dense_table(run)
    out += pair_table(run)
    out += thread_table(run)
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
