#!/usr/bin/env python3
"""Checks the one-way order of the source folders (docs/ARCHITECTURE.md).

Every folder has a rank; a file may include headers of its own folder or of a
folder of lower or equal rank, never of a higher one.  Within the base
library's folders no two modules (a .cpp/.h pair) may include each other in
a cycle, internal headers (*_intern.h, intern/) are included only from their
own folder, and only platform/os (platform/net for sockets) may use the operating
system's own headers.
Tests and test helpers are checked by floor: the platform's folders each
build a test binary of their own, the base library's folders one, the
deliverables above it theirs, so a test may include any folder of its own
floor and of the floors below, never one of a floor above (a test stands on
the floor of the highest code it needs).  They may use the operating
system's headers (to start and kill processes).  Benchmarks and fuzz
targets are exempt.

Usage: check_layout.py [ROOT]   (exit code 1 and one line per fault)
"""
import os
import re
import sys

# Lower ranks first.  Folders of one rank may include each other.
ORDER = [
    ("platform/os", 0),
    ("platform/lang", 1),
    ("platform/table", 2),
    ("platform/text", 2),
    ("platform/gui", 3),
    ("platform/net", 3),
    ("platform/pdf", 3),
    ("platform/odbc", 3),
    ("basics/function/helpers", 10),
    ("basics/function/ini", 11),
    ("basics/function/catalogue", 12),
    ("basics/function/records", 13),
    ("basics/function/indexrun", 14),
    ("basics/function/rights", 15),
    ("basics/function/dialogs", 16),
    ("basics/function", 17),  # later subsystems of the folder (52, 53)
    # The subsystems above the foundation; their order among themselves is
    # written down when they come.
    ("basics/masken", 20),
    # The form and mask folders among themselves: the form controller and
    # the classic mask records first, then what stands on them; the element
    # builders stand on the elements, never the other way round.
    ("basics/masken/forms", 20),
    ("basics/masken/menues", 20),
    ("basics/masken/elements", 21),
    ("basics/masken/browser", 21),
    ("basics/masken/service", 21),
    ("basics/masken/classic", 21),
    ("basics/masken/builders", 22),
    ("basics/masken/fields", 22),
    ("basics/masken/suchliste", 22),
    ("basics/masken/pflege", 22),
    ("basics/masken/layout", 23),
    ("basics/masken/paint", 23),
    ("basics/masken/emask", 23),
    ("basics/masken/knopfmenue", 23),
    ("basics/masken/designer", 24),
    ("basics/druck", 20),
    ("basics/listlabel", 20),
    ("basics/filial", 20),
    ("basics/shop", 20),
    ("basics", 30),  # the base library's programs (qxeval)
    ("qxfibu", 40),
    # The accounting's subsystems, one folder each, in their one-way order;
    # the shell (rank 40) reaches them by name only.
    ("qxfibu/common", 41),
    # The record transfer texts stand on the base library alone; the
    # period commitment reaches them by name.
    ("qxfibu/transfer", 41),
    # The monitor commands stand on the base library; the monitor object
    # and the accounting functions they run are reached by name.
    ("qxfibu/befehle", 41),
    ("qxfibu/stamm", 42),
    ("qxfibu/firma", 42),
    ("qxfibu/buchen", 43),
    ("qxfibu/bank", 43),
    ("qxfibu/perioden", 44),
    ("qxfibu/import", 45),
    ("qxfibu/storno", 45),
    ("qxfibu/zahlung", 45),
    ("qxfibu/listen", 46),
    # The open-item lists and dunning, the VAT return and the balance sheet
    # run in the report frame of the account reports; the frame knows none of them.
    ("qxfibu/mahnung", 47),
    ("qxfibu/ust", 47),
    ("qxfibu/bilanz", 47),
    ("qxfibu/kasse", 46),
    ("qxfibu/anlagen", 47),
    ("qxfibu/bwa", 46),
    ("qxfibu/kosten", 48),
    ("qxfibu/datev", 48),
    ("qxfibu/wawi", 48),
    ("qxfibu/export", 49),
    ("monitor", 40),
    ("connect", 40),
    ("lila15", 40),
]

# Headers of the operating system; only platform/os (and platform/net for
# its sockets) includes them.
SYSTEM_HEADERS = re.compile(
    r"^(unistd|fcntl|dlfcn|pwd|grp|dirent|netdb|termios|poll|signal|spawn|"
    r"sys/.*|netinet/.*|arpa/.*)\.h$")

# Files another change owns, each with the reason it is still allowed.
SYSTEM_HEADER_EXCEPTIONS: set[str] = set()

EXEMPT = re.compile(r"(_fuzz\.cpp|_bench\.cpp)$")
TEST = re.compile(r"(_test\.cpp|test_?util\.h)$")


def floor_of(rank):
    """The floor of a rank: a platform folder, the base library, a deliverable."""
    return rank if rank < 10 else 10 if rank < 40 else 40
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE = re.compile(r"\.(cpp|h)$")


def folder_of(path):
    """The ordered folder a repository path belongs to, or None."""
    best = None
    for folder, rank in ORDER:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, rank)
    return best


def sources(root):
    for top in ("platform", "basics", "qxfibu", "monitor", "connect", "lila15"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if SOURCE.search(f):
                    full = os.path.join(dirpath, f)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield n, m.group(1) == "<", m.group(2)


def module_of(path):
    """A module is the .cpp/.h pair of one stem in one folder."""
    return re.sub(r"\.(cpp|h)$", "", path)


def find_cycles(graph):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def check(root):
    faults = []
    graph = {}
    for path in sources(root):
        mine = folder_of(path)
        if mine is None or EXEMPT.search(path):
            continue
        test = bool(TEST.search(path))
        for line, system, inc in includes(root, path):
            where = f"{path}:{line}"
            if system:
                if (not test and SYSTEM_HEADERS.match(inc) and not path.startswith(("platform/os/", "platform/net/"))
                        and path not in SYSTEM_HEADER_EXCEPTIONS):
                    faults.append(f"{where}: <{inc}> is the operating system's; ask platform/os")
                continue
            theirs = folder_of(inc)
            if theirs is None:
                continue
            if (re.search(r"(_intern\.h$|/intern/)", inc)
                    and os.path.dirname(path) != os.path.dirname(inc).removesuffix("/intern")):
                faults.append(f"{where}: {inc} is internal to its folder")
            if test:
                if floor_of(theirs[1]) > floor_of(mine[1]):
                    faults.append(f"{where}: the test {path} of {mine[0]} (rank {mine[1]}) includes {inc} "
                                  f"of {theirs[0]} (rank {theirs[1]}), a floor above: move the test up")
                continue
            if theirs[1] > mine[1]:
                faults.append(f"{where}: {mine[0]} (rank {mine[1]}) includes {inc} "
                              f"of {theirs[0]} (rank {theirs[1]}), which is higher")
            if path.startswith("basics/function/") and inc.startswith("basics/function/"):
                a, b = module_of(path), module_of(inc)
                if a != b:
                    graph.setdefault(a, set()).add(b)
    for comp in find_cycles(graph):
        faults.append("modules include each other in a cycle: " + " -> ".join(comp))
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"check_layout: {len(faults)} fault(s); the order is in docs/ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
