"""A local FTP server for the tests and benchmarks, on pyftpdlib.

Listens on 127.0.0.1 on a free port and prints what the caller needs, one item a line:
  PORT <n>            the FTP port
  TAP <n>             (with --tap) a port that forwards to the FTP port and records what clients send
  FINGERPRINT <hex>   (with --tls) SHA-256 of the server certificate, colon-separated upper-case pairs
  READY               the server accepts connections
The password of the user login comes from the environment (KALVIO_FTP_PASSWORD), never from
the command line.
"""

import argparse
import datetime
import logging
import os
import socket
import sys
import threading


def make_certificate(folder, common_name):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import rsa
    from cryptography.x509.oid import NameOID

    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])
    now = datetime.datetime.utcnow()
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=2))
            .sign(key, hashes.SHA256()))
    path = os.path.join(folder, "server.pem")
    with open(path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                                  serialization.NoEncryption()))
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    digest = cert.fingerprint(hashes.SHA256()).hex().upper()
    return path, ":".join(digest[i:i + 2] for i in range(0, len(digest), 2))


def start_tap(target_port, record_path):
    """Forwards connections to the FTP port and appends every byte clients send to record_path."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    lock = threading.Lock()

    def pump(src, dst, record):
        try:
            while True:
                data = src.recv(65536)
                if not data:
                    break
                if record:
                    with lock, open(record_path, "ab") as f:
                        f.write(data)
                dst.sendall(data)
        except OSError:
            pass
        finally:
            for s in (src, dst):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def accept_loop():
        while True:
            client, _ = listener.accept()
            server = socket.create_connection(("127.0.0.1", target_port))
            threading.Thread(target=pump, args=(client, server, True), daemon=True).start()
            threading.Thread(target=pump, args=(server, client, False), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()
    return listener.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", help="home folder of the user login")
    parser.add_argument("--login-folder", metavar="PATH",
                        help="the user logs in to this sub-folder of --root (PWD answers /PATH) and may "
                             "change only what lies inside it; the rest of --root stays readable")
    parser.add_argument("--user", default="author")
    parser.add_argument("--anon-root", help="home folder of the anonymous login")
    parser.add_argument("--anon-write", action="store_true", help="let the anonymous login write")
    parser.add_argument("--tls", metavar="FOLDER", help="offer TLS with a new self-signed certificate kept here")
    parser.add_argument("--cn", default="localhost", help="common name of the new certificate")
    parser.add_argument("--certificate", metavar="PEM",
                        help="with --tls: serve this key and certificate chain instead of a new one")
    parser.add_argument("--no-mlsd", action="store_true", help="offer LIST only")
    parser.add_argument("--log", help="log every command and reply to this file")
    parser.add_argument("--tap", metavar="FILE", help="also listen on a recording forwarder")
    args = parser.parse_args()

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    if args.log:
        handler = logging.FileHandler(args.log)
        handler.setFormatter(logging.Formatter("%(message)s"))
        logger = logging.getLogger("pyftpdlib")
        logger.addHandler(handler)
        logger.setLevel(logging.DEBUG)
        logger.propagate = False
    else:
        logger = logging.getLogger("pyftpdlib")
        logger.addHandler(logging.NullHandler())
        logger.setLevel(logging.ERROR)
        logger.propagate = False

    authorizer = DummyAuthorizer()
    login_folder = "/" + args.login_folder.strip("/") if args.login_folder else None
    if args.root:
        password = os.environ.get("KALVIO_FTP_PASSWORD", "")
        if login_folder:
            # Hosting accounts often work this way: the whole tree is visible, the login lands in
            # the account's own folder, and only that folder may be written.
            root = os.path.realpath(args.root)
            home = os.path.join(root, login_folder.lstrip("/"))
            os.makedirs(home, exist_ok=True)
            authorizer.add_user(args.user, password, root, perm="elr")
            authorizer.override_perm(args.user, home, "elradfmwMT", recursive=True)
        else:
            authorizer.add_user(args.user, password, args.root, perm="elradfmwMT")
    if args.anon_root:
        authorizer.add_anonymous(args.anon_root, perm="elradfmw" if args.anon_write else "elr")

    fingerprint = None
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class EarlyHandshakeData(TLS_DTPHandler):
            # Clients may secure a passive data connection before they send the transfer
            # command; this pyftpdlib would take the early handshake for a hang-up and close.
            def readable(self):
                if not self.receive and not self._initialized:
                    return self._ssl_accepting or self._ssl_want_read
                return super().readable()

        handler_class = type("Handler", (TLS_FTPHandler,), {"dtp_handler": EarlyHandshakeData})
        if args.certificate:
            from cryptography import x509
            from cryptography.hazmat.primitives import hashes
            with open(args.certificate, "rb") as f:
                leaf = x509.load_pem_x509_certificate(f.read())  # the first certificate: the server's
            digest = leaf.fingerprint(hashes.SHA256()).hex().upper()
            handler_class.certfile = args.certificate
            fingerprint = ":".join(digest[i:i + 2] for i in range(0, len(digest), 2))
        else:
            handler_class.certfile, fingerprint = make_certificate(args.tls, args.cn)
    else:
        handler_class = type("Handler", (FTPHandler,), {})
    handler_class.authorizer = authorizer
    if login_folder:
        from pyftpdlib.filesystems import AbstractedFS

        class LoginFolderFS(AbstractedFS):
            def __init__(self, root, cmd_channel):
                super().__init__(root, cmd_channel)
                if cmd_channel.username == args.user:
                    self.cwd = login_folder

        handler_class.abstracted_fs = LoginFolderFS
    handler_class.auth_failed_timeout = 0.2  # the default 3 s only slows the tests down
    handler_class.proto_cmds = dict(handler_class.proto_cmds)
    if args.no_mlsd:
        for cmd in ("MLSD", "MLST"):
            handler_class.proto_cmds.pop(cmd, None)

    server = FTPServer(("127.0.0.1", 0), handler_class)
    port = server.socket.getsockname()[1]
    print("PORT %d" % port)
    if args.tap:
        print("TAP %d" % start_tap(port, args.tap))
    if fingerprint:
        print("FINGERPRINT " + fingerprint)
    print("READY", flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
