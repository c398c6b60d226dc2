#!/usr/bin/python3
"""The SEPA transfer file of 9,999 payments beside a Python writer of the
same file, as a user would time them.

Ours: sepadatei_bench's BM_DatErst_SZ9999 (an SZ order of 9,999 other
payments built by the position run and its pain.001 file written by
QxSepa_DatErst, the bench's time of those two runs; it fails unless the
file holds the 9,999 payments and the positions' total as its control
sum).  The peer: a Python program that writes a pain.001.001.03 file of
the same 9,999 payments (the same amounts, IBAN, BIC, names with an
umlaut and an ampersand, purposes; one line per element, indented),
escaping its texts, its whole run timed.  The peer's file is checked for
the 9,999 transactions and the same control sum.  The two alternate
`--pairs` times; the table gives the medians and the ratio.

  /usr/bin/python3 bench/sepadatei_peers.py [--build build] [--pairs 5]
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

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


def main():
    args = peer_lauf.parse()
    bench = os.path.join(os.path.abspath(args.build), "bin/sepadatei_bench")
    with tempfile.TemporaryDirectory(prefix="qxsepapeers.") as work:
        script, datei = os.path.join(work, "peer.py"), os.path.join(work, "pain001.xml")
        with open(script, "w") as f:
            f.write(PEER)

        def ours():
            b, s = peer_lauf.bench_row(bench, "BM_DatErst_SZ9999", work)
            return s, int(b["bytes"])

        a, b = peer_lauf.alternated(args.pairs, ours, lambda: peer(script, datei))
    o, p = statistics.median(x[0] for x in a), statistics.median(x[0] for x in b)
    print(f"{args.pairs} alternated pairs, medians, load {os.getloadavg()[0]:.1f} at the end")
    print("| what | ours | peer in the same call | ratio | aim |")
    print("|---|---|---|---|---|")
    print(f"| SEPA pain.001, 9,999 payments, order and file (BM_DatErst_SZ9999, {a[0][1]:,} bytes) | {o:.3f} s | "
          f"Python writer of the same file ({b[0][1]:,} bytes) {p:.3f} s | {o / p:.2f} | <= 1.5 |")


if __name__ == "__main__":
    main()
