#!/usr/bin/env python3
"""A scoreboard over https on 127.0.0.1 for the poster's tests, beside the command it runs.

Makes a certificate authority and a certificate for 127.0.0.1 signed by it (openssl, at
test time, in a scratch folder), serves POSTs with it on a free port, and runs the command
with NORVEL_TLS_BOARD_URL (the scoreboard's URL) and NORVEL_TLS_BOARD_CA (the authority's
certificate, for a trust the test sets up itself) in its environment; NORVEL_TLS_CLOSING_URL
names a second one that closes each connection once its handshake is done. The command's exit
code is the script's.
usage: tls-board.py -- COMMAND [ARGUMENT]...
"""
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_certificates(folder):
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, request, cert = (os.path.join(folder, name) for name in ("board.key", "board.csr", "board.pem"))
    new_key = ["-newkey", "rsa:2048", "-nodes"]
    openssl("req", "-x509", *new_key, "-keyout", ca_key, "-out", ca, "-days", "2", "-subj", "/CN=norvel test authority",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    openssl("req", *new_key, "-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1")
    extensions = os.path.join(folder, "board.ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert, "-days", "2",
            "-extfile", extensions)
    return ca, cert, key


class Board(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(min(length, 1 << 20))
        self.send_response(200)
        self.send_header("Content-Length", "3")
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(b"ok\n")

    def log_message(self, *args):
        pass


class Closer(http.server.BaseHTTPRequestHandler):
    """Takes the handshake and closes at once, whatever the poster is still sending."""

    def handle(self):
        self.connection.do_handshake()
        self.connection.close()


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, address):
        pass  # a poster that refuses the certificate ends the handshake: that is the test


def main():
    if len(sys.argv) < 3 or sys.argv[1] != "--":
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory(prefix="norvel-tls-") as folder:
        ca, cert, key = make_certificates(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        servers = [QuietServer(("127.0.0.1", 0), handler) for handler in (Board, Closer)]
        for server in servers:
            server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
            threading.Thread(target=server.serve_forever, daemon=True).start()
        board, closer = (f"https://127.0.0.1:{server.server_address[1]}/score" for server in servers)
        environment = dict(os.environ, NORVEL_TLS_BOARD_URL=board, NORVEL_TLS_CLOSING_URL=closer, NORVEL_TLS_BOARD_CA=ca)
        code = subprocess.run(sys.argv[2:], env=environment).returncode
        for server in servers:
            server.shutdown()
    sys.exit(code)


if __name__ == "__main__":
    main()
