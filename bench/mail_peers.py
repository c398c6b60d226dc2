#!/usr/bin/python3
"""The mail gateway's send pass beside Python's smtplib, as a user would time them.

Ours: mail_bench's BM_SendPass1000 (1,000 mail requests of the OUT folder
sent to a loopback SMTP server, the bench's own time of the pass; it fails
unless all 1,000 reached the server).  The peer: a Python program that sends
the same 1,000 mails (sender, recipient, subject, body) with smtplib, one
session a mail as the gateway holds one, to the same kind of server
(monitor/email/testserver/smtp_recorder.py), its time taken inside the
program around the sending; its 1,000 envelopes are checked against the
recipients afterwards.  The two alternate `--pairs` times; the table gives
the ranges, medians and the ratio.

  /usr/bin/python3 bench/mail_peers.py [--build build] [--pairs 5]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PEER = r'''
import smtplib, sys, time
from email.message import EmailMessage
from email.utils import formatdate, make_msgid
port = int(sys.argv[1])
t0 = time.perf_counter()
for i in range(1000):
    m = EmailMessage()
    m["From"] = "b@demo.example"
    m["To"] = "k%d@example.org" % i
    m["Subject"] = "Rechnung %d" % i
    m["Date"] = formatdate(localtime=True)
    m["Message-ID"] = make_msgid()
    m.set_content("Rechnung %d\r\n" % i)
    with smtplib.SMTP("127.0.0.1", port) as s:
        s.send_message(m)
print(time.perf_counter() - t0)
'''


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--pairs", type=int, default=5)
    return p.parse_args()


def ours(build):
    out = subprocess.run([os.path.join(build, "bin/mail_bench"), "--benchmark_filter=BM_SendPass1000",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    b = json.loads(out)["benchmarks"][0]
    if b.get("error_occurred") or b.get("sent") != 1000:
        raise RuntimeError("mail_bench: " + b.get("error_message", "not every mail sent"))
    return b["real_time"] * {"s": 1.0, "ms": 1e-3}[b["time_unit"]]


def peer():
    with tempfile.TemporaryDirectory(prefix="qxmail_peer") as d:
        server = subprocess.Popen(["/usr/bin/python3", os.path.join(ROOT, "monitor/email/testserver/smtp_recorder.py"), d],
                                  stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline())
            seconds = float(subprocess.run(["/usr/bin/python3", "-c", PEER, str(port)], capture_output=True, text=True,
                                           check=True).stdout)
        finally:
            server.terminate()
            server.wait()
        rcpt = set()
        for n in range(1, 1001):
            with open(os.path.join(d, f"{n}.env")) as f:
                rcpt.add(f.read().split("\n")[1])
        if rcpt != {f"k{i}@example.org" for i in range(1000)}:
            raise RuntimeError("the peer did not deliver the 1,000 mails")
        return seconds


def main():
    a = parse()
    mine, theirs = [], []
    for i in range(a.pairs):
        for run in ((ours, mine), (peer, theirs)) if i % 2 == 0 else ((peer, theirs), (ours, mine)):
            run[1].append(run[0](a.build) if run[0] is ours else run[0]())
    m, p = statistics.median(mine), statistics.median(theirs)
    print(f"{'row':<28}{'ours s':>16}{'peer s':>16}{'ratio':>8}{'aim':>6}")
    print(f"{'send 1,000 mails':<28}{min(mine):>7.2f}-{max(mine):<5.2f}{m:>4.2f}{min(theirs):>7.2f}-{max(theirs):<5.2f}"
          f"{p:>4.2f}{m / p:>8.2f}{1.2:>6.1f}")
    print(f"ours {[round(x, 3) for x in mine]}  peer {[round(x, 3) for x in theirs]}")


if __name__ == "__main__":
    sys.exit(main())
