#!/usr/bin/python3
"""An FTP server for the tests on a free loopback port (python3-pyftpdlib).

Usage: ftp_testserver.py ROOT USER PASSWORD
Prints the port it listens on as its first line and serves until killed.
Uploads are refused below ROOT/zu (the user may only list and read there).
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging

root, user, password = sys.argv[1:4]
os.makedirs(os.path.join(root, "zu"), exist_ok=True)
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
auth.override_perm(user, os.path.join(root, "zu"), "elr", recursive=True)
handler = FTPHandler
handler.authorizer = auth
handler.passive_ports = None
handler.banner = "qx test"
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
