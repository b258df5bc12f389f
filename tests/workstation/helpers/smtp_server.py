#!/usr/bin/python3
"""An SMTP server on loopback for the tests (aiosmtpd).

Listens on 127.0.0.1 on a free port and prints that port on its first line. Every connection
adds a file "connection-N" to the output folder; every message received is written as
"message-N.eml" (the data as received) and then "message-N.json" (envelope, TLS, login).

Options: --out FOLDER, --tls CERT KEY (STARTTLS, required), --implicit-tls CERT KEY (TLS from
the first byte, as on port 465), --auth LOGIN PASSWORD (AUTH required, only over TLS), --refuse
PREFIX (recipients that start with it get 550).
"""
import argparse
import asyncio
import itertools
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--tls", nargs=2)
parser.add_argument("--implicit-tls", nargs=2)
parser.add_argument("--auth", nargs=2)
parser.add_argument("--refuse", default="refuse")
args = parser.parse_args()

counter = itertools.count(1)
connections = itertools.count(1)


def write(name, data):
    path = os.path.join(args.out, name)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith(args.refuse):
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = next(counter)
        write("message-%d.eml" % n, envelope.original_content or envelope.content)
        info = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            "login": session.auth_data.decode() if isinstance(session.auth_data, bytes) else session.auth_data,
        }
        write("message-%d.json" % n, json.dumps(info).encode())
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and args.auth and \
            auth_data.login.decode() == args.auth[0] and auth_data.password.decode() == args.auth[1]:
        return AuthResult(success=True, auth_data=auth_data.login)
    return AuthResult(success=False, handled=False)


class CountingSMTP(SMTP):
    def connection_made(self, transport):
        write("connection-%d" % next(connections), b"")
        super().connection_made(transport)


def server_context(pair):
    if not pair:
        return None
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(pair[0], pair[1])
    return context


starttls_context = server_context(args.tls)
implicit_context = server_context(args.implicit_tls)


def factory():
    # With implicit TLS the whole connection is encrypted by the listening socket, so AUTH needs
    # no STARTTLS first.
    return CountingSMTP(Handler(), hostname="localhost", decode_data=False, tls_context=starttls_context,
                        require_starttls=starttls_context is not None, authenticator=authenticator,
                        auth_required=bool(args.auth), auth_require_tls=implicit_context is None)


loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0, ssl=implicit_context))
print(server.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
