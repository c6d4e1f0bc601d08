#!/usr/bin/env python3
"""A dropped result stops the build of this project's own code.

Arguments: compile_commands.json, a source of the project whose compile
command is borrowed (same flags, same include paths), and the fixture. The
fixture is compiled with that command (syntax only); each line marked
"// DUSER" must be reported as an error, and no other line.
"""
import json
import re
import shlex
import subprocess
import sys


def komut_al(komutlar, kaynak):
    for k in komutlar:
        if k['file'] == kaynak:
            return k['arguments'] if 'arguments' in k else shlex.split(k['command'])
    sys.exit(f'{kaynak}: not in the compile commands')


def main(derlemeler, ornek_kaynak, fikstur):
    args = komut_al(json.load(open(derlemeler)), ornek_kaynak)
    # The compiler itself, without a launcher (ccache, "cmake -E env ...") before it.
    bas = max(i for i, a in enumerate(args) if re.search(r'(^|/)(c\+\+|g\+\+|clang\+\+)(-[\d.]+)?$', a))
    yeni, atla = [], False
    for a in args[bas + 1:]:
        if atla:
            atla = False
            continue
        if a in ('-o', '-c', '-MF', '-MT', '-MQ'):
            atla = True
            continue
        if a in ('-MD', '-MMD') or a == ornek_kaynak:
            continue
        yeni.append(a)
    p = subprocess.run([args[bas]] + yeni + ['-fsyntax-only', fikstur], capture_output=True, text=True)
    beklenen = {no for no, s in enumerate(open(fikstur, encoding='utf-8').read().splitlines(), 1) if '// DUSER' in s}
    ad = re.escape(fikstur.rsplit('/', 1)[-1])
    bulunan = {int(m.group(1)) for m in re.finditer(ad + r':(\d+):\d+: error:', p.stderr)}
    print(p.stderr)
    if p.returncode == 0 or bulunan != beklenen:
        print(f'expected errors on lines {sorted(beklenen)}, got {sorted(bulunan)} (exit {p.returncode})')
        return 1
    print(f'{len(beklenen)} dropped results stop the build')
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
