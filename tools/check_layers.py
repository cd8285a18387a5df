#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The layer order is the one CONVENTIONS.md states in its ```layers block, so
the document and the check cannot drift apart. Each line of that block is
one layer, lowest first; folders named on the same line are peers and may
not include each other. A folder may always include its own headers.

Also checked: only host/platform includes the system's own headers (SDL2,
POSIX, the dynamic loader, the unwinder and the debug-information reader), and shared code includes nothing of either
deliverable, except what a ZOK_MODULE_BUILD block needs of the module's
persistence layer.

Usage: tools/check_layers.py [repository root]
"""
import os
import re
import subprocess
import sys

SYSTEM_HEADER = re.compile(
    r"#\s*include\s*<(SDL|unistd\.h|dlfcn\.h|sys/|fcntl\.h|signal\.h|pthread\.h|dirent\.h|"
    r"poll\.h|link\.h|elf\.h|execinfo\.h|ucontext\.h|setjmp\.h|spawn\.h|termios\.h|X11/|"
    r"elfutils/|libunwind|dwarf\.h|libelf\.h|gelf\.h)")
LOCAL_INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')
CONDITIONAL_START = re.compile(r"#\s*(if|ifdef|ifndef)\b(.*)")
CONDITIONAL_END = re.compile(r"#\s*endif\b")
PLATFORM = "host/platform"
# What a module-only block of shared code may use.
SHARED_MODULE_ALLOWANCE = "module/persistence"


def read_layers(root):
    text = open(os.path.join(root, "CONVENTIONS.md"), encoding="utf-8").read()
    block = re.search(r"```layers\n(.*?)```", text, re.S)
    if not block:
        sys.exit("CONVENTIONS.md has no ```layers block")
    rank = {}
    for number, line in enumerate(block.group(1).splitlines()):
        line = line.split("#", 1)[0].strip()
        for folder in line.split():
            rank[folder] = number
    return rank


def deliverable(folder):
    return folder.split("/", 1)[0]


def includes_with_conditions(path):
    """Yields (line number, included path, inside a ZOK_MODULE_BUILD block)."""
    stack = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        start = CONDITIONAL_START.match(line.strip())
        if start:
            stack.append("ZOK_MODULE_BUILD" in start.group(2))
            continue
        if CONDITIONAL_END.match(line.strip()):
            if stack:
                stack.pop()
            continue
        found = LOCAL_INCLUDE.match(line.strip())
        if found:
            yield number, found.group(1), any(stack)
        elif SYSTEM_HEADER.match(line.strip()):
            yield number, "<system>", any(stack)


def problem(root, rank, path):
    folder = os.path.dirname(path)
    if folder not in rank:
        return [f"{path}: folder {folder} is in no layer; add it to the layers in CONVENTIONS.md"]
    found = []
    for number, target, module_only in includes_with_conditions(os.path.join(root, path)):
        where = f"{path}:{number}"
        if target == "<system>":
            if folder != PLATFORM:
                found.append(f"{where}: only {PLATFORM} includes the system's headers")
            continue
        target_folder = os.path.dirname(target)
        if not target_folder or target_folder == folder:
            continue
        if target_folder not in rank:
            found.append(f"{where}: includes {target}, whose folder is in no layer")
            continue
        if deliverable(folder) == "shared":
            allowed = deliverable(target_folder) == "shared" or (
                module_only and deliverable(target_folder) == "module"
                and rank[target_folder] <= rank.get(SHARED_MODULE_ALLOWANCE, -1))
            if not allowed:
                found.append(f"{where}: shared code includes {target} of one deliverable")
            continue
        if deliverable(target_folder) == "shared":
            continue
        if deliverable(target_folder) != deliverable(folder):
            found.append(f"{where}: includes {target} of the other deliverable")
        elif rank[target_folder] > rank[folder]:
            found.append(f"{where}: includes {target} of the higher layer {target_folder}")
        elif rank[target_folder] == rank[folder]:
            found.append(f"{where}: includes {target} of the peer {target_folder}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    rank = read_layers(root)
    listed = subprocess.run(["git", "-C", root, "ls-files", "host", "module", "shared"],
                            check=True, capture_output=True, text=True).stdout.split()
    sources = [p for p in listed if p.endswith((".h", ".cpp")) and os.path.exists(os.path.join(root, p))]
    found = [line for path in sources for line in problem(root, rank, path)]
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layer order of CONVENTIONS.md.")
        return 1
    print(f"Layer order kept by {len(sources)} files.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
