#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests: records every message.

Usage: smtp_recorder.py FOLDER [USER PASSWORD]
Prints the port it listens on, then serves until killed.  Message n is
stored as FOLDER/n.eml, its envelope as FOLDER/n.env (MAIL FROM on the
first line, one RCPT TO per further line).  With USER and PASSWORD the
server asks for a login (AUTH PLAIN/LOGIN over the plain connection).
"""
import os
import socket
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder = sys.argv[1]
user = sys.argv[2].encode() if len(sys.argv) > 3 else None
password = sys.argv[3].encode() if len(sys.argv) > 3 else None


class Recorder:
    def __init__(self):
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        with open(os.path.join(folder, f"{self.n}.eml"), "wb") as f:
            f.write(envelope.original_content)
        with open(os.path.join(folder, f"{self.n}.env"), "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password:
        return AuthResult(success=True)
    return AuthResult(success=False, handled=False)


s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
kwargs = {}
if user is not None:
    kwargs = dict(authenticator=authenticator, auth_required=True, auth_require_tls=False)
controller = Controller(Recorder(), hostname="127.0.0.1", port=port, **kwargs)
controller.start()
print(port, flush=True)
# Waits for the test to end it without a timed sleep: under a shifted clock
# (the test command under faketime) a timed sleep can be refused.
threading.Event().wait()
