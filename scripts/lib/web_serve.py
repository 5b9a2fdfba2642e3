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

    # The endings of the files sent without a length (their bodies then end
    # when the connection closes), as some servers stream files; for tests.
    unannounced = ()
    # For tests: music.mp3 as an endless stream, the real file over and
    # over, without a length.
    endless_music = False

    def send_header(self, keyword, value):
        if keyword == "Content-Length" and self.unannounced and \
                self.path.split("?")[0].endswith(self.unannounced):
            return
        super().send_header(keyword, value)

    def do_GET(self):
        if not (self.endless_music and self.path.split("?")[0].endswith("/music.mp3")):
            super().do_GET()
            return
        with open(self.translate_path(self.path), "rb") as f:
            music = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.end_headers()
        try:
            while True:
                self.wfile.write(music)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def copyfile(self, source, outputfile):
        # A page may stop reading a file part way (the archive's limit).
        try:
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, format, *args):
        pass


def make_server(site, port, unannounced=(), endless_music=False):
    """A server of the folder `site`; the test-only settings send the files
    ending in one of `unannounced` without a length, and the music as an
    endless stream."""
    handler = functools.partial(QuietHandler, directory=site)
    if unannounced or endless_music:
        handler = functools.partial(
            type("TestHandler", (QuietHandler,),
                 {"unannounced": tuple(unannounced), "endless_music": endless_music}),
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
