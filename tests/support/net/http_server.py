#!/usr/bin/env python3
"""Small HTTP server for the network tests, on 127.0.0.1 with a free port.

  http_server.py start DIR   start in the background; DIR gets 'port', 'refused_port', 'pid'
  http_server.py stop DIR    stop the server started in DIR
  http_server.py serve DIR   run in the foreground

Every request to /ID/... is appended to DIR/ID.log before the answer goes out:
  the request line, one 'H name: value' line per header, 'B <body as hex>', then '.'.
Paths after /ID:
  /status/CODE   answer CODE
  /chain/N       302 to the relative location N-1 while N > 0, then 204
  /loop          302 to itself
  /see-other     303 to /ID/status/200
  /big           200 with a 4 MiB body (the client must not wait for it)
  /hang          read the request and never answer
"""
import os
import select
import signal
import socket
import subprocess
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    records = "."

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


def serve(folder):
    Handler.records = folder
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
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
    for name in ("port", "pid", "refused_port"):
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
