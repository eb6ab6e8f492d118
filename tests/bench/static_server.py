"""A static server for the download benchmarks: HTTP/1.0 and FTP, on 127.0.0.1, serving one blob
of the size given from memory (the same bytes for every request), so that the client's side is
what the benchmark times. A request for the rest of the blob (HTTP "Range: bytes=N-", FTP
"REST N") gets the bytes from N on. Prints "http PORT ftp PORT" once both listen, then serves
until killed.

    static_server.py SIZE_BYTES
"""
import os
import socket
import socketserver
import sys
import threading

SIZE = int(sys.argv[1])
BLOB = (os.urandom(1 << 20) * (SIZE // (1 << 20) + 1))[:SIZE]
SLICE = 1 << 20


def send_blob(connection, first=0):
    view = memoryview(BLOB)
    for start in range(first, SIZE, SLICE):
        connection.sendall(view[start:min(start + SLICE, SIZE)])


class Http(socketserver.StreamRequestHandler):
    def handle(self):
        self.rfile.readline()
        first = 0
        while True:
            line = self.rfile.readline()
            if line in (b"\r\n", b"\n", b""):
                break
            name, _, value = line.decode(errors="replace").partition(":")
            value = value.strip()
            if name.lower() == "range" and value.startswith("bytes=") and value.endswith("-"):
                first = int(value[6:-1])
        if first:
            self.wfile.write(b"HTTP/1.0 206 Partial Content\r\nContent-Type: application/octet-stream\r\n"
                             b"Content-Range: bytes %d-%d/%d\r\nContent-Length: %d\r\n\r\n"
                             % (first, SIZE - 1, SIZE, SIZE - first))
        else:
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             b"Content-Length: %d\r\n\r\n" % SIZE)
        send_blob(self.connection, first)


class Ftp(socketserver.StreamRequestHandler):
    """Just enough FTP for one anonymous binary download in passive mode."""

    def reply(self, text):
        self.wfile.write(text.encode() + b"\r\n")
        self.wfile.flush()

    def handle(self):
        self.reply("220 bench")
        passive = None
        first = 0
        while True:
            line = self.rfile.readline().decode(errors="replace").strip()
            if not line:
                return
            command = line.split(" ")[0].upper()
            if command == "USER":
                self.reply("331 password")
            elif command == "PASS":
                self.reply("230 in")
            elif command in ("TYPE", "MODE", "STRU"):
                self.reply("200 ok")
            elif command == "SIZE":
                self.reply("213 %d" % SIZE)
            elif command in ("PWD",):
                self.reply('257 "/"')
            elif command == "EPSV":
                self.reply("500 no")
            elif command == "PASV":
                passive = socket.socket()
                passive.bind(("127.0.0.1", 0))
                passive.listen(1)
                port = passive.getsockname()[1]
                self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port >> 8, port & 255))
            elif command == "REST":
                first = int(line.split(" ")[1])
                self.reply("350 from %d" % first)
            elif command == "RETR" and passive:
                self.reply("150 sending")
                data, _ = passive.accept()
                send_blob(data, first)
                first = 0
                data.close()
                passive.close()
                passive = None
                self.reply("226 done")
            elif command == "QUIT":
                self.reply("221 bye")
                return
            else:
                self.reply("502 not here")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


http = Server(("127.0.0.1", 0), Http)
ftp = Server(("127.0.0.1", 0), Ftp)
for server in (http, ftp):
    threading.Thread(target=server.serve_forever, daemon=True).start()
print("http %d ftp %d" % (http.server_address[1], ftp.server_address[1]), flush=True)
threading.Event().wait()
