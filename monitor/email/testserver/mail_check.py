#!/usr/bin/python3
"""Describes a recorded mail with Python's email package, for the tests.

Prints one line per fact: the headers From, To, Cc, Bcc, Subject (decoded
by the charsets its words declare), Disposition-Notification-To, whether
Date parses, then the part tree (content type, transfer encoding, charset,
file name, Content-ID) and the text of text parts, decoded by the charset
the part declares (US-ASCII when it declares none, as RFC 2045 says; a
byte it cannot hold shows as U+FFFD), on lines beginning with "  | ".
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
