#!/usr/bin/env python3
# The include check itself, on small trees made for each case: it must refuse what runs up and pass what
# runs down or sideways, so that a lenient check cannot pass the real tree.
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_layers_test as check  # noqa: E402

TABLE = """platform/include -
driver/common platform/include
driver/lib/low driver/common
driver/lib/high driver/lib/low
"""
BASE = {
    'platform/include/plat/types.h': '',
    'driver/common/record.h': '#include "plat/types.h"\n',
    'driver/lib/low/a/store.h': '#include "common/record.h"\n',
    'driver/lib/low/b/rule.h': '',
    'driver/lib/high/page/page.h': '#include "lib/low/a/store.h"\n',
}
# (what, files added over BASE, exceptions in the table, faults expected: substrings, one per fault)
CASES = [
    ('down and sideways pass', {'driver/lib/low/a/x.cpp': '#include "lib/low/b/rule.h"\n#include <plat/types.h>\n'}, [], []),
    ('up fails, naming file, line and include', {'driver/lib/low/a/y.cpp': '\n#include "lib/high/page/page.h"\n'}, [],
     ['driver/lib/low/a/y.cpp:2: includes "lib/high/page/page.h"']),
    ('up through a relative path fails', {'driver/lib/low/a/z.cpp': '#include "../../high/page/page.h"\n'}, [],
     ['driver/lib/low/a/z.cpp:1: includes "../../high/page/page.h"']),
    ('the common code may not lean on a library', {'driver/common/bad.h': '#include "lib/low/b/rule.h"\n'}, [],
     ['driver/common/bad.h:1']),
    ('a file in no layer fails', {'driver/other/q.cpp': ''}, [], ['driver/other/q.cpp: stands in no layer']),
    ('a quoted include of no file fails', {'driver/lib/low/a/m.cpp': '#include "lib/gone.h"\n'}, [],
     ['driver/lib/low/a/m.cpp:1: includes "lib/gone.h", which is no file']),
    ('an exception lets one include up', {'driver/lib/low/a/y.cpp': '#include "lib/high/page/page.h"\n'},
     ['driver/lib/low/a/y.cpp -> driver/lib/high/page/page.h'], []),
    ('an exception nobody needs fails', {}, ['driver/lib/low/a/y.cpp -> driver/lib/high/page/page.h'],
     ['is needed no more']),
]


def run(files, exceptions):
    with tempfile.TemporaryDirectory() as repo:
        for path, text in {**BASE, **files}.items():
            os.makedirs(os.path.join(repo, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(repo, path), 'w') as f:
                f.write(text)
        table = os.path.join(repo, 'layers.txt')
        with open(table, 'w') as f:
            f.write(TABLE + ''.join(f'except {e}\n' for e in exceptions))
        return check.check(repo, table)


def main():
    failed = 0
    for what, files, exceptions, expected in CASES:
        faults = run(files, exceptions)
        ok = len(faults) == len(expected) and all(any(e in f for f in faults) for e in expected)
        if not ok:
            failed += 1
            print(f'FAIL {what}: expected {expected}, got {faults}')
    print(f'{len(CASES) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
