#!/usr/bin/env python3
"""The web build's server, as a browser meets it: isolation headers, types, compression, refusals."""

import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import threading
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web", "serve.py")


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        base = cls.tmp.name
        cls.root = os.path.join(base, "out")
        os.mkdir(cls.root)
        os.mkdir(os.path.join(cls.root, "sub"))
        cls.wasm = bytes(range(256)) * 64
        for name, body in {"stuntline.html": b"<html>page</html>", "stuntline.wasm": cls.wasm,
                           "stuntline.js": b"var Module;", "sub/a.data": b"data"}.items():
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(body)
        with open(os.path.join(base, "secret.txt"), "w") as f:
            f.write("secret")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(cls.root, "out.txt"))
        os.symlink(base, os.path.join(cls.root, "up"))
        os.symlink("stuntline.js", os.path.join(cls.root, "inside.js"))
        os.mkfifo(os.path.join(cls.root, "pipe.data"))
        cls.server = subprocess.Popen([sys.executable, SERVER, cls.root], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.rsplit(":", 1)[1].strip("/\n"))
        threading.Thread(target=cls.server.stdout.read, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.tmp.cleanup()

    def get(self, path, headers=None, method="GET"):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        # skip_host etc. are not needed: the raw path goes out as written, .. included.
        conn.putrequest(method, path, skip_accept_encoding=True)
        for name, value in (headers or {}).items():
            conn.putheader(name, value)
        conn.endheaders()
        response = conn.getresponse()
        body = response.read()
        conn.close()
        return response, body

    def test_files_carry_isolation_headers_and_their_types(self):
        cases = [("/", "text/html; charset=utf-8", b"<html>page</html>"),
                 ("/stuntline.wasm", "application/wasm", self.wasm),
                 ("/stuntline.js?v=2", "text/javascript; charset=utf-8", b"var Module;"),
                 ("/sub/a.data", "application/octet-stream", b"data"),
                 ("/inside.js", "text/javascript; charset=utf-8", b"var Module;")]
        for path, mime, body in cases:
            with self.subTest(path=path):
                response, got = self.get(path)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Type"), mime)
                self.assertEqual(response.getheader("Cross-Origin-Opener-Policy"), "same-origin")
                self.assertEqual(response.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
                self.assertIsNone(response.getheader("Content-Encoding"))
                self.assertEqual(got, body)

    def test_gzip_when_the_browser_accepts_it(self):
        response, body = self.get("/stuntline.wasm", {"Accept-Encoding": "gzip, deflate, br"})
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(int(response.getheader("Content-Length")), len(body))
        self.assertLess(len(body), len(self.wasm))
        self.assertEqual(gzip.decompress(body), self.wasm)
        head, head_body = self.get("/stuntline.wasm", {"Accept-Encoding": "gzip"}, method="HEAD")
        self.assertEqual(head.getheader("Content-Length"), response.getheader("Content-Length"))
        self.assertEqual(head_body, b"")

    def test_nothing_outside_the_folder_or_not_a_file(self):
        cases = [("/../secret.txt", 403), ("/sub/../../secret.txt", 403), ("/%2e%2e/secret.txt", 403),
                 ("/out.txt", 403), ("/up/secret.txt", 403), ("/sub", 404), ("/sub/", 404),
                 ("/missing.wasm", 404), ("/pipe.data", 404), ("/a%00b", 403)]
        for path, status in cases:
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, status)
                self.assertNotIn(b"secret", body)
                self.assertEqual(response.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        # The server still answers after the FIFO.
        self.assertEqual(self.get("/stuntline.js")[0].status, 200)


if __name__ == "__main__":
    unittest.main()
