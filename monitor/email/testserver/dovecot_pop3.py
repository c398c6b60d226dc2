#!/usr/bin/python3
"""A real POP3 server for the TLS tests: Debian's dovecot on loopback.

Usage: dovecot_pop3.py FOLDER USER PASSWORD CERT KEY [plain]
Writes a configuration into FOLDER, starts dovecot in the foreground and
prints the port of its POP3 listener (STARTTLS offered, a login only over
TLS) once it listens; the port of its POP3S listener (implicit TLS) goes
into FOLDER/pop3s.port.  With "plain" the server offers no TLS at all and
takes the login in the clear, as a server behind a line that strips
STARTTLS would.  Every login the server sees is in FOLDER/dovecot.log.
Messages are the files of FOLDER/home/USER/Maildir/new (FOLDER/home leads
to a folder of the server's own that its unprivileged processes can reach;
it goes when the server ends).  Serves until killed; dovecot goes with it.
"""
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

folder, user, password, cert, key = sys.argv[1:6]
plain = len(sys.argv) > 6 and sys.argv[6] == "plain"
folder = os.path.abspath(folder)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


port, port_s = free_port(), free_port()
# The program keeps others out of the files it makes (its umask); the
# server's login and mail processes are such others and must read theirs.
os.umask(0o022)
owner = pwd.getpwnam("nobody")
# The mail and login processes run as unprivileged users: their files live
# in a folder they can reach, whatever the rights of FOLDER's parents.
data = tempfile.mkdtemp(prefix="qx-dovecot-")
os.chmod(data, 0o755)
for d in ("run", "state"):
    os.makedirs(os.path.join(folder, d), exist_ok=True)
for d in ("new", "cur", "tmp"):
    os.makedirs(os.path.join(data, "home", user, "Maildir", d), exist_ok=True)
for root, dirs, files in os.walk(os.path.join(data, "home")):
    for n in dirs + files:
        os.chown(os.path.join(root, n), owner.pw_uid, owner.pw_gid)
os.chown(os.path.join(data, "home"), owner.pw_uid, owner.pw_gid)
if not os.path.lexists(os.path.join(folder, "home")):
    os.symlink(os.path.join(data, "home"), os.path.join(folder, "home"))
with open(os.path.join(data, "passwd"), "w") as f:
    f.write(f"{user}:{{PLAIN}}{password}\n")
ssl = "no" if plain else "yes"
listeners = f"""  inet_listener pop3 {{
    address = 127.0.0.1
    port = {port}
  }}
  inet_listener pop3s {{
    address = 127.0.0.1
    port = {0 if plain else port_s}
    ssl = yes
  }}"""
conf = f"""base_dir = {folder}/run
state_dir = {folder}/state
log_path = {folder}/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = {ssl}
{"" if plain else f"ssl_cert = <{cert}" + chr(10) + f"ssl_key = <{key}"}
disable_plaintext_auth = {"no" if plain else "yes"}
auth_mechanisms = plain login
auth_verbose = yes
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {data}/passwd
}}
userdb {{
  driver = static
  args = uid={owner.pw_uid} gid={owner.pw_gid} home={data}/home/%u
}}
mail_location = maildir:~/Maildir
pop3_uidl_format = %f
login_trusted_networks =
service pop3-login {{
{listeners}
}}
service imap-login {{
  inet_listener imap {{
    port = 0
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
"""
with open(os.path.join(folder, "dovecot.conf"), "w") as f:
    f.write(conf)
with open(os.path.join(folder, "pop3s.port"), "w") as f:
    f.write(str(port_s))
proc = subprocess.Popen(["/usr/sbin/dovecot", "-F", "-c", os.path.join(folder, "dovecot.conf")],
                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "dovecot.err"), "w"))


def stop():
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    shutil.rmtree(data, ignore_errors=True)


# SIGTERM is taken by sigwait below, never by a handler that could meet a
# wait already running.
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
for _ in range(200):
    if proc.poll() is not None:
        break
    try:
        socket.create_connection(("127.0.0.1", port), 0.2).close()
        print(port, flush=True)
        break
    except OSError:
        time.sleep(0.05)
else:
    print(0, flush=True)
if proc.poll() is not None:
    print(0, flush=True)
    shutil.rmtree(data, ignore_errors=True)
    sys.exit(1)
signal.sigwait({signal.SIGTERM})
stop()
