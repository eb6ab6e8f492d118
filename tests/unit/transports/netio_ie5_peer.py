"""The peers of the system transport's tests, on 127.0.0.1: an HTTP server on two ports (two
origins) that also answers as a proxy, and an anonymous FTP server.

Usage: netio_ie5_peer.py STATE_DIR

Writes "HTTP_PORT OTHER_PORT FTP_PORT" to STATE_DIR/ports once listening and appends a line per
HTTP request to STATE_DIR/requests: port, method, target, Authorization, Proxy-Authorization,
Range, separated by tabs ("-" for a missing header). Ends when STATE_DIR/stop appears or the process
that started it ends (a test started under Wine cannot be waited for or ended from there).

Paths of the HTTP server:
  /body/N                 200 with N bytes, byte i being i % 251
  /ranged/N/MODE          the same N bytes; a request with "Range: bytes=FROM-" gets, by MODE:
                          "rest" 206 with the bytes from FROM, "whole" 200 with them all,
                          "elsewhere" 206 whose Content-Range starts at 0, "416" a 416
  /missing                404
  /auth/REALM/USER/PASS   401 (Basic, realm REALM) until the request carries USER:PASS
  /hops/N                 N > 0: 302 to the relative "N-1"; 0: 200 "arrived"
  /loop                   302 to itself
  /cr-location            302 whose Location holds a carriage return
  /to-file                302 to a file:// URL
  /to-other/PATH          302 to the same PATH on the other port
  /silent                 never answers
  /stall                  announces 1000 bytes, sends 10 and stops
  /drip                   announces 1000 bytes, sends one a second, and closes after 40
  http://proxied.invalid[:80]/REALM/USER/PASS  (as a proxy) 407 until Proxy-Authorization is USER:PASS
"""

import base64
import http.server
import os
import sys
import threading
import time
import urllib.parse

state_dir = sys.argv[1]
stopping = threading.Event()
log_lock = threading.Lock()
ports = {}


def basic(user, password):
    return "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()


def body_of(size):
    return bytes(i % 251 for i in range(size))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        fields = [str(self.server.server_port), self.command, self.path,
                  self.headers.get("Authorization", "-"), self.headers.get("Proxy-Authorization", "-"),
                  self.headers.get("Range", "-")]
        with log_lock, open(os.path.join(state_dir, "requests"), "a") as log:
            log.write("\t".join(fields) + "\n")

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def ranged(self, body, mode):
        asked = self.headers.get("Range", "")
        if not asked.startswith("bytes=") or not asked.endswith("-") or mode == "whole":
            self.reply(200, body)
        elif mode == "416":
            self.reply(416, b"", [("Content-Range", "bytes */%d" % len(body))])
        else:
            start = 0 if mode == "elsewhere" else int(asked[6:-1])
            self.reply(206, body[int(asked[6:-1]):],
                       [("Content-Range", "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))])

    def redirect(self, location):
        self.reply(302, b"moved", [("Location", location)])

    def do_GET(self):
        self.record()
        path = self.path
        target = urllib.parse.urlsplit(path)
        if target.scheme == "http" and target.hostname == "proxied.invalid":
            realm, user, password = target.path.split("/")[1:4]
            if self.headers.get("Proxy-Authorization") == basic(user, password):
                self.reply(200, b"via proxy")
            else:
                self.reply(407, b"proxy login", [("Proxy-Authenticate", f'Basic realm="{realm}"')])
            return
        parts = path.split("/")
        if path.startswith("/body/"):
            self.reply(200, body_of(int(parts[2])))
        elif path.startswith("/ranged/"):
            self.ranged(body_of(int(parts[2])), parts[3])
        elif path.startswith("/auth/"):
            realm, user, password = parts[2:5]
            if self.headers.get("Authorization") == basic(user, password):
                self.reply(200, b"welcome")
            else:
                self.reply(401, b"denied", [("WWW-Authenticate", f'Basic realm="{realm}"')])
        elif path.startswith("/hops/"):
            hops = int(parts[2])
            if hops == 0:
                self.reply(200, b"arrived")
            else:
                self.redirect(str(hops - 1))
        elif path == "/loop":
            self.redirect("/loop")
        elif path == "/cr-location":
            self.redirect("/body/1\rX")
        elif path == "/to-file":
            self.redirect("file:///C:/windows/win.ini")
        elif path.startswith("/to-other/"):
            other = ports["other"] if self.server.server_port == ports["http"] else ports["http"]
            self.redirect(f"http://127.0.0.1:{other}/" + path[len("/to-other/"):])
        elif path == "/silent":
            stopping.wait(600)
        elif path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            for _ in range(40):
                self.wfile.write(b"d")
                self.wfile.flush()
                if stopping.wait(1):
                    break
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(body_of(10))
            self.wfile.flush()
            stopping.wait(600)
        else:
            self.reply(404, b"no such path")


def serve_http():
    servers = []
    for name in ("http", "other"):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.daemon_threads = True
        ports[name] = server.server_port
        servers.append(server)
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()


def serve_ftp():
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer

    root = os.path.join(state_dir, "ftp")
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "file.bin"), "wb") as file:
        file.write(body_of(300000))
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root)
    handler = type("Handler", (FTPHandler,), {"authorizer": authorizer, "passive_ports": None})
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    ports["ftp"] = server.socket.getsockname()[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    parent = os.getppid()
    serve_http()
    serve_ftp()
    temporary = os.path.join(state_dir, "ports.tmp")
    with open(temporary, "w") as file:
        file.write(f"{ports['http']} {ports['other']} {ports['ftp']}\n")
    os.rename(temporary, os.path.join(state_dir, "ports"))
    # A bound of its own, should both signs of the end be missed.
    deadline = time.monotonic() + 900
    while time.monotonic() < deadline:
        if os.getppid() != parent or os.path.exists(os.path.join(state_dir, "stop")):
            break
        time.sleep(0.2)
    stopping.set()
    os._exit(0)


if __name__ == "__main__":
    main()
