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
    # Under the sanitizers, the two hundred short runs here would spend a third of their time on the leak
    # scan at exit and on a fresh quarantine: the suite's own tests check the same paths for leaks, this one
    # that the pages' commands run as written. Overruns and undefined behaviour still fail it.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0", "quarantine_size_mb=4"]))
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


def anchor(heading):
    """A heading's anchor as the usual markdown viewers make it."""
    return re.sub(r"[^a-z0-9 _-]", "", heading.strip().lower()).replace(" ", "-")


def check_links(page, text):
    """Every relative link names a file there is, and a heading of it when it names one."""
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"^[a-z]+:", target):
            continue
        path, _, frag = target.partition("#")
        path = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(path):
            fail("%s links to %s, which does not exist" % (page, target))
        if frag:
            with open(path, encoding="utf-8") as f:
                heads = [anchor(l.lstrip("#")) for l in f.read().split("\n") if l.startswith("#")]
            if frag not in heads:
                fail("%s links to %s, whose heading is not there" % (page, target))


def run_page(build, page):
    page = os.path.abspath(page)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    check_links(page, text)
    # Commands fenced under another name would be shown and never run.
    other = re.search(r"^\s*```(bash|shell|console|zsh)\s*$", text, re.M)
    if other:
        fail("%s has a ```%s block: commands go in ```sh blocks, which run, the rest in ```text"
             % (page, other.group(1)))
    cmds = commands(sh_blocks(text))
    if not cmds:
        print("%s: no commands; its links lead to files and headings there are" % page)
        return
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
    # A command's line starts two spaces in; its other forms and wrapped text start further in.
    names = re.findall(r"^  ([a-z][a-z-]*)\b", listing.split("commands:\n", 1)[1].split("\n\n", 1)[0], re.M)
    if len(names) < 10:
        fail("drvhost help lists too few commands:\n" + listing)
    examples = []
    for name in names:
        r = subprocess.run([drvhost, "help", name], capture_output=True, text=True)
        m = re.search(r"^example: (drvhost %s\b.*)$" % re.escape(name), r.stdout, re.M)
        page = re.search(r"^more: (docs/\S+\.md)$", r.stdout, re.M)
        if r.returncode or not r.stdout.startswith("usage: drvhost " + name) or not m or not page:
            fail("drvhost help %s gives no usage, example and page:\n%s%s" % (name, r.stdout, r.stderr))
        if not os.path.isfile(os.path.join(SOURCE, page.group(1))):
            fail("drvhost help %s names %s, which does not exist" % (name, page.group(1)))
        examples.append((name, m.group(1)))
    # The examples run one after another in one state where the demo leaves the user; the one that removes
    # the sample printer runs last, as the others use it.
    examples.sort(key=lambda e: e[0] == "remove")
    root, env = scratch(build)
    try:
        install_sample(root, env)
        env["PATH"] = os.path.join(root, "build", "bin") + os.pathsep + env["PATH"]
        for name, example in examples:
            run = subprocess.run(["bash", "-c", example], cwd=root, env=env, stdin=subprocess.DEVNULL,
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
