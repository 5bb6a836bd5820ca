#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 the way a production server should: each file's brotli or
gzip copy (made by finish_site.py) with its Content-Encoding when the browser takes it, the right
types for WebAssembly and the manifest, and caching that lets a new build through: the page, its
worker and its manifest are revalidated on every load, the game's versioned files are kept.
Usage: serve.py SITE-DIR [PORT]"""
import functools
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
         ".js": "text/javascript", ".svg": "image/svg+xml", ".html": "text/html; charset=utf-8"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def send_head(self):
        parts = urllib.parse.urlsplit(self.path)
        path = self.translate_path(parts.path)
        if os.path.isdir(path):
            if not parts.path.endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding, body = None, path
        for name, ending in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(path + ending):
                encoding, body = name, path + ending
                break
        f = open(body, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        ext = os.path.splitext(path)[1]
        self.send_header("Content-Type", TYPES.get(ext) or self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        versioned = "v=" in parts.query
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if versioned else "no-cache")
        self.end_headers()
        return f


def make_server(folder, port=0, quiet=True):
    handler = functools.partial(type("Handler", (PageHandler,), {"quiet": quiet}), directory=folder)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def serve_in_background(folder, port=0):
    server = make_server(folder, port)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    server = make_server(folder, port, quiet=False)
    print("web: http://127.0.0.1:%d/" % server.server_address[1], file=sys.stderr)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
