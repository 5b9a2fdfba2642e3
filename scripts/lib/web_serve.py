#!/usr/bin/env python3
"""Serves the browser demo's folder on 127.0.0.1 and prints its address.

usage: web_serve.py SITE_DIR [PORT]   (a busy port gives way to a free one)
"""
import functools
import http.server
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The wasm must go out as application/wasm for the browser to stream it.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".mp3": "audio/mpeg", ".dat": "application/octet-stream"}

    # Set on a server that sends no length for the archive (its body then
    # ends when the connection closes), as some servers stream files.
    unannounced_archive = False

    def send_header(self, keyword, value):
        if (keyword == "Content-Length" and self.unannounced_archive and
                self.path.split("?")[0].endswith(".dat")):
            return
        super().send_header(keyword, value)

    def copyfile(self, source, outputfile):
        # A page may stop reading a file part way (the archive's limit).
        try:
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, format, *args):
        pass


def make_server(site, port, unannounced_archive=False):
    handler = functools.partial(QuietHandler, directory=site)
    if unannounced_archive:
        handler = functools.partial(
            type("UnannouncedHandler", (QuietHandler,), {"unannounced_archive": True}),
            directory=site)
    try:
        return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        return http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8018
    server = make_server(site, port)
    print(f"Pexavine in the browser: http://127.0.0.1:{server.server_address[1]}/ "
          f"(serving {site}; Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
