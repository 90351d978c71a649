#!/usr/bin/python3
"""Writes a data directory as text, for comparing two runs of the demo day (scripts/demo-day.sh).

Every table's records (read with dbfread, not with our own reader), every index's keys in key
order with their record numbers (read from the NTX pages here), and every printer or report file
the day wrote (LPT*.PRN, *.TXT, the files on the drives), as text with the control bytes shown as
<hex>. Times of day (10:28:05PM, 22:28:05, 10:28P) are written as hh:mm:ss, since two runs never
sell at the same minute; the lotteries' closing hours go the same way.

    /usr/bin/python3 scripts/demo-day-dump.py DAY_DIR > day.txt

DAY_DIR is the folder demo-day.sh was given: its data/ and drive-a/ are dumped.
"""
import os
import re
import struct
import sys

from dbfread import DBF

TIME = re.compile(rb'\d?\d:\d\d(?::\d\d)?(?: ?[AP]M?)?')


def text(raw):
    """Bytes as one printable line: code page 437 letters kept, control bytes as <hex>."""
    raw = TIME.sub(b'hh:mm:ss', raw)
    out = []
    for b in raw:
        out.append('<%02x>' % b if b < 0x20 or b == 0x7f else bytes([b]).decode('cp437'))
    return ''.join(out)


def dump_table(path):
    table = DBF(path, raw=True, load=False, ignore_missing_memofile=True)
    fields = [f'{f.name} {f.type}{f.length}.{f.decimal_count}' for f in table.fields]
    print('  fields: ' + ', '.join(fields))
    for kind, records in (('', table.records), ('deleted ', table.deleted)):
        for n, record in enumerate(records, 1):
            print(f'  {kind}{n}: ' + ' | '.join(text(v) for v in record.values()))


def dump_index(path):
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 1024:
        print('  (shorter than its header)')
        return
    root, = struct.unpack_from('<I', data, 4)
    item, keysize, _, maxitems = struct.unpack_from('<HHHH', data, 12)
    expr = data[22:278].split(b'\0')[0]
    print('  key: ' + text(expr) + f' ({keysize} bytes)')
    keys = []

    def walk(page, depth):
        if page == 0 or page + 1024 > len(data) or depth > 64:
            if page:
                keys.append(f'page {page} out of the file')
            return
        count, = struct.unpack_from('<H', data, page)
        offsets = struct.unpack_from(f'<{maxitems + 1}H', data, page + 2)
        for i in range(count + 1):
            at = page + offsets[i]
            left, recno = struct.unpack_from('<II', data, at)
            walk(left, depth + 1)
            if i < count:
                keys.append(f'{text(data[at + 8:at + 8 + keysize])} #{recno}')

    walk(root, 0)
    for k in keys:
        print('  ' + k)


def dump_file(path):
    with open(path, 'rb') as f:
        data = f.read()
    for line in data.split(b'\n'):
        print('  ' + text(line))


def main():
    top = sys.argv[1]
    for sub in ('data', 'drive-a'):
        folder = os.path.join(top, sub)
        if not os.path.isdir(folder):
            continue
        names = sorted(os.listdir(folder), key=str.upper)
        print(f'== {sub}: ' + ' '.join(names))
        for name in names:
            path = os.path.join(folder, name)
            upper = name.upper()
            if upper.endswith('.DBF'):
                print(f'-- {sub}/{name}')
                dump_table(path)
            elif upper.endswith('.NTX'):
                print(f'-- {sub}/{name}')
                dump_index(path)
            elif upper.endswith('.PRN') or upper.endswith('.TXT') or sub == 'drive-a':
                print(f'-- {sub}/{name}')
                dump_file(path)


if __name__ == '__main__':
    main()
