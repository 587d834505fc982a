#!/usr/bin/env python3
"""Fails naming every circle between the program's source files.

A file depends on another when it includes the other's header or its object file uses a
symbol the other's object file defines (read with nm). A header and the .cpp of the same
name are one file. A circle is a set of more than one file that all reach each other;
the floors already keep includes from climbing, so this catches the calls that go back
and forth inside a floor (or up through a plain function instead of a hook).

usage: file_circles.py NM SOURCE_ROOT LIBRARY_OR_OBJECT...
The libraries are the floors' archives (libquillow_<floor>.a); an object is named by its
path under the build's CMakeFiles/<target>.dir/.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
# nm -P: "archive[member]: name type value size" or "object: name type ..."
NM_LINE = re.compile(r"^(?P<file>.*?)(?:\[(?P<member>[^\]]+)\])?: (?P<name>\S+) (?P<type>\S)")
# Global definitions that only one object can hold; weak ones (inline functions,
# templates, vtables) are emitted by every user of a header and are reached by its
# include instead.
STRONG = set("TDBRCGS")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def product_sources(root):
    src = root / "src"
    return sorted(
        p.relative_to(root).as_posix()
        for p in src.rglob("*")
        if p.suffix in (".cpp", ".h") and p.relative_to(src).parts[0] != "testing"
    )


def unit(path):
    return path.rsplit(".", 1)[0]


def source_of(file, member, root):
    """The source file under root that an nm line's object was compiled from."""
    if member:
        floor = re.fullmatch(r"libquillow_(\w+)\.a", Path(file).name)
        if not floor:
            fail(f"{file} is not a floor's library (libquillow_<floor>.a)")
        source = f"src/{floor.group(1)}/{member.removesuffix('.o')}"
    else:
        source = os.path.normpath(file.split(".dir/", 1)[-1]).removesuffix(".o")
    if not (root / source).is_file() or source.startswith("src/testing/"):
        fail(f"{file}{f'[{member}]' if member else ''} is not the object of a program source")
    return source


def read_symbols(nm, objects, root):
    """What each object defines and uses, and the files whose objects were read."""
    defined, used, seen = {}, {}, set()
    for obj in objects:
        run = subprocess.run([nm, "-A", "-P", obj], capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"{nm} -A -P {obj} did not list the symbols:\n{run.stderr}")
        for line in run.stdout.splitlines():
            m = NM_LINE.match(line)
            if not m:
                continue
            source, name, kind = source_of(m["file"], m["member"], root), m["name"], m["type"]
            seen.add(source)
            if kind == "U":
                used.setdefault(unit(source), set()).add(name)
            elif kind in STRONG:
                defined.setdefault(name, set()).add(unit(source))
    return defined, used, seen


def include_edges(root, sources):
    units = {unit(s) for s in sources}
    edges = {}
    for source in sources:
        for target in INCLUDE.findall((root / source).read_text(encoding="utf-8")):
            to = unit(f"src/{target}")
            if to in units and to != unit(source):
                edges.setdefault((unit(source), to), f"{source} includes {target}")
    return edges


def call_edges(defined, used):
    """Each edge with the first symbol (mangled) that makes it."""
    edges = {}
    for frm, names in used.items():
        for name in sorted(names):
            for to in defined.get(name, ()):
                if to != frm:
                    edges.setdefault((frm, to), name)
    return edges


def circles(nodes, edges):
    """Tarjan's strongly connected components of more than one node."""
    after = {n: [] for n in nodes}
    for frm, to in edges:
        after[frm].append(to)
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(after[start]))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, nexts = work[-1]
            step = next(nexts, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(after[step])))
                elif step in on_stack:
                    low[node] = min(low[node], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def demangled(names):
    filt = shutil.which("c++filt")
    if filt and names:
        run = subprocess.run([filt], input="\n".join(names), capture_output=True, text=True)
        if run.returncode == 0:
            return dict(zip(names, run.stdout.splitlines()))
    return {n: n for n in names}


def main():
    if len(sys.argv) < 4:
        fail("usage: file_circles.py NM SOURCE_ROOT LIBRARY_OR_OBJECT...")
    nm, root, objects = sys.argv[1], Path(sys.argv[2]), sys.argv[3:]
    if not shutil.which(nm):
        fail(f"{nm} not found: install binutils")
    sources = product_sources(root)
    defined, used, seen = read_symbols(nm, objects, root)
    missing = [s for s in sources if s.endswith(".cpp") and s not in seen]
    if missing:
        fail(f"no object read for {', '.join(missing)}: pass every floor's library")
    includes = include_edges(root, sources)
    calls = call_edges(defined, used)
    found = circles({unit(s) for s in sources}, includes.keys() | calls.keys())
    if not found:
        print(f"file circles: none among {len(sources)} files ({len(seen)} objects read)")
        return
    names = demangled(sorted(set(calls.values())))
    for component in found:
        print(f"FAIL: these files depend on each other: {', '.join(component)}", file=sys.stderr)
        for frm, to in sorted(includes.keys() | calls.keys()):
            if frm not in component or to not in component:
                continue
            why = [includes[(frm, to)]] if (frm, to) in includes else []
            if (frm, to) in calls:
                why.append(f"{frm} uses {names[calls[(frm, to)]]}")
            print(f"  {frm} -> {to}: {'; '.join(why)}", file=sys.stderr)
    sys.exit(1)


if __name__ == "__main__":
    main()
