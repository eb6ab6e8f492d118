"""Peers the Wine tests start on 127.0.0.1: an HTTP server over a mirror directory that records
what it is asked for, pyftpdlib in a process of its own, and Debian's squid as a real proxy."""

import http.server
import os
import socket
import subprocess
import threading
import time


class MirrorServer:
    """An HTTP server over a directory that records every path asked for, exactly as asked.
    stall: a path suffix whose files are answered with their headers and the first half of their
    bytes, after which the server says nothing more until it is stopped.
    trickle: (suffix, bytes) for files sent that many bytes every 0.2 s; self.sent counts them.
    delay: seconds each request waits before it is answered, as a far-away mirror's would;
    self.most_running is the most requests it was answering at once.
    ranges: how a request for the rest of a file ("Range: bytes=N-") is answered: None with the
    whole file (as http.server does), "rest" 206 with the bytes from N, "elsewhere" 206 whose
    Content-Range starts at 0, "416" a 416; self.ranges_asked lists each request's Range.
    stall_once: only the first request of a stalled file stalls."""

    def __init__(self, root, stall=None, trickle=None, delay=0, ranges=None, stall_once=False):
        self.root = root
        self.requests = []
        self.ranges_asked = []
        self.ranges = ranges
        self.stall_once = stall_once
        self.stall = stall
        self.trickle = trickle
        self.delay = delay
        self.sent = 0
        self.running = 0
        self.most_running = 0
        self.counting = threading.Lock()
        self.released = threading.Event()
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.root, **kwargs)

            def do_GET(self):
                server.requests.append(self.path)
                server.ranges_asked.append(self.headers.get("Range"))
                with server.counting:
                    server.running += 1
                    server.most_running = max(server.most_running, server.running)
                try:
                    if server.delay:
                        time.sleep(server.delay)
                    self.answer()
                finally:
                    with server.counting:
                        server.running -= 1

            def answer(self):
                asked = self.headers.get("Range", "")
                if server.stall and self.path.endswith(server.stall):
                    if server.stall_once:
                        server.stall = None
                    self.send_half_then_stall()
                elif server.ranges and asked.startswith("bytes=") and asked.endswith("-"):
                    self.send_range(int(asked[6:-1]))
                elif server.trickle and self.path.endswith(server.trickle[0]):
                    self.send_slowly(server.trickle[1])
                else:
                    super().do_GET()

            def send_slowly(self, step):
                with open(self.translate_path(self.path), "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                try:
                    for at in range(0, len(data), step):
                        self.wfile.write(data[at:at + step])
                        self.wfile.flush()
                        server.sent += len(data[at:at + step])
                        if server.released.wait(0.2):
                            return
                except OSError:
                    pass  # the client went away

            def send_range(self, start):
                if server.ranges == "416":
                    self.send_response(416)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                with open(self.translate_path(self.path), "rb") as f:
                    data = f.read()
                first = 0 if server.ranges == "elsewhere" else start
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (first, len(data) - 1, len(data)))
                self.send_header("Content-Length", str(len(data) - start))
                self.end_headers()
                self.wfile.write(data[start:])

            def send_half_then_stall(self):
                with open(self.translate_path(self.path), "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[:len(data) // 2])
                self.wfile.flush()
                server.released.wait()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_address[1], path)

    def asked(self, suffix):
        return [r for r in self.requests if r.endswith(suffix)]

    def stop(self):
        self.released.set()
        self.httpd.shutdown()
        self.httpd.server_close()


class FtpServer:
    """pyftpdlib over a directory, in a process of its own (tests/net/ftp_peer.py)."""

    def __init__(self, root):
        peer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net", "ftp_peer.py")
        self.process = subprocess.Popen(["/usr/bin/python3", peer, root], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.port = int(line.split()[1])

    def url(self, path=""):
        return "ftp://127.0.0.1:%d/%s" % (self.port, path)

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=30)


class SquidPeer:
    """Debian's squid as a real proxy on a free port, with a configuration of the test's own that
    caches nothing and logs nowhere."""

    def __init__(self, base):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        config = os.path.join(base, "squid.conf")
        with open(config, "w") as f:
            f.write("http_port 127.0.0.1:%d\nhttp_access allow all\ncache deny all\npid_filename none\n"
                    "cache_log /dev/null\naccess_log none\nshutdown_lifetime 0 seconds\n" % self.port)
        self.process = subprocess.Popen(["/usr/sbin/squid", "-N", "-f", config], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.stop()
                    raise RuntimeError("squid did not start")
                time.sleep(0.2)

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=30)


class HostilePeer:
    """A server written byte by byte that holds a client as long as it can: each connection gets
    its opening, then the filler, one piece every interval seconds, until the client gives up or
    give_up seconds have passed (so that a client without bounds still ends, late).

    kinds: "endless-header" (a status line, then a header line that never ends), "endless-interim"
    (100 Continue replies for ever), "endless-greeting" (an FTP greeting "220" that never ends),
    "drip" (a reply announcing 100000 bytes, then one byte every interval seconds), "silent" (accepts and
    says nothing)."""

    KINDS = {
        "endless-header": (b"HTTP/1.0 200 OK\r\nX-Junk: ", b"x" * 4096, 0),
        "endless-interim": (b"", b"HTTP/1.1 100 Continue\r\n\r\n" * 100, 0),
        "endless-greeting": (b"220", b"x" * 4096, 0),
        "drip": (b"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n", b"z", 1.0),
        "silent": (b"", b"", 3600),
    }

    def __init__(self, kind, give_up=100, interval=None):
        self.opening, self.filler, default_interval = self.KINDS[kind]
        self.interval = default_interval if interval is None else interval
        self.give_up = give_up
        self.greets = kind == "endless-greeting"
        self.stopped = threading.Event()
        self.connections = 0
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def url(self, path=""):
        return "%s://127.0.0.1:%d/%s" % ("ftp" if self.greets else "http", self.port, path)

    def _accept(self):
        while not self.stopped.is_set():
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections += 1
            threading.Thread(target=self._hold, args=(connection,), daemon=True).start()

    def _hold(self, connection):
        deadline = time.monotonic() + self.give_up
        try:
            if not self.greets:
                connection.recv(4096)  # the request
            connection.sendall(self.opening)
            while time.monotonic() < deadline and not self.stopped.is_set():
                connection.sendall(self.filler)
                if self.interval:
                    self.stopped.wait(self.interval)
        except OSError:
            pass
        finally:
            connection.close()

    def stop(self):
        self.stopped.set()
        self.listener.close()
