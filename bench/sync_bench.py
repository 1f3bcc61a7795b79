#!/usr/bin/env python3
"""Times lorvane-cli sync against Radicale on loopback and prints samples as the other
benchmark programs do ("name value" lines).

    sync_bench.py CLI BOOK CONTACTS ROUNDS

Each round: the first sync of the book's first CONTACTS contacts into a new address
book (first_ms), then syncs with nothing changed (nochange_ms; nochange_writes counts
the cards the server rewrote during them, which must stay 0), then a bare curl loop
that PUTs the same cards, as the server holds them, into another new address book
over one connection (curl_ms).
"""

import base64
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

USER, PASSWORD = "alice", "wonderland"
NOCHANGE_SYNCS = 3


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Radicale:
    def __init__(self, folder):
        self.folder = folder
        self.storage = folder / "collections"
        (folder / "users").write_text(f"{USER}:{PASSWORD}\n")
        for _ in range(5):
            self.port = free_port()
            (folder / "config").write_text(
                f"[server]\nhosts = 127.0.0.1:{self.port}\n"
                f"[auth]\ntype = htpasswd\nhtpasswd_filename = {folder / 'users'}\nhtpasswd_encryption = plain\n"
                f"[storage]\nfilesystem_folder = {self.storage}\n"
                f"[rights]\ntype = owner_only\n[logging]\nlevel = warning\n")
            self.process = subprocess.Popen(["radicale", "--config", str(folder / "config")],
                                            stdout=subprocess.DEVNULL, stderr=open(folder / "log", "w"))
            for _ in range(500):
                if self.process.poll() is not None:
                    break
                try:
                    socket.create_connection(("127.0.0.1", self.port), timeout=0.1).close()
                    return
                except OSError:
                    time.sleep(0.02)
            self.process.kill()
            self.process.wait()
        raise SystemExit("radicale did not start: " + (folder / "log").read_text())

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def request(self, method, path, body=b"", headers=None):
        auth = base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
        req = urllib.request.Request(self.url(path), data=body or None, method=method,
                                     headers={"Authorization": "Basic " + auth, **(headers or {})})
        with urllib.request.urlopen(req) as answer:
            return answer.status

    def make_book(self, name):
        body = (b'<?xml version="1.0" encoding="utf-8"?><D:mkcol xmlns:D="DAV:" '
                b'xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop><D:resourcetype><D:collection/>'
                b'<C:addressbook/></D:resourcetype></D:prop></D:set></D:mkcol>')
        self.request("MKCOL", f"{USER}/{name}/", body, {"Content-Type": "application/xml"})
        return self.url(f"{USER}/{name}/")

    def cards(self, name):
        folder = self.storage / "collection-root" / USER / name
        return sorted(p for p in folder.iterdir() if p.is_file() and not p.name.startswith("."))

    def stop(self):
        self.process.kill()
        self.process.wait()


def main():
    cli, book, contacts, rounds = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    work = Path(tempfile.mkdtemp(prefix="lorvane-sync-bench-"))
    server = Radicale(work)
    try:
        with open(book, "rb") as f:
            lines = [next(f) for _ in range(contacts)]
        for r in range(rounds):
            program = work / f"program-{r}"
            program.mkdir()
            (program / "book.ctk").write_bytes(b"".join(lines))
            url = server.make_book(f"book{r}")
            command = [str(cli), "--dir", str(program), "sync", "--server", server.url(), "--user", USER,
                       "--address-book", url, "--password-stdin"]

            def sync():
                start = time.perf_counter()
                subprocess.run(command, input=PASSWORD.encode() + b"\n", check=True, stdout=subprocess.DEVNULL)
                return (time.perf_counter() - start) * 1000

            print("first_ms", sync())
            cards = server.cards(f"book{r}")
            if len(cards) != contacts:
                raise SystemExit(f"the server holds {len(cards)} cards, not {contacts}")
            stamps = {p.name: p.stat().st_mtime_ns for p in cards}
            for _ in range(NOCHANGE_SYNCS):
                print("nochange_ms", sync())
            after = {p.name: p.stat().st_mtime_ns for p in server.cards(f"book{r}")}
            print("nochange_writes", sum(1 for name, t in after.items() if stamps.get(name) != t)
                  + len(set(stamps) - set(after)))

            target = server.make_book(f"curl{r}")
            config = work / f"curl-{r}.conf"
            with open(config, "w") as c:
                for card in cards:
                    c.write(f'upload-file = "{card}"\nurl = "{target}{card.name}"\noutput = "/dev/null"\n')
            start = time.perf_counter()
            # "Expect:" as our client sends it: the server speaks HTTP/1.0, and curl's
            # wait for a "100 Continue" would cost every request a second.
            subprocess.run(["curl", "--silent", "--show-error", "--fail", "--user", f"{USER}:{PASSWORD}",
                            "--header", "Content-Type: text/vcard; charset=utf-8", "--header", "If-None-Match: *",
                            "--header", "Expect:", "--config", str(config)], check=True)
            print("curl_ms", (time.perf_counter() - start) * 1000)
            if len(server.cards(f"curl{r}")) != contacts:
                raise SystemExit("the curl loop did not store every card")
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
