#!/usr/bin/env python3
"""Finds game code that keeps a raw pointer to a scene object or component from one frame to the next.

Code outside the runtime holds objects and components across frames through registered reference fields
(the runtime clears them when their target dies) or through handles. This lists every data member of a
class in a game folder whose type is a pointer (or a list of pointers) to `object` or to a component type,
and that no registration names as a field. Exit status 1 when there is one.

    tools/check_pointer_fields.py
"""
import pathlib
import re
import subprocess
import sys

GAME_FOLDERS = ["app", "ads", "core", "games", "reference", "scores", "shell", "ui"]

root = pathlib.Path(__file__).resolve().parent.parent
files = subprocess.check_output(["git", "ls-files", "*.h", "*.cpp"], cwd=root, text=True).split()
text = {f: (root / f).read_text() for f in files}

# Every component type: classes that derive from `component`, directly or through another component type
# (templates such as lanjut_soal<G> included).
bases = {}
for source in text.values():
    for name, base in re.findall(r"class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+)", source):
        bases[name] = base
components = {"component"}
while True:
    grown = {n for n, b in bases.items() if b in components} - components
    if not grown:
        break
    components |= grown
held = components | {"object"}

member = re.compile(
    r"^\s+(?:const\s+)?(?:std::vector<\s*(?:const\s+)?(\w+)\s*\*\s*>|(\w+)\s*\*)\s*(\w+)\s*(?:=\s*nullptr\s*|\{\s*\})?;",
    re.M)
registered = set(re.findall(r'\.field\(\s*"\w+"\s*,\s*&[\w:<>]+::(\w+)', "\n".join(text.values())))

found = []
for f in files:
    if f.split("/")[0] not in GAME_FOLDERS or not f.endswith(".h"):
        continue
    for m in member.finditer(text[f]):
        kind = m.group(1) or m.group(2)
        if kind in held and m.group(3) not in registered:
            line = text[f].count("\n", 0, m.start(3)) + 1
            found.append(f"{f}:{line}: {kind}* {m.group(3)} is held across frames but is no registered field")

print("\n".join(found) if found else f"no raw object or component pointer held across frames "
      f"({len(components)} component types known)")
sys.exit(1 if found else 0)
