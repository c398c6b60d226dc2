#!/usr/bin/python3
"""The SEPA transfer file of 9,999 payments beside a Python writer of the
same file, as a user would time them.

Ours: sepadatei_bench's BM_DatErst_SZ9999 (an SZ order of 9,999 other
payments built by the position run and its pain.001 file written by
QxSepa_DatErst, the bench's time of those two runs on the runtime's
millisecond clock; it fails unless the file holds the 9,999 payments and
the positions' total as its control sum).  Beside it, the time the
progress window's opening wait took in the same runs, as the form thread
measured it, and the ratio of the rest to the peer; a build whose bench
does not report the wait shows "-" there.  The peer: a Python program that writes a pain.001.001.03 file of
the same 9,999 payments (the same amounts, IBAN, BIC, names with an
umlaut and an ampersand, purposes; one line per element, indented),
escaping its texts, its whole run timed.  The peer's file is checked for
the 9,999 transactions and the same control sum.  The two alternate
`--pairs` times; the table gives the medians and the ratio.  With --base
OTHER_BUILD the other build's bench (e.g. main's) runs in every round too,
so old and new are timed beside the same peer; the table gives each
side's range, median and ratio to the peer.

  /usr/bin/python3 bench/sepadatei_peers.py [--build build] [--base OTHER_BUILD] [--pairs 5]
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

import argparse

import peer_lauf

N = 9999

PEER = r'''
import sys
from xml.sax.saxutils import escape
n = int(sys.argv[2])
summe = sum(1 + i % 97 for i in range(1, n + 1))
out = []
w = out.append
w('<?xml version="1.0" encoding="UTF-8"?>')
w('<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.001.001.03" '
  'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">')
w('  <CstmrCdtTrfInitn>')
w('    <GrpHdr>')
w('      <MsgId>SZ24018888</MsgId>')
w('      <CreDtTm>2024-03-15T10:00:00</CreDtTm>')
w('      <NbOfTxs>%d</NbOfTxs>' % n)
w('      <CtrlSum>%d.00</CtrlSum>' % summe)
w('      <InitgPty>')
w('        <Nm>Demo GmbH</Nm>')
w('      </InitgPty>')
w('    </GrpHdr>')
w('    <PmtInf>')
w('      <PmtInfId>SZ24018888-1</PmtInfId>')
w('      <PmtMtd>TRF</PmtMtd>')
w('      <BtchBookg>true</BtchBookg>')
w('      <NbOfTxs>%d</NbOfTxs>' % n)
w('      <CtrlSum>%d.00</CtrlSum>' % summe)
w('      <PmtTpInf>')
w('        <SvcLvl>')
w('          <Cd>SEPA</Cd>')
w('        </SvcLvl>')
w('      </PmtTpInf>')
w('      <ReqdExctnDt>2024-03-20</ReqdExctnDt>')
w('      <Dbtr>')
w('        <Nm>Demo GmbH</Nm>')
w('      </Dbtr>')
w('      <DbtrAcct>')
w('        <Id>')
w('          <IBAN>DE43100700000123456700</IBAN>')
w('        </Id>')
w('      </DbtrAcct>')
w('      <DbtrAgt>')
w('        <FinInstnId>')
w('          <BIC>DEUTDEBBXXX</BIC>')
w('        </FinInstnId>')
w('      </DbtrAgt>')
w('      <ChrgBr>SLEV</ChrgBr>')
for i in range(1, n + 1):
    w('      <CdtTrfTxInf>')
    w('        <PmtId>')
    w('          <EndToEndId>24018888-%04d</EndToEndId>' % i)
    w('        </PmtId>')
    w('        <Amt>')
    w('          <InstdAmt Ccy="EUR">%d.00</InstdAmt>' % (1 + i % 97))
    w('        </Amt>')
    w('        <CdtrAgt>')
    w('          <FinInstnId>')
    w('            <BIC>BYLADEM1001</BIC>')
    w('          </FinInstnId>')
    w('        </CdtrAgt>')
    w('        <Cdtr>')
    w('          <Nm>%s</Nm>' % escape('Empf\u00e4nger %10d & Co' % i))
    w('        </Cdtr>')
    w('        <CdtrAcct>')
    w('          <Id>')
    w('            <IBAN>DE02120300000000202051</IBAN>')
    w('          </Id>')
    w('        </CdtrAcct>')
    w('        <RmtInf>')
    w('          <Ustrd>%s</Ustrd>' % escape('Rechnung %10d' % i))
    w('        </RmtInf>')
    w('      </CdtTrfTxInf>')
w('    </PmtInf>')
w('  </CstmrCdtTrfInitn>')
w('</Document>')
with open(sys.argv[1], 'w', encoding='utf-8', newline='\r\n') as f:
    f.write('\n'.join(out) + '\n')
'''



def peer(script, datei):
    t0 = time.perf_counter()
    subprocess.run([sys.executable, script, datei, str(N)], check=True)
    seconds = time.perf_counter() - t0
    with open(datei, encoding="utf-8") as f:
        text = f.read()
    summe = sum(1 + i % 97 for i in range(1, N + 1))
    if text.count("<CdtTrfTxInf>") != N or re.search(r"<CtrlSum>(\d+\.\d\d)</CtrlSum>", text).group(1) != f"{summe}.00":
        sys.exit("the peer's file does not hold the 9,999 payments with their total")
    return seconds, len(text.encode("utf-8"))


def parse():
    p = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p.add_argument("--build", default=os.path.join(root, "build"))
    p.add_argument("--base", help="another build folder whose bench runs in every round too")
    p.add_argument("--pairs", type=int, default=5)
    return p.parse_args()


def span(xs):
    return f"{min(xs):.3f}-{max(xs):.3f} s"


def main():
    args = parse()
    benches = {"ours": os.path.join(os.path.abspath(args.build), "bin/sepadatei_bench")}
    if args.base:
        benches["base"] = os.path.join(os.path.abspath(args.base), "bin/sepadatei_bench")
    with tempfile.TemporaryDirectory(prefix="qxsepapeers.") as work:
        script, datei = os.path.join(work, "peer.py"), os.path.join(work, "pain001.xml")
        with open(script, "w") as f:
            f.write(PEER)

        def lauf(bench):
            b, s = peer_lauf.bench_row(bench, "BM_DatErst_SZ9999", work)
            return s, int(b["bytes"]), b["build_s"], b.get("pause_s")

        seiten = [("peer", lambda: peer(script, datei))] + [(k, (lambda b=b: lauf(b))) for k, b in benches.items()]
        r = {k: [] for k, _ in seiten}
        for i in range(args.pairs):
            for k, f in (seiten if i % 2 == 0 else list(reversed(seiten))):
                r[k].append(f())
    p = statistics.median(x[0] for x in r["peer"])
    print(f"{args.pairs} alternated rounds, load {os.getloadavg()[0]:.1f} at the end")
    print("| what | time (range) | of it the order built | of it the opening wait | median | ratio to the peer "
          "| median without the wait | its ratio to the peer |")
    print("|---|---|---|---|---|---|---|---|")
    for k in benches:
        o = statistics.median(x[0] for x in r[k])
        pausen = [x[3] for x in r[k]]
        if all(x is not None for x in pausen):
            rest = statistics.median(x[0] - x[3] for x in r[k])
            warten, ohne, quote = f"{span(pausen)}", f"{rest:.3f} s", f"{rest / p:.2f}"
        else:
            warten = ohne = quote = "-"
        print(f"| {k}: BM_DatErst_SZ9999 ({r[k][0][1]:,} bytes) | {span([x[0] for x in r[k]])} | "
              f"{min(x[2] for x in r[k]):.3f}-{max(x[2] for x in r[k]):.3f} s | {warten} | {o:.3f} s | {o / p:.2f} | "
              f"{ohne} | {quote} |")
    print(f"| peer: Python writer of the same file ({r['peer'][0][1]:,} bytes) | {span([x[0] for x in r['peer']])} | - | - | "
          f"{p:.3f} s | <= 1.5 aimed | - | - |")

if __name__ == "__main__":
    main()
