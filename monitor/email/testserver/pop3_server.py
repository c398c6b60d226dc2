#!/usr/bin/python3
"""A POP3 server on 127.0.0.1 for the mail tests (standard library only).

Usage: pop3_server.py FOLDER USER PASSWORD [PAUSE]
Serves the files FOLDER/*.eml in name order as the mailbox, each with the
unique id of its file name.  DELE marks a message; the marked files are
removed only at QUIT (as RFC 1939 asks), and FOLDER/quit.log gets one line
"QUIT n" with the number removed.  Prints the port, then serves until
killed.
A file whose content begins with "#ENDLESS lines" is served as a message
without end (64 KiB lines, on and on), one beginning with "#ENDLESS
subject" as a Subject line that never ends; both are listed with the size
of their file, as a hostile server would lie about it.
"""
import os
import select
import socket
import socketserver
import sys

folder, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
# Seconds each RETR waits before it answers (a slow mailbox, so a test
# can watch a fetch in progress).
pause = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0


class Handler(socketserver.StreamRequestHandler):
    def send(self, line):
        self.wfile.write(line.encode("latin-1") + b"\r\n")

    def endless(self, how):
        # Until the client gives up and closes the connection.
        chunk = b"x" * 65536
        try:
            if how.startswith(b"#ENDLESS subject"):
                self.wfile.write(b"Subject: ")
                while True:
                    self.wfile.write(chunk)
            while True:
                self.wfile.write(chunk + b"\r\n")
        except OSError:
            pass

    def handle(self):
        names = sorted(n for n in os.listdir(folder) if n.endswith(".eml"))
        data = [open(os.path.join(folder, n), "rb").read() for n in names]
        deleted = set()
        authed = False
        self.send("+OK qx test pop3")
        given_user = None
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            parts = raw.decode("latin-1").strip().split(" ", 1)
            cmd, arg = parts[0].upper(), (parts[1] if len(parts) > 1 else "")
            if cmd == "CAPA":
                self.send("+OK")
                for c in ("USER", "UIDL", "."):
                    self.send(c)
            elif cmd == "USER":
                given_user = arg
                self.send("+OK")
            elif cmd == "PASS":
                authed = given_user == user and arg == password
                self.send("+OK" if authed else "-ERR login")
            elif not authed and cmd != "QUIT":
                self.send("-ERR not logged in")
            elif cmd == "NOOP":
                self.send("+OK")
            elif cmd == "STAT":
                live = [i for i in range(len(data)) if i not in deleted]
                self.send(f"+OK {len(live)} {sum(len(data[i]) for i in live)}")
            elif cmd in ("LIST", "UIDL") and not arg:
                self.send("+OK")
                for i in range(len(data)):
                    if i not in deleted:
                        self.send(f"{i + 1} {len(data[i]) if cmd == 'LIST' else names[i][:-4]}")
                self.send(".")
            elif cmd == "RETR":
                if pause:
                    # select's relative timeout, not time.sleep: under a
                    # shifted clock (faketime) a timed sleep is refused.
                    select.select([], [], [], pause)
                i = int(arg) - 1
                if i < 0 or i >= len(data) or i in deleted:
                    self.send("-ERR no such message")
                    continue
                self.send(f"+OK {len(data[i])} octets")
                if data[i].startswith(b"#ENDLESS"):
                    self.endless(data[i])
                    return
                body = data[i].replace(b"\r\n", b"\n")
                if body.endswith(b"\n"):
                    body = body[:-1]
                for line in body.split(b"\n"):
                    self.wfile.write((b"." + line if line.startswith(b".") else line) + b"\r\n")
                self.send(".")
            elif cmd == "DELE":
                i = int(arg) - 1
                if i < 0 or i >= len(data) or i in deleted:
                    self.send("-ERR no such message")
                else:
                    deleted.add(i)
                    self.send("+OK deleted")
            elif cmd == "QUIT":
                for i in deleted:
                    os.remove(os.path.join(folder, names[i]))
                with open(os.path.join(folder, "quit.log"), "a") as f:
                    f.write(f"QUIT {len(deleted)}\n")
                self.send("+OK bye")
                return
            else:
                self.send("-ERR unknown")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


srv = Server(("127.0.0.1", 0), Handler)
print(srv.server_address[1], flush=True)
srv.serve_forever()
