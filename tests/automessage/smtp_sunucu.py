#!/usr/bin/python3
"""A real SMTP server for the tests: aiosmtpd on loopback with AUTH LOGIN.

Prints the port it listens on, then stores every message it accepts as one JSON
file in --dir (envelope, authenticated user, decoded headers and body).
With --tls CERT KEY it offers STARTTLS.
"""
import argparse, asyncio, email, warnings, email.policy, json, os, signal, sys, threading
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword, SMTP


warnings.simplefilter("ignore")


class Kaydedici:
    def __init__(self, klasor):
        self.klasor = klasor
        self.sayac = 0

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        govde = msg.get_content() if not msg.is_multipart() else ""
        kayit = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "auth": session.auth_data if isinstance(session.auth_data, dict) else None,
            "tls": session.ssl is not None,
            "headers": {k: str(v) for k, v in msg.items()},
            "charset": msg.get_content_charset(),
            "body": govde,
            "raw": envelope.original_content.decode("latin-1"),
        }
        self.sayac += 1
        yol = os.path.join(self.klasor, "mail%03d.json" % self.sayac)
        with open(yol + ".tmp", "w", encoding="utf-8") as f:
            json.dump(kayit, f, ensure_ascii=False)
        os.rename(yol + ".tmp", yol)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--user", default="posta")
    p.add_argument("--password", default="gizli")
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    a = p.parse_args()

    def dogrula(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
                and auth_data.password.decode() == a.password:
            return AuthResult(success=True, auth_data={"mechanism": mechanism, "user": auth_data.login.decode()})
        return AuthResult(success=False, handled=False)

    tls = None
    if a.tls:
        import ssl
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(a.tls[0], a.tls[1])

    class Kontrol(Controller):
        def _trigger_server(self):
            # Bound to port 0: learn the port the system gave before the check.
            self.port = self.server.sockets[0].getsockname()[1]
            super()._trigger_server()

        def factory(self):
            return SMTP(self.handler, authenticator=dogrula, auth_require_tls=False,
                        tls_context=tls, require_starttls=False)

    k = Kontrol(Kaydedici(a.dir), hostname="127.0.0.1", port=0)
    k.start()
    print(k.server.sockets[0].getsockname()[1], flush=True)
    bitti = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: bitti.set())
    try:
        while not bitti.wait(0.5):
            if os.getppid() == 1:  # the test died: do not linger
                break
    finally:
        k.stop()


if __name__ == "__main__":
    main()
