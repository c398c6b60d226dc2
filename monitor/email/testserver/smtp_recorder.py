#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests: records every message.

Usage: smtp_recorder.py FOLDER [USER PASSWORD [starttls|implicit CERT KEY [login]]]
Prints the port it listens on, then serves until killed.  Message n is
stored as FOLDER/n.eml, its envelope as FOLDER/n.env (MAIL FROM on the
first line, one RCPT TO per further line).  With USER and PASSWORD the
server asks for a login (AUTH PLAIN/LOGIN over the plain connection).
With "starttls" and a certificate it offers STARTTLS and takes nothing
(neither a login nor a mail) before it; with "implicit" it speaks TLS
from the first byte.  Every login attempt is noted in FOLDER/auth.log
with whether it came over TLS.  A recipient whose address begins with
"abgelehnt@" is refused (550), as a server refuses an unknown one.
With "login" the server offers AUTH LOGIN alone (no PLAIN).  It offers
SMTPUTF8 (aiosmtpd's default), not with SMTP_RECORDER_SMTPUTF8=0 in the
environment.
"""
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder = sys.argv[1]
user = sys.argv[2].encode() if len(sys.argv) > 3 else None
password = sys.argv[3].encode() if len(sys.argv) > 3 else None
mode = sys.argv[4] if len(sys.argv) > 6 else None


class Recorder:
    def __init__(self):
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("abgelehnt@"):
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        with open(os.path.join(folder, f"{self.n}.eml"), "wb") as f:
            f.write(envelope.original_content)
        with open(os.path.join(folder, f"{self.n}.env"), "w", encoding="utf-8") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    with open(os.path.join(folder, "auth.log"), "a") as f:
        tls = session.ssl or server.transport.get_extra_info("ssl_object") is not None
        f.write(("tls" if tls else "plain") + "\n")
    if isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password:
        return AuthResult(success=True)
    return AuthResult(success=False, handled=False)


s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
kwargs = {}
if user is not None:
    kwargs = dict(authenticator=authenticator, auth_required=True, auth_require_tls=mode == "starttls")
    if len(sys.argv) > 7 and sys.argv[7] == "login":
        kwargs.update(auth_exclude_mechanism=["PLAIN"])
if mode is not None:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[5], sys.argv[6])
    if mode == "starttls":
        kwargs.update(tls_context=context, require_starttls=True)
    else:
        kwargs.update(ssl_context=context, server_hostname="localhost")
if os.environ.get("SMTP_RECORDER_SMTPUTF8") == "0":
    kwargs.update(enable_SMTPUTF8=False)
controller = Controller(Recorder(), hostname="127.0.0.1", port=port, **kwargs)
controller.start()
print(port, flush=True)
# Waits for the test to end it without a timed sleep: under a shifted clock
# (the test command under faketime) a timed sleep can be refused.
threading.Event().wait()
