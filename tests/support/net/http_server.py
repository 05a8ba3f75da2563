#!/usr/bin/env python3
"""Small HTTP server for the network tests, on 127.0.0.1 with a free port.

  http_server.py start DIR   start in the background; DIR gets 'port', 'refused_port', 'pid'
  http_server.py stop DIR    stop the server started in DIR
  http_server.py serve DIR   run in the foreground

With openssl at hand, start also makes a throwaway test CA in DIR/tls (ca.pem; server.pem for
localhost and 127.0.0.1 signed by it; untrusted.pem signed by a second CA that nobody trusts) and the server
answers HTTPS on 'tls_port' (the test CA's certificate) and 'untrusted_port' (the other one).
Nothing is installed: a test that wants the CA trusted runs under with_test_ca.sh.

Every request to /ID/... is appended to DIR/ID.log before the answer goes out:
  the request line, one 'H name: value' line per header, 'B <body as hex>', then '.'.
Paths after /ID:
  /status/CODE   answer CODE
  /chain/N       302 to the relative location N-1 while N > 0, then 204
  /loop          302 to itself
  /see-other     303 to /ID/status/200
  /big           200 with a 4 MiB body (the client must not wait for it)
  /hang          read the request and never answer
  /to-https/REST 307 to https://localhost:<tls_port>/ID/REST
"""
import os
import select
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    records = "."
    tls_port = 0

    def log_message(self, *args):
        pass

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.answer
        raise AttributeError(name)

    def record(self, ident, body):
        lines = [self.requestline]
        lines += ["H %s: %s" % (k, v) for k, v in self.headers.items()]
        lines += ["B " + body.hex(), "."]
        safe = "".join(c for c in ident if c.isalnum() or c in "-_") or "none"
        with open(os.path.join(self.records, safe + ".log"), "a", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")

    def reply(self, status, location=None, body=b""):
        self.send_response(status)
        if location is not None:
            self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            if body:
                self.wfile.write(body)
                self.wfile.flush()
        except OSError:
            pass
        self.close_connection = True

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        parts = self.path.split("?", 1)[0].split("#", 1)[0].split("/")
        # parts: ['', ID, action, argument...]
        ident = parts[1] if len(parts) > 1 else ""
        action = parts[2] if len(parts) > 2 else ""
        argument = parts[3] if len(parts) > 3 else ""
        self.record(ident, body)
        if action == "status" and argument.isdigit():
            self.reply(int(argument))
        elif action == "chain" and argument.isdigit():
            n = int(argument)
            self.reply(302, str(n - 1)) if n > 0 else self.reply(204)
        elif action == "loop":
            self.reply(302, "loop")
        elif action == "see-other":
            self.reply(303, "/%s/status/200" % ident)
        elif action == "big":
            self.reply(200, body=b"x" * (4 << 20))
        elif action == "hang":
            self.hang()
        elif action == "to-https":
            rest = "/".join(parts[3:])
            self.reply(307, "https://localhost:%d/%s/%s" % (self.tls_port, ident, rest))
        else:
            self.reply(404)

    def hang(self):
        # Keep the connection open without answering until the client gives up.
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 1.0)
            if readable and not self.connection.recv(4096):
                break
        self.close_connection = True


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def make_test_ca(tls):
    """A CA and a server certificate for 127.0.0.1 it signs, twice: 'ca'/'server' and
    'other-ca'/'untrusted'. Keys stay in the folder; nothing is installed."""
    os.makedirs(tls, exist_ok=True)
    for ca, leaf in (("ca", "server"), ("other-ca", "untrusted")):
        p = lambda name: os.path.join(tls, name)
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=Pellamor test " + ca, "-keyout", p(ca + ".key"),
                "-out", p(ca + ".pem"), "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                "-keyout", p(leaf + ".key"), "-out", p(leaf + ".csr"))
        with open(p(leaf + ".ext"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                    "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
        openssl("x509", "-req", "-in", p(leaf + ".csr"), "-CA", p(ca + ".pem"),
                "-CAkey", p(ca + ".key"), "-CAcreateserial", "-days", "2",
                "-extfile", p(leaf + ".ext"), "-out", p(leaf + ".pem"))


def tls_server(tls, leaf):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(tls, leaf + ".pem"), os.path.join(tls, leaf + ".key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def serve(folder):
    Handler.records = folder
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    tls = os.path.join(folder, "tls")
    if os.path.exists(os.path.join(tls, "untrusted.pem")):
        Handler.tls_port = tls_server(tls, "server")
        write(os.path.join(folder, "tls_port"), str(Handler.tls_port))
        write(os.path.join(folder, "untrusted_port"), str(tls_server(tls, "untrusted")))
    write(os.path.join(folder, "refused_port"), str(free_port()))
    write(os.path.join(folder, "pid"), str(os.getpid()))
    write(os.path.join(folder, "port"), str(server.server_address[1]))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    server.serve_forever()


def stop(folder):
    try:
        with open(os.path.join(folder, "pid")) as f:
            pid = int(f.read())
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        pass
    for name in ("port", "pid", "refused_port", "tls_port", "untrusted_port"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass


def start(folder):
    stop(folder)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".log"):
            os.remove(os.path.join(folder, name))
    try:
        make_test_ca(os.path.join(folder, "tls"))
    except (OSError, subprocess.SubprocessError) as error:
        print("no test CA, HTTPS not served: %s" % error, file=sys.stderr)
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", folder],
                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if os.path.exists(os.path.join(folder, "port")):
            return 0
        time.sleep(0.05)
    print("test HTTP server did not start", file=sys.stderr)
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop", "serve"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    command, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    if command == "serve":
        serve(folder)
    elif command == "stop":
        stop(folder)
    else:
        sys.exit(start(folder))
