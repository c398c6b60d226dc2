#!/usr/bin/python3
"""Describes a recorded mail with Python's email package, for the tests.

Prints one line per fact: the headers From, To, Cc, Bcc, Subject (decoded
by the charsets its words declare), Disposition-Notification-To, whether
Date parses, then the part tree (content type, transfer encoding, charset,
file name, Content-ID) and the text of text parts, decoded by the charset
the part declares (US-ASCII when it declares none, as RFC 2045 says; a
byte it cannot hold shows as U+FFFD), on lines beginning with "  | ".
At the end the view of a current mail reader (policy=default): the
sender's display name and address, the Message-ID, and the number of
defects the parser found in all parts.
"""
import email
import email.header
import email.policy
import email.utils
import sys

raw = open(sys.argv[1], "rb").read()
m = email.message_from_bytes(raw, policy=email.policy.compat32)
for h in ("From", "To", "Cc", "Bcc", "Disposition-Notification-To"):
    print(f"{h}: {email.header.make_header(email.header.decode_header(m.get(h, '')))}")
print("Subject:", str(email.header.make_header(email.header.decode_header(m.get("Subject", "")))))
print("Date ok:", email.utils.parsedate_tz(m.get("Date", "")) is not None)


def walk(part, depth):
    ind = "  " * depth
    cid = part.get("Content-ID", "")
    print(f"{ind}{part.get_content_type()} {part.get('Content-Transfer-Encoding', '')} "
          f"{part.get_content_charset() or ''} {part.get_filename() or ''} {cid}".rstrip())
    if part.is_multipart():
        for p in part.get_payload():
            walk(p, depth + 1)
    elif part.get_content_maintype() == "text":
        charset = part.get_content_charset() or "us-ascii"
        for line in part.get_payload(decode=True).decode(charset, errors="replace").split("\r\n"):
            print(f"{ind}  | {line}")
    else:
        print(f"{ind}  bytes {len(part.get_payload(decode=True))}")


walk(m, 0)


neu = email.message_from_bytes(raw, policy=email.policy.default)
fehler = 0
try:
    absender = neu["From"].addresses
    print("Absender-Name:", absender[0].display_name if absender else "")
    print("Absender-Adresse:", absender[0].addr_spec if absender else "")
except Exception as e:  # a header the reader cannot take is a defect too
    print("Absender-Fehler:", type(e).__name__)
    fehler += 1
print("Message-ID:", neu.get("Message-ID", ""))
for p in neu.walk():
    fehler += len(p.defects)
    for h in p.keys():
        fehler += len(getattr(p[h], "defects", ()))
print("Fehler:", fehler)
