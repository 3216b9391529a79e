#!/usr/bin/env python3
"""Turns the JSON of one benchmark run into tables and a figure.

    report.py RESULTS.json [--machine TEXT] [--table FILE] [--figure FILE.png]

Prints Markdown tables: ns per call up to 256 bytes, GB/s (10^9 bytes per
second) from 1 KiB on, and beside each pair the speed of the library's
function divided by that of its peer (above 1: the library is faster).
--table also writes them to FILE; --figure draws throughput against size with
gnuplot.
"""
import argparse
import json
import re
import subprocess
import sys

NS_BELOW = 1024  # bytes: smaller sizes are shown as ns per call


class Run:
    """The benchmarks of one run, by family/implementation and size."""

    def __init__(self, path):
        with open(path) as f:
            doc = json.load(f)
        self.context = doc.get("context", {})
        self.single = {}   # (family/impl, size) -> (ns per call, bytes per second)
        self.threads = {}  # (family/impl, threads) -> bytes per second, all threads together
        self.pairs = {}    # (family/lib/peer, size) -> median ratio of the alternating rounds
        for b in doc["benchmarks"]:
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            name = b["name"]
            m = re.match(r"pair/(.+)/(\d+)/iterations:\d+", name)
            if m:
                self.pairs[(m.group(1), int(m.group(2)))] = b["ratio"]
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


def size_label(n, unit):
    if unit == "bits":
        return f"{n} bits"
    for shift, suffix in ((20, "MiB"), (10, "KiB")):
        if n >= 1 << shift and n % (1 << shift) == 0:
            return f"{n >> shift} {suffix}"
    return f"{n} B"


def value(cell, nbytes):
    if cell is None:
        return "–"
    ns, bps = cell
    return f"{ns:.1f} ns" if nbytes < NS_BELOW else f"{bps / 1e9:.2f}"


def ratio(lib, peer):
    if lib is None or peer is None:
        return "–"
    return f"{peer[0] / lib[0]:.2f}"


# A section is a table over the sizes of its first column.  A column is
# (title, implementation) or (title, library implementation, peer
# implementation, peer size divisor) for a ratio; the divisor maps a row's size
# onto the peer's (8 for a bit-stream function against its byte-stream twin).
SECTIONS = [
    ("Generic CRC against ISA-L", "bytes", [
        ("qalsCRC_8u 0x18BB7", "T10-DIF/qalsCRC_8u"),
        ("ISA-L crc16_t10dif", "T10-DIF/isal"),
        ("x", "T10-DIF/qalsCRC_8u", "T10-DIF/isal", 1),
        ("qalsCRC_8u 0x104C11DB7", "CRC32/qalsCRC_8u"),
        ("ISA-L crc32_ieee", "CRC32/isal"),
        ("x", "CRC32/qalsCRC_8u", "CRC32/isal", 1),
    ]),
    ("Standard byte-stream CRCs against the generic CRC of the same polynomial", "bytes", [
        ("qalsCRC16_8u", "CRC16/qalsCRC16_8u"),
        ("x", "CRC16/qalsCRC16_8u", "CRC16/qalsCRC_8u", 1),
        ("qalsCRC24a_8u", "CRC24a/qalsCRC24a_8u"),
        ("x", "CRC24a/qalsCRC24a_8u", "CRC24a/qalsCRC_8u", 1),
        ("qalsCRC24b_8u", "CRC24b/qalsCRC24b_8u"),
        ("x", "CRC24b/qalsCRC24b_8u", "CRC24b/qalsCRC_8u", 1),
        ("qalsCRC24c_8u", "CRC24c/qalsCRC24c_8u"),
        ("x", "CRC24c/qalsCRC24c_8u", "CRC24c/qalsCRC_8u", 1),
        ("qalsCRC_8u 0x11021", "CRC16-CCITT/qalsCRC_8u"),
    ]),
    ("24-bit CRCs against table-driven and bitwise code", "bytes", [
        ("qalsCRC24a_8u", "CRC24a/qalsCRC24a_8u"),
        ("Boost.CRC", "CRC24a/boost"),
        ("x", "CRC24a/qalsCRC24a_8u", "CRC24a/boost", 1),
        ("256-entry table", "CRC24a/table"),
        ("x", "CRC24a/qalsCRC24a_8u", "CRC24a/table", 1),
        ("gate shut", "CRC24a/bitwise"),
        ("x", "CRC24a/qalsCRC24a_8u", "CRC24a/bitwise", 1),
        ("qalsCRC_8u 0x15D6DCB, record", "FlexRay/qalsCRC_8u"),
        ("Boost.CRC", "FlexRay/boost"),
        ("x", "FlexRay/qalsCRC_8u", "FlexRay/boost", 1),
        ("no record", "FlexRay/no record"),
        ("x", "FlexRay/qalsCRC_8u", "FlexRay/no record", 1),
    ]),
    ("Bit-stream CRCs (ratio: against the byte-stream function over the same bytes)", "bits", [
        ("qalsCRC16_1u", "CRC16/qalsCRC16_1u"),
        ("qalsCRC24a_1u", "CRC24a/qalsCRC24a_1u"),
        ("qalsCRC24b_1u", "CRC24b/qalsCRC24b_1u"),
        ("qalsCRC24c_1u", "CRC24c/qalsCRC24c_1u"),
        ("x", "CRC24c/qalsCRC24c_1u", "CRC24c/qalsCRC24c_8u", 8),
        ("gate shut", "CRC24c/bitwise 1u"),
        ("x", "CRC24c/qalsCRC24c_1u", "CRC24c/bitwise 1u", 1),
    ]),
]

# The curves of the figure: (title, implementation, unit, the library's own).
CURVES = [
    ("qalsCRC24a\\_8u", "CRC24a/qalsCRC24a_8u", "bytes", True),
    ("qalsCRC24c\\_1u", "CRC24c/qalsCRC24c_1u", "bits", True),
    ("qalsCRC\\_8u 0x18BB7", "T10-DIF/qalsCRC_8u", "bytes", True),
    ("qalsCRC\\_8u 0x104C11DB7", "CRC32/qalsCRC_8u", "bytes", True),
    ("qalsCRC\\_8u with a record", "FlexRay/qalsCRC_8u", "bytes", True),
    ("qalsCRC24a\\_8u, gate shut", "CRC24a/bitwise", "bytes", True),
    ("qalsCRC\\_8u without a record", "FlexRay/no record", "bytes", True),
    ("ISA-L crc16\\_t10dif", "T10-DIF/isal", "bytes", False),
    ("ISA-L crc32\\_ieee", "CRC32/isal", "bytes", False),
    ("Boost.CRC", "CRC24a/boost", "bytes", False),
    ("256-entry table", "CRC24a/table", "bytes", False),
]


def table(run, title, unit, cols):
    cols = [c for c in cols if all(run.has(i) for i in c[1:3] if isinstance(i, str))]
    if not cols:
        return []
    div = 8 if unit == "bits" else 1
    sizes = sorted({s for c in cols for s in run.sizes(c[1])})
    lines = [f"### {title}", "", "| size | " + " | ".join(c[0] for c in cols) + " |",
             "|---:|" + "---:|" * len(cols)]
    for s in sizes:
        cells = []
        for c in cols:
            if len(c) == 2:
                cells.append(value(run.get(c[1], s), s // div))
            else:
                peer_size = s // c[3] if s % c[3] == 0 else None
                cells.append(ratio(run.get(c[1], s), run.get(c[2], peer_size)))
        lines.append(f"| {size_label(s, unit)} | " + " | ".join(cells) + " |")
    return lines + [""]


def pair_table(run):
    pairs = sorted({p for (p, _) in run.pairs}, key=lambda p: (not p.endswith("/isal"), p))
    if not pairs:
        return []
    sizes = sorted({s for (_, s) in run.pairs})
    lines = ["### Paired: each library function against its peer in alternating batches", "",
             "Both run in one benchmark, 101 rounds of about 20 us of calls each, taking turns at going "
             "first; the figure is the median of the rounds' ratios (the peer's time over the library's, "
             "above 1: the library is faster). Both meet the same state of the machine, so this ratio "
             "is steadier than one formed from two separate benchmarks.", "",
             "| size | " + " | ".join(f"{p.split('/')[1]} / {p.split('/')[2]} ({p.split('/')[0]})" for p in pairs) + " |",
             "|---:|" + "---:|" * len(pairs)]
    for s in sizes:
        cells = [f"{run.pairs[(p, s)]:.2f}" if (p, s) in run.pairs else "–" for p in pairs]
        lines.append(f"| {size_label(s, 'bytes')} | " + " | ".join(cells) + " |")
    return lines + [""]


def thread_table(run):
    impls = sorted({i for (i, _) in run.threads})
    if not impls:
        return []
    counts = sorted({t for (_, t) in run.threads})
    lines = ["### All cores at once, each thread over its own 1 MiB buffer (GB/s in total)", "",
             "| threads | " + " | ".join(f"{i.split('/')[-1]} ({i.split('/')[0]}) | scaling" for i in impls) + " |",
             "|---:|" + "---:|---:|" * len(impls)]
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


def figure(run, path, machine):
    blocks, plots = [], []
    for k, (title, impl, unit, own) in enumerate(CURVES):
        if not run.has(impl):
            continue
        div = 8 if unit == "bits" else 1
        pts = [(s / div, run.get(impl, s)[1] / 1e9) for s in run.sizes(impl) if s % div == 0]
        blocks.append(f"$d{k} << EOD\n" + "\n".join(f"{x:g} {y:g}" for x, y in pts) + "\nEOD\n")
        style = "lw 2 dt 1" if own else "lw 1.5 dt 2"
        plots.append(f"$d{k} using 1:2 with linespoints {style} pt {k + 1} title '{title}'")
    script = "\n".join([
        "set terminal pngcairo size 1100,700 font 'sans,10'",
        f"set output '{path}'",
        f"set title 'CRC throughput against message size ({machine})'",
        "set logscale xy 2",
        "set xlabel 'message size (bytes)'",
        "set ylabel 'GB/s (10^9 bytes per second)'",
        "set format x '%.0s%cB'",
        "set xtics (1,8,64,512,'4K' 4096,'32K' 32768,'256K' 262144,'2M' 2097152,'16M' 16777216,'64M' 67108864)",
        "set grid",
        "set key outside right top title 'solid: this library; dashed: peers'",
        *blocks,
        "plot " + ", \\\n     ".join(plots),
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
    out += [f"Times below 1 KiB are ns per call; from 1 KiB on, GB/s (10^9 bytes per second). "
            "An x column is the speed of the library's function divided by that of the peer on its left "
            "(above 1: the library is faster).", ""]
    for title, unit, cols in SECTIONS:
        out += table(run, title, unit, cols)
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
