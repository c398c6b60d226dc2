#!/usr/bin/python3
"""An outside reader of record transfer files (*.TRA), written from the
format alone (qxfibu/transfer/format.h), for the tests: it parses every
record line of the files named and prints them as JSON, one list of
records per file; any byte it cannot place makes it fail (exit code 1).

  tra_leser.py [--key KEY] FILE...

A record: {"header": [parameter texts in order], "fields": [[number, value,
memo rubric or null], ...]}; values as Latin-1 texts.  A "/CRYPT=n" header
is followed by n bytes of scrambled body, which is unscrambled with the
key and parsed as the record line it holds ("crypt": true).
"""
import json
import sys

ESCAPES = [0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
           28, 29, 30, 31, 127, 0x8D, 0x8F, 0xFF]
M64 = (1 << 64) - 1


def scramble(data, key):
    seed = 0xCBF29CE484222325
    for c in key.encode('latin-1'):
        seed = ((seed ^ c) * 0x100000001B3) & M64
    out = bytearray(data)
    for i in range(0, len(out), 8):
        seed = (seed + 0x9E3779B97F4A7C15) & M64
        z = seed
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & M64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & M64
        z ^= z >> 31
        for j in range(min(8, len(out) - i)):
            out[i + j] ^= (z >> (8 * j)) & 0xFF
    return bytes(out)


def unscramble(body, key):
    if not body.startswith(b'/CRYPT='):
        raise ValueError('scrambled body without /CRYPT=')
    t = body[8:]
    out = bytearray()
    i = 0
    while i < len(t):
        if t[i] == 1:
            code = t[i + 1:i + 3]
            if len(code) != 2 or not code.isdigit() or int(code) > len(ESCAPES):
                raise ValueError('bad escape at %d' % i)
            n = int(code)
            out.append(1 if n == 0 else ESCAPES[n - 1])
            i += 3
        else:
            if t[i] in ESCAPES:
                raise ValueError('unescaped byte %d in a scrambled body' % t[i])
            out.append(t[i])
            i += 1
    return scramble(bytes(out), key)


def parse_line(data, pos, key, end_of_line):
    """One record line from pos; returns (record, position behind it)."""
    rec = {"header": [], "fields": [], "crypt": False}
    memo = None
    n = len(data)
    while pos < n:
        if end_of_line and data.startswith(b'\r\n', pos):
            return rec, pos + 2
        c = data[pos:pos + 1]
        if c == b'[':
            close = data.index(b']', pos)
            param = data[pos + 1:close].decode('latin-1')
            rec["header"].append(param)
            pos = close + 1
            if param.startswith('/CRYPT='):
                length = int(param[7:])
                inner, used = parse_line(unscramble(data[pos:pos + length], key), 0, key, False)
                if used != len(unscramble(data[pos:pos + length], key)):
                    raise ValueError('scrambled record with bytes left over')
                inner["crypt"] = True
                rec = inner
                pos += length
            elif param.startswith('/DBT='):
                memo = param[5:]
        elif c.isdigit():
            lt = data.index(b'<', pos)
            num = data[pos:lt]
            if not num.isdigit() or len(num) > 5 or num.startswith(b'0'):
                raise ValueError('bad field number %r' % num)
            gt = data.index(b'>', lt)
            ln = data[lt + 1:gt]
            if not ln.isdigit() or (len(ln) > 1 and ln.startswith(b'0')):
                raise ValueError('bad length %r' % ln)
            size = int(ln)
            value = data[gt + 1:gt + 1 + size]
            if len(value) != size:
                raise ValueError('value cut short')
            rec["fields"].append([int(num), value.decode('latin-1'), memo])
            memo = None
            pos = gt + 1 + size
        else:
            raise ValueError('unexpected byte %r at %d' % (c, pos))
    if end_of_line:
        raise ValueError('record line without CR LF')
    return rec, pos


def parse_file(data, key):
    recs = []
    pos = 0
    while pos < len(data):
        if data.startswith(b'\r\n', pos):  # the one empty line an append may leave
            pos += 2
            continue
        rec, pos = parse_line(data, pos, key, True)
        recs.append(rec)
    return recs


def main(argv):
    key = 'QXFIBU'
    if len(argv) > 2 and argv[1] == '--key':
        key = argv[2]
        argv = argv[2:]
    result = {}
    try:
        for name in argv[1:]:
            with open(name, 'rb') as f:
                result[name] = parse_file(f.read(), key)
    except (ValueError, IndexError) as e:
        print('FEHLER %s: %s' % (name, e))
        return 1
    print(json.dumps(result, ensure_ascii=True))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
