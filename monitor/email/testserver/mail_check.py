#!/usr/bin/python3
"""Describes a recorded mail with Python's email package, for the tests.

Prints one line per fact: the headers From, To, Cc, Bcc, Subject (decoded
to its bytes as latin-1), Disposition-Notification-To, whether Date
parses, then the part tree (content type, transfer encoding, charset,
file name, Content-ID) and the decoded text of text parts on lines
beginning with "  | ".
"""
import email
import email.header
import email.policy
import email.utils
import sys

raw = open(sys.argv[1], "rb").read()
m = email.message_from_bytes(raw, policy=email.policy.compat32)
for h in ("From", "To", "Cc", "Bcc", "Disposition-Notification-To"):
    print(f"{h}: {m.get(h, '')}")
subject = b"".join(p if isinstance(p, bytes) else p.encode("latin-1")
                   for p, _ in email.header.decode_header(m.get("Subject", "")))
print("Subject:", subject.decode("latin-1"))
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
        for line in part.get_payload(decode=True).decode("latin-1").split("\r\n"):
            print(f"{ind}  | {line}")
    else:
        print(f"{ind}  bytes {len(part.get_payload(decode=True))}")


walk(m, 0)
