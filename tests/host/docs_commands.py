#!/usr/bin/env python3
"""Runs the commands of README.md or of a page of docs/ as written, in a scratch folder laid out as the
repository's top folder after the demo (build/, samples/, out/), with a fresh state folder and no network.

  docs_commands.py BUILD_DIR PAGE.md      every ```sh block of the page, in order, in one shell
  docs_commands.py BUILD_DIR --help       drvhost help for each command, and each help example run

A command line ending in `# exits N` must exit N; every other one must succeed. The demo's and the
suite's own scripts (`bash scripts/...`), which built the tree this runs in, are checked for syntax only.
A page of docs/ starts where the demo leaves the user: the sample printer installed as the demo installs it.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXITS = re.compile(r"^(?P<cmd>.*?)\s+#\s*exits (?P<rc>\d+)\b.*$")


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def scratch(build):
    root = tempfile.mkdtemp(prefix="docs-commands-")
    os.symlink(build, os.path.join(root, "build"))
    for d in ("samples", "model", "docs"):
        os.symlink(os.path.join(SOURCE, d), os.path.join(root, d))
    os.makedirs(os.path.join(root, "out", "state"))
    os.makedirs(os.path.join(root, "home"))
    env = dict(os.environ)
    env.pop("VARNEL_DRIVER_DIR", None)
    env.update(HOME=os.path.join(root, "home"), PLAT_STATE_DIR=os.path.join(root, "out", "state"))
    return root, env


def install_sample(root, env):
    """The sample printer as scripts/demo.sh installs it."""
    r = subprocess.run([os.path.join(root, "build", "bin", "drvhost"), "install", "--name", "Varnel Sample",
                        "--driver-dir", os.path.join(root, "build", "driver"),
                        "--port", "file:" + os.path.join(root, "out", "sample-job.prn"), "--ip", "127.0.0.1"],
                       cwd=root, env=env, capture_output=True, text=True)
    if r.returncode:
        fail("installing the sample printer: " + r.stdout + r.stderr)


def sh_blocks(text):
    blocks, block = [], None
    for line in text.split("\n"):
        if block is None:
            if line.strip() == "```sh":
                block = []
        elif line.strip() == "```":
            blocks.append(block)
            block = None
        else:
            block.append(line)
    if block is not None:
        fail("a ```sh block is not closed")
    return blocks


def commands(blocks):
    """Each command of the blocks, continuation lines joined, with the exit status it must end with."""
    out = []
    for block in blocks:
        pending = ""
        for line in block:
            if line.rstrip().endswith("\\"):
                pending += line.rstrip()[:-1] + " "
                continue
            line = pending + line
            pending = ""
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = EXITS.match(line)
            out.append((m.group("cmd"), int(m.group("rc"))) if m else (line, 0))
    return out


def script_of(cmds, keep_going=False):
    """With keep_going (DOCS_KEEP_GOING=1, when mending a page), every failure is reported, not the first alone."""
    lines = ["failed=0" if keep_going else "set -e"]
    for cmd, rc in cmds:
        lines.append("printf '%s\\n' " + shlex.quote("$ " + cmd))
        script = re.match(r"^bash (scripts/\S+\.sh)\b", cmd.strip())
        if script:
            # The scripts that build the tree this runs in: present and parsed, not run again.
            lines.append("bash -n " + shlex.quote(os.path.join(SOURCE, script.group(1))))
        elif rc == 0 and not keep_going:
            lines.append(cmd)
        else:
            lines.append("if %s; then rc=0; else rc=$?; fi" % cmd)
            lines.append('[ "$rc" -eq %d ] || { echo "FAILED: exited $rc, not %d: "%s; %s; }'
                         % (rc, rc, shlex.quote(cmd), "failed=1" if keep_going else "exit 1"))
    if keep_going:
        lines.append("exit $failed")
    return "\n".join(lines) + "\n"


def run_page(build, page):
    with open(page, encoding="utf-8") as f:
        cmds = commands(sh_blocks(f.read()))
    if not cmds:
        fail(page + " has no commands in ```sh blocks")
    root, env = scratch(build)
    try:
        if os.path.basename(page) != "README.md":
            install_sample(root, env)
        keep_going = os.environ.get("DOCS_KEEP_GOING") == "1"
        r = subprocess.run(["bash", "-c", script_of(cmds, keep_going)], cwd=root, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=540)
        if r.returncode:
            out = r.stdout if keep_going else r.stdout[-6000:]
            fail("%s: a command failed:\n%s%s" % (page, out, r.stderr[-3000:]))
        print("%s: %d commands ran as written" % (page, len(cmds)))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def run_help(build):
    drvhost = os.path.join(build, "bin", "drvhost")
    listing = subprocess.run([drvhost, "help"], capture_output=True, text=True).stdout
    names = [l.split()[0] for l in listing.split("commands:\n", 1)[1].split("\n\n", 1)[0].split("\n") if l.strip()]
    if len(names) < 10:
        fail("drvhost help lists too few commands:\n" + listing)
    for name in names:
        r = subprocess.run([drvhost, "help", name], capture_output=True, text=True)
        m = re.search(r"^example: (drvhost %s\b.*)$" % re.escape(name), r.stdout, re.M)
        page = re.search(r"^more: (docs/\S+\.md)$", r.stdout, re.M)
        if r.returncode or not r.stdout.startswith("usage: drvhost " + name) or not m or not page:
            fail("drvhost help %s gives no usage, example and page:\n%s%s" % (name, r.stdout, r.stderr))
        if not os.path.isfile(os.path.join(SOURCE, page.group(1))):
            fail("drvhost help %s names %s, which does not exist" % (name, page.group(1)))
        root, env = scratch(build)
        try:
            install_sample(root, env)
            env["PATH"] = os.path.join(root, "build", "bin") + os.pathsep + env["PATH"]
            run = subprocess.run(["bash", "-c", m.group(1)], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=120)
            if run.returncode:
                fail("the example of drvhost help %s exits %d:\n%s%s" % (name, run.returncode, run.stdout, run.stderr))
        finally:
            shutil.rmtree(root, ignore_errors=True)
    print("%d commands: usage, example and page; every example ran" % len(names))


def main():
    if len(sys.argv) != 3:
        fail("usage: docs_commands.py BUILD_DIR PAGE.md|--help")
    build = os.path.abspath(sys.argv[1])
    if sys.argv[2] == "--help":
        run_help(build)
    else:
        run_page(build, sys.argv[2])


if __name__ == "__main__":
    main()
