#!/usr/bin/env python3
# Compiles, syntax only and without the precompiled header, every source that a build compiles only with one:
# the header is forced into each such source, so a source that uses a declaration without including its header
# builds there and fails for a compiler that precompiles nothing (g++ by default), or with VARNEL_PCH=OFF.
# Sources that some target compiles without the header already show that there.
#
#   scripts/includes_check.py BUILD [JOBS]
#
# Reads BUILD/compile_commands.json; prints each failing source with the compiler's message and exits 1.
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def without_pch(args):
    """The command with the precompiled header, its output and its code generation taken out."""
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") and \
                "cmake_pch" in args[i + 3]:
            i += 4
        elif a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            i += 2
        elif a == "-o" and i + 1 < len(args):
            i += 2
        elif a in ("-c", "-Winvalid-pch") or a.startswith("-fsanitize") or a.startswith("-fno-sanitize") or \
                a.startswith("-g"):
            i += 1
        else:
            out.append(a)
            i += 1
    return out + ["-fsyntax-only"]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: includes_check.py BUILD [JOBS]")
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) == 3 else os.cpu_count()
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    build_root = os.path.realpath(build) + os.sep
    plain, with_pch = set(), {}
    for e in entries:
        src = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if src.startswith(build_root):
            continue   # the precompiled header's own source
        args = shlex.split(e["command"]) if "command" in e else e["arguments"]
        if any("cmake_pch" in a for a in args):
            with_pch.setdefault(src, (e["directory"], without_pch(args)))
        else:
            plain.add(src)
    todo = sorted((src, d, a) for src, (d, a) in with_pch.items() if src not in plain)

    def check(item):
        src, directory, args = item
        r = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return src, r.returncode, r.stdout

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for src, rc, text in pool.map(check, todo):
            if rc:
                failed += 1
                print(f"{src}: does not compile without the precompiled header\n{text}", flush=True)
    print(f"{len(todo)} sources compiled without the precompiled header, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
