#!/usr/bin/python3
"""An FTP server for the tests on a free loopback port (python3-pyftpdlib).

Usage: ftp_testserver.py ROOT USER PASSWORD [CERTFILE KEYFILE]
Prints the port it listens on as its first line and serves until killed.
Uploads are refused below ROOT/zu (the user may only list and read there).
With a certificate the server speaks FTPS (AUTH TLS) and requires TLS on
the control and the data connections: a login in the clear is refused.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
import logging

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
handler.authorizer = auth
handler.passive_ports = None
handler.banner = "qx test"
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
