#!/usr/bin/env python3
"""Window libraries stay clear of SQL.

Arguments: compile_commands.json, a file of "<target> <source>" lines naming
every source of every window target, and a file of "<target> <library>" lines
naming what each window target links itself. A window source fails when it
includes a QSql header, holds SQL text in a string literal (also a statement
split over several literals), or is compiled with the QtSql include path; a
window target fails when its own link line names Qt6::Sql or velkora_db.

With "--beklenen N" it checks itself: exit 0 only when exactly N faults are
found (run on a fixture that breaks each rule).
"""
import json
import re
import sys

# A statement, whatever the case of its keywords.
SQL = re.compile(r'\b(SELECT\s+.+\s+FROM|INSERT\s+INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM|REPLACE\s+INTO|'
                 r'CREATE\s+(TABLE|INDEX|DATABASE|VIEW|PROCEDURE|FUNCTION|TRIGGER)|ALTER\s+TABLE|'
                 r'DROP\s+(TABLE|INDEX|DATABASE|VIEW)|TRUNCATE\s+TABLE)\b', re.IGNORECASE)
# The start of a statement continued in the next literal: an upper-case keyword.
SQL_BASI = re.compile(r'(^|[^\w.])(SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|TRUNCATE|REPLACE)\s')
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
QSQL_INCLUDE = re.compile(r'#\s*include\s*[<"](QtSql/)?QSql\w*[>"]')
SQL_KUTUPHANELERI = {'Qt6::Sql', 'Qt::Sql', 'velkora_db'}


def main(args):
    beklenen = None
    if args and args[0] == '--beklenen':
        beklenen, args = int(args[1]), args[2:]
    komutlar = json.load(open(args[0]))
    derleme = {k['file']: k.get('command', ' '.join(k.get('arguments', []))) for k in komutlar}
    satirlar = [s.split(None, 1) for s in open(args[1]) if s.strip()]
    baglantilar = [s.split(None, 1) for s in open(args[2]) if s.strip()] if len(args) > 2 else []
    hatalar, denetlenen = [], 0
    for hedef, kaynak in satirlar:
        kaynak = kaynak.strip()
        denetlenen += 1
        metin = open(kaynak, encoding='utf-8').read()
        for no, satir in enumerate(metin.splitlines(), 1):
            if QSQL_INCLUDE.search(satir):
                hatalar.append(f'{kaynak}:{no}: {hedef} includes a QSql header')
            for dize in STRING.findall(satir):
                if SQL.search(dize) or SQL_BASI.search(dize):
                    hatalar.append(f'{kaynak}:{no}: {hedef} holds SQL text: "{dize[:60]}"')
        komut = derleme.get(kaynak)
        if komut is not None and '/QtSql' in komut:
            hatalar.append(f'{kaynak}: {hedef} is compiled with the QtSql include path (it reaches Qt6::Sql)')
    for hedef, kutuphane in baglantilar:
        kutuphane = kutuphane.strip()
        if kutuphane in SQL_KUTUPHANELERI or 'QtSql' in kutuphane or 'Qt6Sql' in kutuphane:
            hatalar.append(f'{hedef}: links {kutuphane} itself (a window library never links SQL)')
    for h in hatalar:
        print(h)
    hedefler = sorted({h for h, _ in satirlar})
    print(f'{len(hedefler)} window targets, {denetlenen} sources, {len(baglantilar)} link entries checked: '
          f'{len(hatalar)} faults')
    if beklenen is not None:
        if len(hatalar) != beklenen:
            print(f'the check found {len(hatalar)} faults in its fixture, expected {beklenen}')
            return 1
        return 0
    return 1 if hatalar else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
