#!/usr/bin/env python3
"""A local RFC 3161 time-stamp service for the signing test, made with `openssl ts -reply`.

  timestamp-service.py OPENSSL CONFIG

Listens on 127.0.0.1 at a port the system picks, prints "ready PORT" and answers each POSTed
time-stamp query with the reply openssl makes, until its standard input ends.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

openssl, config = sys.argv[1:3]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "query"), "wb") as f:
                f.write(query)
            made = subprocess.run([openssl, "ts", "-reply", "-config", config, "-queryfile",
                                   os.path.join(work, "query"), "-out", os.path.join(work, "reply")],
                                  capture_output=True)
            if made.returncode != 0:
                sys.stderr.write(made.stderr.decode(errors="replace"))
                self.send_error(500)
                return
            with open(os.path.join(work, "reply"), "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
print("ready", server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
