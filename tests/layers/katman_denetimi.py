#!/usr/bin/env python3
"""Window libraries stay clear of SQL, and every include points down a floor.

Windows: arguments compile_commands.json, a file of "<target> <source>" lines
naming every source of every window target, and a file of "<target> <library>"
lines naming what each window target links itself. A window source fails when
it includes a QSql header, holds SQL text in a string literal (also a statement
split over several literals), or is compiled with the QtSql include path; a
window header fails when its code names the connection (BaglantiDenetcisi):
a window is given a store or a controller. A window target fails when its own
link line names Qt6::Sql or velkora_db.

Floors ("--katlar ROOT SOURCES LINKS"): SOURCES names every source of every
target ("<target> <source>"), LINKS what each target links, privately or not
("<target> <library>"). A source may include a project header only when the
header belongs to its own target or to one the target links, directly or
further down. Quoted includes are looked up beside the source, then under ROOT;
a header no target lists is not judged.

With "--beklenen N" it checks itself: exit 0 only when exactly N faults are
found (run on a fixture that breaks each rule).
"""
import collections
import json
import os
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
# The supervised connection: windows never hold it.
BAGLANTI = re.compile(r'\bBaglantiDenetcisi\b')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def satir_ciftleri(dosya):
    return [(h, k.strip()) for h, k in (s.split(None, 1) for s in open(dosya) if s.strip())]


def katlari_denetle(kok, kaynak_dosyasi, baglanti_dosyasi):
    """The faults of includes that point up or sideways, and the counts checked."""
    sahipler = collections.defaultdict(set)
    kaynaklar = collections.defaultdict(list)
    for hedef, kaynak in satir_ciftleri(kaynak_dosyasi):
        yol = os.path.realpath(kaynak)
        sahipler[yol].add(hedef)
        kaynaklar[hedef].append(yol)
    baglar = collections.defaultdict(set)
    for hedef, kutuphane in satir_ciftleri(baglanti_dosyasi):
        baglar[hedef].add(kutuphane)

    def erisilen(hedef):
        gorulen, sira = {hedef}, [hedef]
        while sira:
            for k in baglar.get(sira.pop(), ()):
                if k not in gorulen:
                    gorulen.add(k)
                    sira.append(k)
        return gorulen

    hatalar, sayi = [], 0
    for hedef in sorted(kaynaklar):
        altlar = erisilen(hedef)
        for kaynak in kaynaklar[hedef]:
            if not os.path.isfile(kaynak):
                continue
            for no, satir in enumerate(open(kaynak, encoding='utf-8', errors='replace'), 1):
                m = INCLUDE.match(satir)
                if not m:
                    continue
                sayi += 1
                aday = [os.path.join(os.path.dirname(kaynak), m.group(1)), os.path.join(kok, m.group(1))]
                yol = next((os.path.realpath(a) for a in aday if os.path.isfile(a)), None)
                sahip = sahipler.get(yol) if yol else None
                if sahip and not sahip & altlar:
                    hatalar.append(f'{kaynak}:{no}: {hedef} includes "{m.group(1)}" of '
                                   f'{", ".join(sorted(sahip))}, which it does not link')
    return hatalar, len(kaynaklar), sayi


def sonuc(hatalar, beklenen, ozet):
    for h in hatalar:
        print(h)
    print(ozet)
    if beklenen is not None:
        if len(hatalar) != beklenen:
            print(f'the check found {len(hatalar)} faults in its fixture, expected {beklenen}')
            return 1
        return 0
    return 1 if hatalar else 0


def main(args):
    beklenen = None
    if args and args[0] == '--beklenen':
        beklenen, args = int(args[1]), args[2:]
    if args and args[0] == '--katlar':
        hatalar, hedef_sayisi, include_sayisi = katlari_denetle(*args[1:4])
        return sonuc(hatalar, beklenen, f'{hedef_sayisi} targets, {include_sayisi} includes checked: {len(hatalar)} faults')
    komutlar = json.load(open(args[0]))
    derleme = {k['file']: k.get('command', ' '.join(k.get('arguments', []))) for k in komutlar}
    satirlar = satir_ciftleri(args[1])
    baglantilar = satir_ciftleri(args[2]) if len(args) > 2 else []
    hatalar, denetlenen = [], 0
    for hedef, kaynak in satirlar:
        denetlenen += 1
        metin = open(kaynak, encoding='utf-8').read()
        baslik = kaynak.endswith('.h')
        for no, satir in enumerate(metin.splitlines(), 1):
            if baslik and BAGLANTI.search(satir.split('//', 1)[0]):
                hatalar.append(f'{kaynak}:{no}: {hedef} names BaglantiDenetcisi in a header '
                               f'(a window takes a store or a controller)')
            if QSQL_INCLUDE.search(satir):
                hatalar.append(f'{kaynak}:{no}: {hedef} includes a QSql header')
            for dize in STRING.findall(satir):
                if SQL.search(dize) or SQL_BASI.search(dize):
                    hatalar.append(f'{kaynak}:{no}: {hedef} holds SQL text: "{dize[:60]}"')
        komut = derleme.get(kaynak)
        if komut is not None and '/QtSql' in komut:
            hatalar.append(f'{kaynak}: {hedef} is compiled with the QtSql include path (it reaches Qt6::Sql)')
    for hedef, kutuphane in baglantilar:
        if kutuphane in SQL_KUTUPHANELERI or 'QtSql' in kutuphane or 'Qt6Sql' in kutuphane:
            hatalar.append(f'{hedef}: links {kutuphane} itself (a window library never links SQL)')
    hedefler = sorted({h for h, _ in satirlar})
    return sonuc(hatalar, beklenen, f'{len(hedefler)} window targets, {denetlenen} sources, {len(baglantilar)} '
                                    f'link entries checked: {len(hatalar)} faults')


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
