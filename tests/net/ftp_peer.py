"""A pyftpdlib server for the transport tests, in a process of its own (pyftpdlib keeps its loop
process-wide). Serves a directory on a free port of 127.0.0.1 and prints "port N" once it listens.

  ftp_peer.py ROOT [--no-anonymous] [--idle-timeout S] [--busy-after N] [--no-rest]

Its passive replies always name 203.0.113.7 (TEST-NET-3, which no one answers), an address a
client must never use. "zel" with password "pa55" may log in. --busy-after answers "421" to every
PASV after the first N; --no-rest refuses every REST with "502". A refused login is answered at
once.
"""

import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

MASQUERADE = "203.0.113.7"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--no-anonymous", action="store_true")
    parser.add_argument("--idle-timeout", type=int, default=300)
    parser.add_argument("--busy-after", type=int)
    parser.add_argument("--no-rest", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    if not args.no_anonymous:
        authorizer.add_anonymous(args.root)
    authorizer.add_user("zel", "pa55", args.root, perm="elr")
    passive_replies = [0]

    class Handler(FTPHandler):
        def ftp_PASV(self, line):
            passive_replies[0] += 1
            if args.busy_after is not None and passive_replies[0] > args.busy_after:
                self.respond("421 Too busy.")
                return
            FTPHandler.ftp_PASV(self, line)

        def ftp_REST(self, line):
            if args.no_rest:
                self.respond("502 Command not implemented.")
                return
            FTPHandler.ftp_REST(self, line)

    Handler.authorizer = authorizer
    Handler.masquerade_address = MASQUERADE
    Handler.timeout = args.idle_timeout
    # A refused login is answered at once: pyftpdlib's own pause would outlast a shortened bound.
    Handler.auth_failed_timeout = 0
    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    print("port %d" % server.socket.getsockname()[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
