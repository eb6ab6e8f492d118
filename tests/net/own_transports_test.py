"""The program's own HTTP and FTP transports (transport_host) against peers on 127.0.0.1 that the
tests start: http.server handlers with faults put in on purpose, a fake proxy, raw sockets that
accept and then say nothing, pyftpdlib for FTP and squid as a real proxy. The same table runs a
Windows host (a .exe) under Wine and a native one (BSD sockets, with the sanitizers). The hang cases
must end within the transports' bounds, so every run of the host has a timeout of its own."""

import base64
import http.server
import os
import socket
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, scratch_dir, wine_run, windows_path  # noqa: E402
from loopback_peers import HostilePeer, SquidPeer  # noqa: E402

HOST_TIMEOUT = 240


class Bounds:
    """The connections' bounds a run of the host keeps (seconds), the low-speed window of the
    hostile cases, what a hang case may take on top for the host's start and a loaded machine, and
    how often the dripping peer sends its byte (more often than the transfer bound, so that only
    the low-speed window can end it)."""

    def __init__(self, connect, transfer, low_speed, hostile_low_speed, slack, drip_interval):
        self.connect, self.transfer, self.low_speed = connect, transfer, low_speed
        self.hostile_low_speed, self.slack, self.drip_interval = hostile_low_speed, slack, drip_interval

    def option(self, low_speed=None):
        chosen = (self.connect, self.transfer, self.low_speed if low_speed is None else low_speed)
        return ["--bounds-ms", "%d,%d,%d" % tuple(round(b * 1000) for b in chosen)]

    @staticmethod
    def text(seconds):
        """A bound as the log writes it: "30", "0.5"."""
        return ("%.3f" % seconds).rstrip("0").rstrip(".")


# Under Wine the program's own bounds (kConnectTimeoutSeconds, kTransferTimeoutSeconds, a low-speed
# window of 60 seconds), only the hostile cases' window shortened to 3; natively all of them
# shortened, so that each hang case takes a fraction of a second.
WINE_BOUNDS = Bounds(15, 30, 60, hostile_low_speed=3, slack=15, drip_interval=1.0)
NATIVE_BOUNDS = Bounds(1, 0.5, 1, hostile_low_speed=1, slack=5, drip_interval=0.1)


def under_wine():
    return Config.host.endswith(".exe")


def bounds():
    return WINE_BOUNDS if under_wine() else NATIVE_BOUNDS


def host_env():
    """Under Wine, a prefix of these tests' own."""
    env = dict(os.environ)
    if under_wine():
        env.pop("DISPLAY", None)
        env["ZELVAN_WINEPREFIX"] = os.path.join(os.path.dirname(Config.artifacts), "wineprefix-net")
    return env


class Result:
    """One "result" line of the host."""

    def __init__(self, line):
        fields, url = line[len("result "):].split(" url=", 1)
        values = dict(item.split("=", 1) for item in fields.split())
        self.url = url
        self.opened = values["opened"] == "1"
        self.size = int(values["size"])
        self.bytes = int(values["bytes"])
        self.read = int(values["read"])
        self.offset = int(values["offset"])
        self.seconds = float(values["seconds"])


class Run:
    """One run of the host over some URLs, each copied to a file of its own."""

    def __init__(self, base, urls, *options, timeout=HOST_TIMEOUT, low_speed=None):
        self.files = [os.path.join(base, "out%d.bin" % i) for i in range(len(urls))]
        local = windows_path if under_wine() else os.path.abspath
        pairs = [item for url, path in zip(urls, self.files) for item in (url, local(path))]
        command = ([wine_run()] if under_wine() else []) + [Config.host] + bounds().option(low_speed) + list(options) + pairs
        done = subprocess.run(command, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL,
                              env=host_env())
        self.status = done.returncode
        self.output = done.stdout.decode("latin-1").replace("\r", "")
        self.results = [Result(line) for line in self.output.splitlines() if line.startswith("result ")]

    def body(self, index):
        with open(self.files[index], "rb") as f:
            return f.read()

    def count(self, text):
        return self.output.count(text)

    def log(self):
        """The output without the result lines, which name each URL as it was given."""
        return "\n".join(line for line in self.output.splitlines() if not line.startswith("result "))


class Scenario:
    """A scratch directory and the peers of one test, all stopped when it ends."""

    def __init__(self, test):
        self._dir = scratch_dir("net")
        self.base = self._dir.__enter__()
        self._stops = []
        test.addCleanup(self.close)

    def close(self):
        for stop in reversed(self._stops):
            stop()
        self._dir.__exit__(None, None, None)

    def http(self, routes):
        peer = HttpPeer(routes)
        self._stops.append(peer.stop)
        return peer

    def silent(self):
        peer = SilentPeer()
        self._stops.append(peer.stop)
        return peer

    def ftp(self, anonymous=True, idle_timeout=300, busy_after=None, rest=True):
        peer = FtpPeer(self.base, anonymous, idle_timeout, busy_after, rest)
        self._stops.append(peer.stop)
        return peer

    def hostile(self, kind, **kwargs):
        peer = HostilePeer(kind, **kwargs)
        self._stops.append(peer.stop)
        return peer

    def squid(self):
        peer = SquidPeer(self.base)
        self._stops.append(peer.stop)
        return peer

    def run(self, urls, *options, **kwargs):
        return Run(self.base, urls, *options, **kwargs)


class Recorded:
    """A request's input stream that keeps every line read from it."""

    def __init__(self, stream):
        self.stream = stream
        self.lines = bytearray()

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.lines += line
        return line

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Request:
    def __init__(self, handler):
        self.line = handler.requestline
        self.path = handler.path
        self.headers = handler.headers
        # The request line and header exactly as they came.
        self.raw = bytes(handler.rfile.lines)


class HttpPeer:
    """http.server on a free port; routes maps a path to a function of the handler that answers
    (the key None answers every other path, as a proxy does)."""

    def __init__(self, routes):
        self.routes = routes
        self.requests = []
        self.release = threading.Event()
        peer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def setup(self):
                super().setup()
                self.rfile = Recorded(self.rfile)

            def do_GET(self):
                peer.requests.append(Request(self))
                route = peer.routes.get(self.path, peer.routes.get(None))
                if route is None:
                    self.send_error(404)
                else:
                    route(self)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def paths(self):
        return [r.path for r in self.requests]

    def stop(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


class SilentPeer:
    """Accepts connections and never says a word."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.accepted = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.accepted.append(connection)

    def stop(self):
        self.listener.close()
        for connection in self.accepted:
            connection.close()


def one_connection(test, serve):
    """A listener on a free port whose first connection goes to serve(connection); returns the port."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    test.addCleanup(listener.close)

    def accept():
        connection, _ = listener.accept()
        serve(connection)

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def body(data, length=None):
    """A route answering 200 with data and a Content-Length (length, if given, instead of the truth)."""

    def answer(handler):
        handler.send_response(200)
        handler.send_header("Content-Length", str(len(data) if length is None else length))
        handler.end_headers()
        handler.wfile.write(data)

    return answer


def redirect(location, code=302):
    def answer(handler):
        handler.send_response(code)
        handler.send_header("Location", location)
        handler.send_header("Content-Length", "0")
        handler.end_headers()

    return answer


def stalled(peer, data, length):
    """Sends the header and part of the body, then nothing until the test ends."""

    def answer(handler):
        body(data, length)(handler)
        handler.wfile.flush()
        peer.release.wait(HOST_TIMEOUT)

    return answer


def ranged(data, reply):
    """A route for data that answers a "Range: bytes=N-" request with reply(handler, data, N), and
    any other request with the whole of data."""

    def answer(handler):
        asked = handler.headers.get("Range", "")
        if asked.startswith("bytes=") and asked.endswith("-"):
            reply(handler, data, int(asked[6:-1]))
        else:
            body(data)(handler)

    return answer


def partial(content_range=None):
    """A 206 with the bytes from N on; its Content-Range is the true one unless given."""

    def reply(handler, data, start):
        handler.send_response(206)
        handler.send_header("Content-Range", content_range or "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        handler.send_header("Content-Length", str(len(data) - start))
        handler.end_headers()
        handler.wfile.write(data[start:])

    return reply


def status(code):
    def reply(handler, data, start):
        handler.send_response(code)
        handler.send_header("Content-Length", "0")
        handler.end_headers()

    return reply


def basic(user, password):
    return "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode()


class Http(unittest.TestCase):
    def test_body_with_content_length_and_the_request_sent(self):
        s = Scenario(self)
        data = os.urandom(300000)
        peer = s.http({"/dir/a%20b.bin": body(data)})
        run = s.run([peer.url("/dir/a b.bin")])
        (result,) = run.results
        self.assertTrue(result.opened, run.output)
        self.assertEqual((result.size, result.bytes, result.read), (len(data), len(data), 0))
        self.assertEqual(run.body(0), data)
        (request,) = peer.requests
        self.assertEqual(request.raw, b"GET /dir/a%%20b.bin HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n" % peer.port)

    def test_the_rest_of_a_file_is_taken_only_as_the_rest_from_the_byte_asked_for(self):
        s = Scenario(self)
        data = os.urandom(5000)
        # path: (reply, opened, where the body starts)
        rows = {
            "/rest": (partial(), True, 3000),
            "/whole": (lambda handler, data, start: body(data)(handler), True, 0),
            "/elsewhere": (partial("bytes 0-4999/5000"), False, 0),
            "/short": (partial("bytes 3000-4998/5000"), False, 0),
            "/unknown-size": (partial("bytes 3000-4999/*"), False, 0),
            "/416": (status(416), False, 0),
        }
        peer = s.http({path: ranged(data, row[0]) for path, row in rows.items()})
        paths = list(rows)
        run = s.run([peer.url(p) for p in paths], "--from", "3000")
        for index, (path, result) in enumerate(zip(paths, run.results)):
            _, opened, offset = rows[path]
            self.assertEqual([r.headers["Range"] for r in peer.requests if r.path == path], ["bytes=3000-"], path)
            self.assertEqual(result.opened, opened, (path, run.output))
            if opened:
                self.assertEqual((result.offset, result.size, result.read), (offset, 5000, 0), path)
                self.assertEqual(run.body(index), data[offset:], path)
        self.assertEqual(run.count("for a request from byte 3000; not taken"), 3, run.output)
        self.assertIn("status 416", run.output)

    def test_short_body_is_a_read_error(self):
        s = Scenario(self)
        peer = s.http({"/short": body(b"x" * 400, length=1000), "/long": body(b"y" * 50, length=20)})
        run = s.run([peer.url("/short"), peer.url("/long")])
        short, long = run.results
        self.assertEqual((short.opened, short.size, short.bytes), (True, 1000, 400))
        self.assertLess(short.read, 0)
        self.assertIn("600 bytes short of its 1000 bytes", run.output)
        # Nothing past the announced length is taken.
        self.assertEqual((long.bytes, long.read), (20, 0))

    def test_silent_server_and_stalled_body_end_within_the_bound(self):
        s = Scenario(self)
        silent = s.silent()
        slow = s.http({})
        slow.routes = {"/stall": stalled(slow, b"z" * 100, 1000), "/other": body(b"fine")}
        run = s.run([
            "http://127.0.0.1:%d/a" % silent.port,
            "http://127.0.0.1:%d/b" % silent.port,
            slow.url("/stall"),
            slow.url("/other"),
        ])
        silent_first, silent_again, stall, other = run.results
        self.assertFalse(silent_first.opened)
        self.assertGreaterEqual(silent_first.seconds, bounds().transfer * 0.95)
        self.assertLess(silent_first.seconds, bounds().transfer + bounds().slack)
        # A host that timed out is not asked again in the same pass.
        self.assertFalse(silent_again.opened)
        self.assertLess(silent_again.seconds, 2)
        self.assertEqual(len(silent.accepted), 1)
        self.assertEqual(run.count("sent nothing for %s seconds" % Bounds.text(bounds().transfer)), 2, run.output)
        self.assertTrue(stall.opened)
        self.assertEqual(stall.bytes, 100)
        self.assertLess(stall.read, 0)
        self.assertLess(stall.seconds, bounds().transfer + bounds().slack)
        self.assertFalse(other.opened)
        self.assertEqual(slow.paths(), ["/stall"])

    def test_redirects_relative_trimmed_and_capped(self):
        s = Scenario(self)
        peer = s.http({
            "/dir/old": redirect("\t  new.txt ", 301),
            "/dir/new.txt": body(b"new"),
            "/loop": redirect("/loop"),
        })
        run = s.run([peer.url("/dir/old"), peer.url("/loop")])
        followed, loop = run.results
        self.assertTrue(followed.opened)
        self.assertEqual(run.body(0), b"new")
        self.assertFalse(loop.opened)
        self.assertIn("More than 10 redirects", run.output)
        self.assertEqual(peer.paths(), ["/dir/old", "/dir/new.txt"] + ["/loop"] * 11)
        self.assertLess(loop.seconds, 20)

    def test_redirects_that_are_refused(self):
        s = Scenario(self)
        target = s.http({"/secret": body(b"must not be fetched")})
        bad = {
            "/cr": "/secret\rX: y",
            "/blank": "/sec ret",
            "/file": "file:///C:/windows/win.ini",
            "/https": "https://127.0.0.1:%d/secret" % target.port,
            "/ftp": "ftp://127.0.0.1:%d/secret" % target.port,
            "/userinfo": "http://user:pw@127.0.0.1:%d/secret" % target.port,
            "/port": "http://127.0.0.1:99999/secret",
            "/long": "http://127.0.0.1:%d/secret?" % target.port + "a" * 2000,
        }
        peer = s.http({path: redirect(location) for path, location in bad.items()})
        run = s.run([peer.url(path) for path in bad])
        for path, result in zip(bad, run.results):
            with self.subTest(path):
                self.assertFalse(result.opened)
        self.assertEqual(target.requests, [])
        self.assertEqual(run.count("Not following the redirect"), len(bad) - 1, run.output)
        # An over-long line is dropped whole: the redirect then has no Location at all.
        self.assertIn("/long: status 302", run.output)

    def test_unusable_replies_and_requests(self):
        s = Scenario(self)

        def no_status(handler):
            handler.wfile.write(b"<html>hello</html>\r\n")

        def empty(handler):
            pass

        peer = s.http({"/html": no_status, "/empty": empty})
        too_long = peer.url("/" + "a" * 1100)
        run = s.run([peer.url("/html"), peer.url("/empty"), too_long])
        self.assertEqual([r.opened for r in run.results], [False, False, False])
        self.assertEqual(run.count("sent no HTTP status line"), 2)
        # A request line that does not fit the send buffer is refused, never sent cut short.
        self.assertIn("Not sending a request line of 1116 characters", run.output)
        self.assertEqual(peer.paths(), ["/html", "/empty"])

    def test_basic_login_goes_only_to_the_origin_that_asked(self):
        s = Scenario(self)
        elsewhere = s.http({"/free": body(b"free")})
        expected = basic("anne", "se:cret")

        def protected(handler):
            if handler.headers.get("Authorization") != expected:
                handler.send_response(401)
                handler.send_header("WWW-Authenticate", 'Basic realm="mirror"')
                handler.send_header("Content-Length", "0")
                handler.end_headers()
            else:
                body(b"secret")(handler)

        peer = s.http({"/p": protected, "/again": protected, "/away": redirect(elsewhere.url("/free"))})
        run = s.run([peer.url("/p"), peer.url("/again"), peer.url("/away")], "--login", "anne:se:cret")
        self.assertEqual([r.opened for r in run.results], [True, True, True], run.output)
        self.assertEqual(run.body(0), b"secret")
        self.assertEqual(run.count("login 207"), 1)
        self.assertNotIn(b"Authorization", peer.requests[0].raw)
        self.assertIn(b"\r\nAuthorization: Basic YW5uZTpzZTpjcmV0\r\n", peer.requests[1].raw)
        # Later requests to the same origin carry it at once.
        self.assertIn(b"Authorization: Basic YW5uZTpzZTpjcmV0\r\n", peer.requests[2].raw)
        self.assertNotIn(b"Authorization", elsewhere.requests[0].raw)
        self.assertNotIn("se:cret", run.output)

    def test_refused_logins_end_and_unattended_runs_never_ask(self):
        s = Scenario(self)

        def always_401(handler):
            handler.send_response(401)
            handler.send_header("Content-Length", "0")
            handler.end_headers()

        peer = s.http({"/p": always_401})
        attended = s.run([peer.url("/p")], *["--login", "anne:wrong"] * 5)
        self.assertFalse(attended.results[0].opened)
        self.assertEqual(attended.count("login 207"), 3)
        quiet = s.run([peer.url("/p")], "--quiet")
        self.assertFalse(quiet.results[0].opened)
        self.assertNotIn("login 207", quiet.output)
        self.assertIn("authentication required for 127.0.0.1", quiet.output)
        # Cancelling the dialog ends the program with status 1.
        cancelled = s.run([peer.url("/p")])
        self.assertEqual(cancelled.count("login 207"), 1)
        self.assertEqual(cancelled.status, 1)
        self.assertEqual(cancelled.results, [])

    def test_proxy_gets_the_whole_url_and_its_own_login(self):
        s = Scenario(self)
        expected = basic("proxyuser", "pw")
        seen = []

        def proxy(handler):
            seen.append(handler.path)
            if handler.headers.get("Proxy-Authorization") != expected:
                handler.send_response(407)
                handler.send_header("Proxy-Authenticate", 'Basic realm="proxy"')
                handler.send_header("Content-Length", "0")
                handler.end_headers()
            elif handler.path == "http://mirror.invalid/old":
                redirect("/new")(handler)
            else:
                body(b"through the proxy")(handler)

        peer = s.http({None: proxy})
        run = s.run(["http://mirror.invalid/old"], "--method", "proxy", "--proxy", "127.0.0.1:%d" % peer.port,
                    "--login", "proxyuser:pw")
        (result,) = run.results
        self.assertTrue(result.opened, run.output)
        self.assertEqual(run.body(0), b"through the proxy")
        self.assertEqual(run.count("login 206"), 1)
        self.assertEqual(seen, ["http://mirror.invalid/old", "http://mirror.invalid/old", "http://mirror.invalid/new"])
        self.assertEqual(peer.requests[-1].headers["Host"], "mirror.invalid")
        self.assertIn(b"Proxy-Authorization: " + expected.encode() + b"\r\n", peer.requests[-1].raw)
        self.assertNotIn(b"\r\nAuthorization", peer.requests[-1].raw)


# Servers that never end what they send: the kind, what the log says, whether the low-speed
# window must run out first (on top of the host's start).
HOSTILE = [
    ("endless-header", "sent a line longer than 8192 bytes", False),
    ("endless-interim", "sent a reply head longer than 65536 bytes", False),
    ("endless-greeting", "sent a line longer than 8192 bytes", False),
    ("drip", "sent less than 1024 bytes in {low_speed} seconds", True),
]


class Hostile(unittest.TestCase):
    def test_replies_that_never_end_are_left_within_the_bounds(self):
        s = Scenario(self)
        for kind, logged, after_low_speed in HOSTILE:
            with self.subTest(kind):
                peer = s.hostile(kind, interval=bounds().drip_interval if kind == "drip" else None)
                window = bounds().hostile_low_speed
                run = s.run([peer.url("f")], "--quiet", low_speed=window)
                (result,) = run.results
                self.assertLess(result.seconds, bounds().slack + (window if after_low_speed else 0), run.output)
                self.assertIn(logged.format(low_speed=Bounds.text(window)), run.output)
                # Failed, not taken as a whole body.
                self.assertTrue(not result.opened or result.read < 0, run.output)

    def test_interim_replies_are_skipped_and_a_coded_body_is_refused(self):
        s = Scenario(self)

        def raw(data):
            def answer(handler):
                handler.wfile.write(data)
            return answer

        peer = s.http({
            "/continue": raw(b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX: y\r\n\r\n"
                             b"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody"),
            "/chunked": raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n"),
        })
        run = s.run([peer.url("/continue"), peer.url("/chunked")])
        interim, chunked = run.results
        self.assertTrue(interim.opened, run.output)
        self.assertEqual(run.body(0), b"body")
        self.assertFalse(chunked.opened)
        self.assertIn('cannot read a body with Transfer-Encoding "chunked"', run.output)

    def test_refused_connections_and_data_ports_are_logged(self):
        s = Scenario(self)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            closed = probe.getsockname()[1]
        def ftp(connection):
            lines = connection.makefile("rb")
            connection.sendall(b"220 Hello.\r\n")
            answers = {b"USER": b"331 Password.", b"PASS": b"230 In.", b"TYPE": b"200 Binary.",
                       b"PASV": b"227 Entering Passive Mode (127,0,0,1,%d,%d)." % (closed // 256, closed % 256)}
            for line in lines:
                verb = line.split()[0] if line.split() else b""
                if verb not in answers:
                    break
                connection.sendall(answers[verb] + b"\r\n")
            connection.close()

        run = s.run(["ftp://127.0.0.1:%d/f" % one_connection(self, ftp), "http://127.0.0.1:%d/f" % closed])
        self.assertEqual([r.opened for r in run.results], [False, False])
        self.assertIn("127.0.0.1:%d refused the connection" % closed, run.output)
        self.assertEqual(run.count("refused the connection"), 2, run.output)
        self.assertIn("no data connection to its passive port %d" % closed, run.output)


class UserInformation(unittest.TestCase):
    def test_a_password_in_the_url_goes_to_its_origin_as_basic_authorization(self):
        s = Scenario(self)
        expected = basic("anne", "se:cret")

        def protected(handler):
            if handler.headers.get("Authorization") != expected:
                handler.send_response(401)
                handler.send_header("Content-Length", "0")
                handler.end_headers()
            else:
                body(b"members only")(handler)

        peer = s.http({"/p": protected, None: protected})
        url = "http://anne:se%%3Acret@127.0.0.1:%d/p" % peer.port
        direct = s.run([url], "--quiet")
        self.assertTrue(direct.results[0].opened, direct.output)
        self.assertEqual(direct.body(0), b"members only")
        self.assertEqual(peer.requests[0].raw, b"GET /p HTTP/1.0\r\nHost: 127.0.0.1:%d\r\nAuthorization: %s\r\n\r\n"
                         % (peer.port, expected.encode()))
        # Through a proxy: the URL without its user information, the host as the host.
        proxied = s.run(["http://anne:se%3Acret@mirror.invalid/x"], "--quiet", "--method", "proxy",
                        "--proxy", "127.0.0.1:%d" % peer.port)
        self.assertTrue(proxied.results[0].opened, proxied.output)
        self.assertEqual(peer.requests[1].line, "GET http://mirror.invalid/x HTTP/1.0")
        self.assertEqual(peer.requests[1].headers["Host"], "mirror.invalid")
        for run in (direct, proxied):
            self.assertNotIn("cret", run.log())

    def test_an_ftp_url_logs_in_with_its_user_and_password(self):
        s = Scenario(self)
        peer = s.ftp(anonymous=False)
        url = peer.add("one.bin", b"members only").replace("ftp://", "ftp://zel:pa55@")
        run = s.run([url], "--quiet")
        self.assertTrue(run.results[0].opened, run.output)
        self.assertEqual(run.body(0), b"members only")
        self.assertIn("ftp > 230", run.output)
        self.assertNotIn("pa55", run.log())


class FtpPeer:
    """ftp_peer.py serving a directory of the scenario; see there for its passive replies."""

    def __init__(self, base, anonymous, idle_timeout, busy_after, rest):
        self.root = os.path.join(base, "ftp-root")
        os.makedirs(self.root, exist_ok=True)
        command = [sys.executable, os.path.join(os.path.dirname(__file__), "ftp_peer.py"), self.root,
                   "--idle-timeout", str(idle_timeout)]
        if not anonymous:
            command.append("--no-anonymous")
        if busy_after is not None:
            command += ["--busy-after", str(busy_after)]
        if not rest:
            command.append("--no-rest")
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.process.stdout.readline().split()
        if len(first) != 2 or first[0] != "port":
            self.stop()
            raise RuntimeError("the FTP peer did not start")
        self.port = int(first[1])

    def add(self, name, data):
        with open(os.path.join(self.root, name), "wb") as f:
            f.write(data)
        return "ftp://127.0.0.1:%d/%s" % (self.port, name)

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=30)
        self.process.stdout.close()


class Ftp(unittest.TestCase):
    def test_two_files_over_one_login_ignoring_the_passive_address(self):
        s = Scenario(self)
        peer = s.ftp()
        one, two = os.urandom(100000), os.urandom(5000)
        run = s.run([peer.add("one.bin", one), peer.add("two.bin", two)])
        self.assertEqual([r.opened for r in run.results], [True, True], run.output)
        self.assertEqual((run.body(0), run.body(1)), (one, two))
        self.assertEqual([r.read for r in run.results], [0, 0])
        self.assertEqual(run.count("ftp > 220"), 1)
        self.assertEqual(run.count("ftp > 230"), 1)
        self.assertEqual(run.count("ftp > 227"), 2)
        self.assertIn("(203,0,113,7,", run.output)
        self.assertNotIn("anon-install@", run.output)

    def test_the_rest_of_a_file_after_rest_and_the_whole_file_when_rest_is_refused(self):
        data = os.urandom(70000)
        for rest, offset in ((True, 40000), (False, 0)):
            s = Scenario(self)
            peer = s.ftp(rest=rest)
            run = s.run([peer.add("one.bin", data), peer.add("two.bin", data)], "--from", "40000")
            self.assertEqual([(r.opened, r.offset, r.read) for r in run.results], [(True, offset, 0)] * 2, run.output)
            self.assertEqual((run.body(0), run.body(1)), (data[offset:], data[offset:]))
            # A refused REST leaves the control connection as it was: one login serves both.
            self.assertEqual(run.count("ftp > 230"), 1, run.output)
            self.assertEqual(run.count("ftp > 350" if rest else "ftp > 502"), 2, run.output)

    def test_idle_timeout_reconnects_once(self):
        s = Scenario(self)
        peer = s.ftp(idle_timeout=2)
        run = s.run([peer.add("one.bin", b"1" * 10), peer.add("two.bin", b"2" * 20)], "--wait", "5")
        self.assertEqual([r.opened for r in run.results], [True, True], run.output)
        self.assertEqual(run.body(1), b"2" * 20)
        self.assertEqual(run.count("FTP timeout -- reconnecting"), 1)
        self.assertEqual(run.count("ftp > 421"), 1)
        self.assertEqual(run.count("ftp > 230"), 2)

    def test_a_server_that_keeps_answering_421_is_left_after_one_reconnect(self):
        s = Scenario(self)
        peer = s.ftp(busy_after=1)
        run = s.run([peer.add("one.bin", b"1"), peer.add("two.bin", b"2")])
        first, second = run.results
        self.assertTrue(first.opened)
        self.assertFalse(second.opened)
        self.assertEqual(run.count("FTP timeout -- reconnecting"), 1)
        self.assertEqual(run.count("ftp > 421"), 2)
        self.assertEqual(run.count("ftp > 230"), 2)

    def test_refused_login(self):
        s = Scenario(self)
        peer = s.ftp(anonymous=False)
        url = peer.add("one.bin", b"members only")
        quiet = s.run([url], "--quiet")
        self.assertFalse(quiet.results[0].opened)
        self.assertIn("ftp > 530", quiet.output)
        self.assertIn("refused", quiet.output)
        self.assertNotIn("login 208", quiet.output)
        asked = s.run([url, url], "--login", "zel:wrong", "--login", "zel:pa55")
        self.assertEqual([r.opened for r in asked.results], [True, True], asked.output)
        self.assertEqual((asked.body(0), asked.body(1)), (b"members only", b"members only"))
        self.assertEqual(asked.count("login 208"), 2)
        self.assertEqual(asked.count("ftp > 230"), 1)
        self.assertNotIn("pa55", asked.output)

    def test_greeting_other_than_220_fails(self):
        s = Scenario(self)

        def greet(connection):
            connection.sendall(b"120 Come back in an hour.\r\n")
            connection.recv(100)
            connection.close()

        run = s.run(["ftp://127.0.0.1:%d/x" % one_connection(self, greet)])
        self.assertFalse(run.results[0].opened)
        self.assertIn("greeted with 120 instead of 220", run.output)


class Proxy(unittest.TestCase):
    def test_http_and_ftp_through_a_real_proxy(self):
        s = Scenario(self)
        proxy = s.squid()
        web = s.http({"/dir/start": redirect("next.bin"), "/dir/next.bin": body(b"over http")})
        ftp = s.ftp()
        data = os.urandom(70000)
        run = s.run([web.url("/dir/start"), ftp.add("f.bin", data)], "--method", "proxy",
                    "--proxy", "127.0.0.1:%d" % proxy.port)
        self.assertEqual([r.opened for r in run.results], [True, True], run.output)
        self.assertEqual((run.body(0), run.body(1)), (b"over http", data))
        self.assertEqual(web.paths(), ["/dir/start", "/dir/next.bin"])
        self.assertIn("Via", web.requests[0].headers)
        self.assertNotIn("ftp > ", run.output)


if __name__ == "__main__":
    harness.main()
