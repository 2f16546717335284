#!/usr/bin/env python3
# Every include of driver/ and platform/ runs down or sideways, never up: a file includes files of its
# own layer and of the layers it stands on (tests/layers/layers.txt), nothing else. Fails naming each
# file and include that breaks the rule, each file that stands in no layer, and each exception of the
# table that no include needs any more (so that a mended arrow cannot come back unseen).
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.M)
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inc', '.inl')
CHECKED = ('driver', 'platform')


def read_layers(path):
    """Layer -> the layers it stands on, as written (lines 'LAYER  BENEATH...' or 'LAYER  -'), and the
    exceptions (lines 'except FILE -> INCLUDED'), each an upward include still waiting for its mend."""
    layers, exceptions = {}, set()
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            if words[0] == 'except':
                if len(words) != 4 or words[2] != '->':
                    raise SystemExit(f'{path}:{n}: exceptions are "except FILE -> INCLUDED"')
                exceptions.add((words[1], words[3]))
                continue
            name, beneath = words[0].rstrip('/'), [w.rstrip('/') for w in words[1:] if w != '-']
            if name in layers:
                raise SystemExit(f'{path}:{n}: layer {name} given twice')
            for b in beneath:
                if b not in layers:
                    raise SystemExit(f'{path}:{n}: {name} stands on {b}, which is not written above it')
            layers[name] = beneath
    return layers, exceptions


def reach(layers):
    """Layer -> every layer its files may include: itself and, transitively, what it stands on."""
    out = {}
    for name in layers:  # written from the ground up, so what a layer stands on is done already
        out[name] = {name}.union(*(out[b] for b in layers[name]))
    return out


def layer_of(path, layers):
    best = None
    for name in layers:
        if (path == name or path.startswith(name + '/')) and (best is None or len(name) > len(best)):
            best = name
    return best


def roots_for(path):
    # The include folders the build gives the file's target, in the compiler's order.
    if path.startswith('platform/src/'):
        return ['platform/src', 'platform/include']
    return ['driver', 'platform/include']


def resolve(repo, path, quote, text):
    tries = [os.path.join(os.path.dirname(path), text)] if quote == '"' else []
    tries += [os.path.join(r, text) for r in roots_for(path)]
    for t in tries:
        t = os.path.normpath(t)
        if os.path.isfile(os.path.join(repo, t)):
            return t
    return None


def sources(repo):
    for top in CHECKED:
        for d, dirs, files in os.walk(os.path.join(repo, top)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(d, f), repo)


def check(repo, table):
    layers, exceptions = read_layers(table)
    may = reach(layers)
    faults, used = [], set()
    for path in sources(repo):
        own = layer_of(path, layers)
        if own is None:
            faults.append(f'{path}: stands in no layer of {os.path.relpath(table, repo)}')
            continue
        with open(os.path.join(repo, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            target = resolve(repo, path, m.group(1), m.group(2))
            if target is None:
                if m.group(1) == '"':
                    faults.append(f'{path}:{text.count(chr(10), 0, m.start()) + 1}: includes "{m.group(2)}", '
                                  'which is no file of the tree')
                continue
            theirs = layer_of(target, layers)
            if theirs is None or theirs not in may[own]:
                if (path, target) in exceptions:
                    used.add((path, target))
                    continue
                line = text.count('\n', 0, m.start()) + 1
                faults.append(f'{path}:{line}: includes "{m.group(2)}" of {theirs or "no layer"}, '
                              f'which {own} does not stand on')
    for path, target in sorted(exceptions - used):
        faults.append(f'{os.path.relpath(table, repo)}: the exception {path} -> {target} is needed no more: strike it')
    return faults


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(repo, 'tests', 'layers', 'layers.txt')
    faults = check(repo, table)
    for f in faults:
        print(f)
    print(f'include layers: {len(faults)} faults' if faults else 'include layers: every include runs down or sideways')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
