#!/usr/bin/env python3
"""Turns the output of one run of scripts/bench.sh into the README's tables of goals.

    scripts/bench-goals.py bench/last-run.txt              prints the tables
    scripts/bench-goals.py bench/last-run.txt --readme README.md
                                                           replaces them between the README's
                                                           "bench-goals" markers

Every figure comes from the one output given, so the README cannot mix runs. Each goal names the
rows it judges and how: a ratio to the row's floor, or milliseconds of the program alone.
"""
import re
import sys
from dataclasses import dataclass

ROW = re.compile(r"^(sqlite|postgres): (.+?)\s{2,}(\S+)\s+(\S+)\s+(\S+(?: MB)?)(?:\s+\(.*\))?\s*$")
LIST = re.compile(r"^list (\S+) \((\d+) rows\) (.+)$")
ENGINES = {"sqlite": "file", "postgres": "server"}


@dataclass
class Row:
    engine: str
    name: str
    program: float
    floor: float | None
    ratio: float | None


@dataclass
class Goal:
    title: str
    matches: object  # name -> bool
    limit: float
    by_ratio: bool = True  # else the program's milliseconds

    def value(self, row):
        return row.ratio if self.by_ratio else row.program

    def shown(self, v):
        return f"{v:.2f}×" if self.by_ratio else f"{v:.1f} ms"


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def read(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line.rstrip("\n"))
            if not m:
                continue
            program = number(m.group(3))
            if program is None:
                continue
            rows.append(Row(m.group(1), m.group(2).strip(), program, number(m.group(4)), number(m.group(5))))
    return rows


def list_part(name, *parts):
    m = LIST.match(name)
    return bool(m) and m.group(3) in parts


GOALS = [
    Goal("Rankings: opening and each re-sort ≤ 1.5× the ranking's best SQL",
         lambda n: n.startswith("ranking form of"), 1.5),
    Goal("First rows of every list on screen ≤ 50 ms from the click",
         lambda n: list_part(n, "first rows on screen, from the click"), 50, by_ratio=False),
    Goal("Count and footers of a list ≤ 1.5× their SQL",
         lambda n: list_part(n, "reload, count and footers"), 1.5),
    Goal("Account statistics for a day at 1,000,000 rentals ≤ 1.2× the same at 100,000",
         lambda n: n.startswith("account statistics form, a day at 1,000,000"), 1.2),
    Goal("Account statistics for a year ≤ 1.5× its best SQL",
         lambda n: n.startswith("account statistics form, a year"), 1.5),
    Goal("A jump (last page, page before last, middle page) ≤ 2× the keyset read",
         lambda n: list_part(n, "last page", "page before last", "middle page"), 2.0),
    Goal("Start-up to the login window mapped ≤ 1.2× a bare Qt window with the same Chinese line",
         lambda n: n.startswith("start-up to the login window (floor: bare Qt window with one line"), 1.2),
    Goal("Export of 100,000 × 20 ≤ 1.3× libxlsxwriter writing the same rows from CSV",
         lambda n: n.startswith("export 100000 rows") and "libxlsxwriter" in n, 1.3),
]


def judged(goal, rows):
    """The rows a goal judges, each with whether it is met; rows without a floor are left out."""
    out = []
    for r in rows:
        if not goal.matches(r.name):
            continue
        v = goal.value(r)
        if v is None or (goal.by_ratio and not r.floor):
            continue
        out.append((r, v, v <= goal.limit))
    return out


def short(name):
    m = LIST.match(name)
    return f"{m.group(1)} {m.group(3)}" if m else name


def summary(rows):
    lines = ["| goal | file | server |", "|---|---|---|"]
    for g in GOALS:
        cells = []
        for engine in ENGINES:
            j = judged(g, [r for r in rows if r.engine == engine])
            if not j:
                cells.append("not measured")
                continue
            met = sum(1 for _, _, ok in j if ok)
            worst = max(j, key=lambda t: t[1])
            verdict = "met" if met == len(j) else f"{len(j) - met} missed"
            cells.append(f"{verdict}: {met} of {len(j)}; worst {g.shown(worst[1])} ({short(worst[0].name)})")
        lines.append(f"| {g.title} | {cells[0]} | {cells[1]} |")
    return lines


def details(rows):
    """Every judged row except the lists', which the list table shows."""
    lines = ["| benchmark | program ms | floor ms | ratio | goal | |", "|---|---|---|---|---|---|"]
    for g in GOALS:
        for r, v, ok in judged(g, rows):
            if LIST.match(r.name):
                continue
            goal = f"≤ {g.limit:g}×" if g.by_ratio else f"≤ {g.limit:g} ms"
            floor = f"{r.floor:g}" if r.floor is not None else "-"
            ratio = f"{r.ratio:.2f}" if r.ratio is not None else "-"
            lines.append(f"| {r.engine}: {r.name} | {r.program:g} | {floor} | {ratio} | {goal} | {'met' if ok else 'missed'} |")
    return lines


def lists(rows):
    """One line per list: first rows (ms), count and footers (ratio), the worst jump (ratio)."""
    table = {}
    for r in rows:
        m = LIST.match(r.name)
        if not m:
            continue
        entry = table.setdefault(m.group(1), {"rows": {}, "parts": {}})
        entry["rows"][r.engine] = int(m.group(2))
        entry["parts"].setdefault(r.engine, {})[m.group(3)] = r
    lines = ["| list (rows) | file: first rows ms · count and footers ms (× SQL) · worst jump ms (× keyset) | server: the same |",
             "|---|---|---|"]

    def cell(parts):
        if not parts:
            return "-"
        first = parts.get("first rows on screen, from the click")
        footers = parts.get("reload, count and footers")
        jumps = [parts[p] for p in ("last page", "page before last", "middle page")
                 if p in parts and parts[p].ratio is not None and parts[p].floor]
        worst = max(jumps, key=lambda r: r.ratio) if jumps else None
        return " · ".join([
            f"{first.program:.1f}" if first else "-",
            f"{footers.program:g} ({footers.ratio:.2f}×)" if footers and footers.ratio is not None and footers.floor else "-",
            f"{worst.program:g} ({worst.ratio:.2f}×)" if worst else "-",
        ])

    for name, entry in table.items():
        counts = " / ".join(f"{n:,}" for n in dict.fromkeys(entry["rows"].values()))
        parts = entry["parts"]
        lines.append(f"| {name} ({counts}) | {cell(parts.get('sqlite'))} | {cell(parts.get('postgres'))} |")
    return lines


def others(rows):
    """The run's rows that no goal judges (counter operations, the operation log, the board, the
    booking page and the rest), as measured."""
    lines = ["| other rows of the same run | program ms | floor ms | ratio |", "|---|---|---|---|"]
    for r in rows:
        if LIST.match(r.name) or any(g.matches(r.name) for g in GOALS):
            continue
        floor = f"{r.floor:g}" if r.floor is not None else "-"
        ratio = f"{r.ratio:.2f}" if r.ratio is not None else "-"
        lines.append(f"| {r.engine}: {r.name} | {r.program:g} | {floor} | {ratio} |")
    return lines


LOAD = re.compile(r"^(sqlite|postgres): (\d+ clients for \d+ s): (.+?)\s*$")


def loads(path):
    """The booking page's load runs, as the benchmark tells them."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = LOAD.match(line.rstrip("\n"))
            if m:
                lines.append(f"| {ENGINES[m.group(1)]}: {m.group(2)} | {m.group(3)} |")
    return ["| booking page under load | result |", "|---|---|"] + lines if lines else []


def tables(rows, path):
    parts = summary(rows) + [""] + details(rows) + [""] + lists(rows) + [""] + others(rows)
    load = loads(path)
    if load:
        parts += [""] + load
    return "\n".join(parts) + "\n"


def main():
    args = sys.argv[1:]
    if not args or args[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if args else 2
    rows = read(args[0])
    if not rows:
        print(f"{args[0]}: no benchmark rows", file=sys.stderr)
        return 1
    text = tables(rows, args[0])
    if len(args) == 3 and args[1] == "--readme":
        readme = open(args[2], encoding="utf-8").read()
        begin, end = "<!-- bench-goals begin -->\n", "<!-- bench-goals end -->"
        if begin not in readme or end not in readme:
            print(f"{args[2]}: the bench-goals markers are missing", file=sys.stderr)
            return 1
        head, rest = readme.split(begin, 1)
        tail = rest.split(end, 1)[1]
        with open(args[2], "w", encoding="utf-8") as f:
            f.write(head + begin + text + end + tail)
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
