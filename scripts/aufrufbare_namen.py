#!/usr/bin/env python3
"""Lists the functions and class methods that the interface sections of the
design documents name, for the subsystems the accounting program and the
base library have built (1-33, 38-41, 54-57).

    scripts/aufrufbare_namen.py DESIGN_DIR > names.tsv

DESIGN_DIR holds the design documents (*.md) in numbered sections
("# <word> N.M: title"; section N.M belongs to subsystem N, 0.N lists the
services of subsystem N that its neighbours use).  Each output line:
subsystem, section, kind (function or method), name (a method written
Class:Method), and for a function the classes its section names (a
section that tells one class lists its methods without the class: such
a name is a method of one of them where no function has it).  A name is taken from an "Interfaces" block where
  - a line or bullet starts with it in backticks in the form of a call
    (`Name(...)`, or `Name` followed by its arguments, an arrow or
    "returns"), or with a leading run of such names joined by commas,
    "and" or "/";
  - it is the first cell of a table whose first column holds functions,
    routines, methods, operations or callbacks.
Names that only stand in the running text (callers, callees, variables)
are not taken.  qxfibu/shell/aufrufbare_namen.txt, the list the
AufrufbareNamen tests check against the registry, was drawn from this
output.
"""
import glob
import os
import re
import sys

SUBSYSTEMS = set(range(1, 34)) | set(range(38, 42)) | set(range(54, 58))
IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
NAME = re.compile(rf"^(:?{IDENT})(?::({IDENT}))?")
TABLE_HEADS = ("function", "routine", "method", "operation", "binding function", "callback",
               "function name")
# What follows a bare `Name` in a bullet when it is a call: its arguments
# in parentheses (named in backticks, or none), an arrow, "arguments" or
# "returns".  A name followed by its kind in parentheses, "(text)" or
# "(public ...)", is a variable.
CALL_AFTER = re.compile(r"^\s*(\(`|\((no arguments|none)\)|→|->|,? ?(no )?arguments?\b|returns\b|raises\b)")


def name_of(tick, after, in_table):
    """The function or method a backticked text names, or None."""
    m = NAME.match(tick)
    if not m:
        return None
    rest = tick[m.end():]
    is_call = rest.startswith("(") or (rest == "" and (in_table or CALL_AFTER.match(after)))
    if m.group(2):
        return ("method", m.group(1) + ":" + m.group(2))
    if tick.startswith(":"):
        return None
    if not is_call and rest != "":
        return None
    if not is_call:
        return None
    return ("function", m.group(1))


def leading_ticks(text):
    """The backticked items at the start of text joined by , / and, each
    with the text after it."""
    out = []
    pos = 0
    while True:
        m = re.match(r"`([^`]+)`", text[pos:])
        if not m:
            break
        end = pos + m.end()
        out.append((m.group(1), text[end:]))
        sep = re.match(r"(,\s*|\s+and\s+|\s*/\s*|,\s+and\s+)(?=`)", text[end:])
        if not sep:
            break
        pos = end + sep.end()
    return out


CLASS_NAMED = re.compile(rf"`({IDENT})\(\):new|[Cc]lass(?:es)? `({IDENT})`|`({IDENT}):{IDENT}")


def parts(design_dir, classes):
    """Yields (part, (kind, name), line); classes gets, per part, the
    classes its text may name (`X():new`, class `X`, `X:member`, and the
    capitalised names in backticks of its purpose)."""
    part = None
    section = None
    table_ok = False
    for path in sorted(glob.glob(os.path.join(design_dir, "*.md"))):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                m = re.match(r"# \w+ (\d+)\.(\d+)", line)
                if m:
                    # N.M belongs to subsystem N; 0.N lists subsystem N's
                    # services that its neighbours use.
                    sub = int(m.group(2)) if m.group(1) == "0" else int(m.group(1))
                    part = (sub, m.group(1) + "." + m.group(2))
                    section = None
                    continue
                m = re.match(r"\*\*([A-Za-z ]+)\*\*\s*$", line)
                if m:
                    section = m.group(1)
                    continue
                if line.startswith("#"):
                    section = None
                    continue
                if part is None or part[0] not in SUBSYSTEMS:
                    continue
                named = [m.group(1) or m.group(2) or m.group(3) for m in CLASS_NAMED.finditer(line)]
                if section == "Purpose and setting":
                    # The part's subject: a name in backticks that is no call.
                    named += re.findall(rf"`([A-Z][A-Za-z0-9_]*)`", line)
                for c in named:
                    if c not in classes.setdefault(part, []):
                        classes[part].append(c)
                if section != "Interfaces":
                    continue
                if line.startswith("|"):
                    cells = [c.strip() for c in line.strip("|").split("|")]
                    if re.match(r"^-+$", cells[0]):
                        continue
                    if not cells[0].startswith("`"):
                        table_ok = cells[0].lower() in TABLE_HEADS
                        continue
                    if table_ok:
                        for tick, after in leading_ticks(cells[0]):
                            n = name_of(tick, after, True)
                            if n:
                                yield part, n, line
                    continue
                table_ok = False
                m = re.match(r"^(?:[-*] )?(`.*)", line)
                if m:
                    for tick, after in leading_ticks(m.group(1)):
                        n = name_of(tick, after, False)
                        if n:
                            yield part, n, line


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: aufrufbare_namen.py DESIGN_DIR")
    seen = set()
    show_lines = os.environ.get("QX_NAMEN_ZEILEN") == "1"
    classes = {}
    found = list(parts(sys.argv[1], classes))
    for (sub, part), (kind, name), line in found:
        key = name.upper()
        if key in seen:
            continue
        seen.add(key)
        # A function name may be a method of a class of its part (a part
        # that tells one class lists its methods without the class).
        owners = ",".join(classes.get((sub, part), [])) if kind == "function" else ""
        print(f"{sub}\t{part}\t{kind}\t{name}\t{owners}" + (f"\t{line[:150]}" if show_lines else ""))


if __name__ == "__main__":
    main()
