#!/usr/bin/env python3
"""Serves the web build's output folder on 127.0.0.1, cross-origin isolated.

Threads in the page need SharedArrayBuffer, which a browser gives only to a cross-origin isolated
page: every answer carries Cross-Origin-Opener-Policy: same-origin and
Cross-Origin-Embedder-Policy: require-corp. Only regular files inside the folder are served: no
listing, no path out of it (.., or a symbolic link leading elsewhere), no FIFO or device. The
game's files go gzip-compressed to a browser that accepts it, as a real host would serve them.
"""

import argparse
import gzip
import http.server
import os
import stat
import sys
import threading
import urllib.parse

MIME_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}
COMPRESSED = {".html", ".js", ".mjs", ".wasm", ".data", ".json", ".css", ".svg", ".txt"}
ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}


class GzipCache:
    """Compressed bodies by path, kept while the file's size and time are unchanged."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = {}

    def get(self, path, st, read):
        key = (st.st_size, st.st_mtime_ns)
        with self._lock:
            entry = self._entries.get(path)
            if entry and entry[0] == key:
                return entry[1]
        body = gzip.compress(read(), compresslevel=9, mtime=0)
        with self._lock:
            self._entries[path] = (key, body)
        return body


def resolve(root, url_path):
    """The real path of a regular file under root for url_path, or None."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path)
    if "\0" in path:
        return None
    parts = [p for p in path.split("/") if p not in ("", ".")]
    if any(p == ".." for p in parts):
        return None
    candidate = os.path.realpath(os.path.join(root, *parts)) if parts else root
    if os.path.commonpath([root, candidate]) != root:
        return None
    return candidate


def make_handler(root, index, cache):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "stuntline-web"
        sys_version = ""
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            if self.server.verbose:
                sys.stderr.write("serve: %s\n" % (fmt % args))

        def do_HEAD(self):
            self.answer(send_body=False)

        def do_GET(self):
            self.answer(send_body=True)

        def refuse(self, code, reason):
            body = (reason + "\n").encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def answer(self, send_body):
            url_path = self.path
            if urllib.parse.urlsplit(url_path).path in ("", "/"):
                url_path = "/" + index
            path = resolve(root, url_path)
            if path is None:
                return self.refuse(403, "outside the served folder")
            try:
                # O_NOFOLLOW and O_NONBLOCK: a link swapped in after resolve() is refused, and a
                # FIFO never holds the server.
                fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
            except OSError:
                return self.refuse(404, "not found")
            st = os.fstat(fd)
            if not stat.S_ISREG(st.st_mode):
                os.close(fd)
                return self.refuse(404, "not found")
            with os.fdopen(fd, "rb") as f:
                ext = os.path.splitext(path)[1].lower()
                accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
                if accepts_gzip and ext in COMPRESSED:
                    body = cache.get(path, st, f.read)
                    encoding = "gzip"
                else:
                    body = f.read()
                    encoding = None
            self.send_response(200)
            self.send_header("Content-Type", MIME_TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
            self.end_headers()
            if send_body:
                self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the web build's output folder")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: a free one)")
    parser.add_argument("--index", default="stuntline.html", help="the page served at /")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error("--port must be 0..65535")
    root = os.path.realpath(args.folder)
    if not os.path.isdir(root):
        parser.error(f"no folder {args.folder}")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(root, args.index, GzipCache()))
    server.daemon_threads = True
    server.verbose = args.verbose
    port = server.server_address[1]
    print(f"serving {root} at http://127.0.0.1:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
