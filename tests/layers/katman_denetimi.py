#!/usr/bin/env python3
"""Window libraries stay clear of SQL.

Arguments: compile_commands.json and a file of "<target> <source>" lines
naming every source of every window library. A window source fails when it
includes a QSql header, holds SQL text in a string literal, or is compiled
with the QtSql include path (its library reaches Qt6::Sql).
"""
import json
import re
import sys

SQL = re.compile(r'\b(SELECT\s+.+\s+FROM|INSERT\s+INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM|REPLACE\s+INTO)\b',
                 re.IGNORECASE)
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
QSQL_INCLUDE = re.compile(r'#\s*include\s*[<"](QtSql/)?QSql\w*[>"]')


def main():
    komutlar = json.load(open(sys.argv[1]))
    derleme = {k['file']: k.get('command', ' '.join(k.get('arguments', []))) for k in komutlar}
    satirlar = [s.split(None, 1) for s in open(sys.argv[2]) if s.strip()]
    hatalar, denetlenen = [], 0
    for hedef, kaynak in satirlar:
        kaynak = kaynak.strip()
        denetlenen += 1
        metin = open(kaynak, encoding='utf-8').read()
        for no, satir in enumerate(metin.splitlines(), 1):
            if QSQL_INCLUDE.search(satir):
                hatalar.append(f'{kaynak}:{no}: {hedef} includes a QSql header')
            for dize in STRING.findall(satir):
                if SQL.search(dize):
                    hatalar.append(f'{kaynak}:{no}: {hedef} holds SQL text: "{dize[:60]}"')
        komut = derleme.get(kaynak)
        if komut is not None and '/QtSql' in komut:
            hatalar.append(f'{kaynak}: {hedef} is compiled with the QtSql include path (it reaches Qt6::Sql)')
    for h in hatalar:
        print(h)
    print(f'{denetlenen - len({h.split(":")[0] for h in hatalar})} passed, '
          f'{len({h.split(":")[0] for h in hatalar})} failed')
    return 1 if hatalar else 0


if __name__ == '__main__':
    sys.exit(main())
