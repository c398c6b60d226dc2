#!/usr/bin/python3
"""An FTP server for the tests on a free loopback port (python3-pyftpdlib).

Usage: ftp_testserver.py ROOT USER PASSWORD [CERTFILE KEYFILE]
Prints the port it listens on as its first line and serves until killed.
Every file received is noted in ROOT.log (beside ROOT, outside what the
server serves) as a line "TLS <path>" or "KLAR <path>": whether its data
connection was protected by TLS (its handshake done) or plain.
Uploads are refused below ROOT/zu (the user may only list and read there).
With a certificate the server speaks FTPS (AUTH TLS) and requires TLS on
the control and the data connections: a login in the clear is refused.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
import logging


class DataTls(TLS_DTPHandler):
    """The protected data connection, readable during its TLS handshake.

    pyftpdlib's data channel closes itself when it becomes readable before
    the transfer command (it takes that for the client's disconnect).  A
    client such as libcurl starts the data connection's handshake as soon
    as it has connected, before it sends STOR, so the ClientHello arrived
    to a channel that closed and the client's handshake was reset.  While
    the handshake is pending the channel reads it; afterwards it behaves
    as before.
    """

    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()

    def handle_ssl_established(self):
        self.cmd_channel.daten_tls = True


def protokoll(handler):
    """The handler class noting every received file in ROOT.log."""

    class Protokoll(handler):
        daten_tls = False

        def on_file_received(self, file):
            rel = os.path.relpath(file, root).replace(os.sep, "/")
            with open(root.rstrip("/") + ".log", "a") as log:
                log.write(("TLS " if self.daten_tls else "KLAR ") + rel + "\n")
            self.daten_tls = False

        def on_incomplete_file_received(self, file):
            self.daten_tls = False

    return Protokoll


root, user, password = sys.argv[1:4]
os.makedirs(os.path.join(root, "zu"), exist_ok=True)
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
auth.override_perm(user, os.path.join(root, "zu"), "elr", recursive=True)
handler = FTPHandler
if len(sys.argv) > 5:
    handler = TLS_FTPHandler
    handler.certfile = sys.argv[4]
    handler.keyfile = sys.argv[5]
    handler.tls_control_required = True
    handler.tls_data_required = True
    handler.dtp_handler = DataTls
handler = protokoll(handler)
handler.authorizer = auth
handler.passive_ports = None
handler.banner = "qx test"
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
