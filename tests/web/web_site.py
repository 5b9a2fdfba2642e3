"""What the browser tests share: the tally of checks, and copies of the
built site served on 127.0.0.1."""
import contextlib
import os
import shutil
import tempfile
import threading

import web_serve


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"  ok    {what}")
        else:
            self.failed += 1
            print(f"  FAIL  {what}" + (f": {detail}" if detail else ""))
        return ok


@contextlib.contextmanager
def serve(site, unannounced_archive=False, unannounced_music=False, endless_music=False):
    """Serves the folder on a free port; yields its address. With
    unannounced_archive or unannounced_music that file goes out without a
    length; with endless_music the music is an endless stream."""
    unannounced = ((".dat",) if unannounced_archive else ()) + ((".mp3",) if unannounced_music else ())
    server = web_serve.make_server(site, 0, unannounced, endless_music)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


@contextlib.contextmanager
def site_copy(site):
    """A scratch copy of the site; yields its folder."""
    copy = tempfile.mkdtemp(prefix="pexavine-site-")
    try:
        for name in os.listdir(site):
            shutil.copy(os.path.join(site, name), copy)
        yield copy
    finally:
        shutil.rmtree(copy, ignore_errors=True)


@contextlib.contextmanager
def site_with_archive(site, change):
    """Serves a copy of the site whose pexavine.dat is change(bytes of the
    real one); yields the address and the archive's path."""
    with site_copy(site) as copy:
        path = os.path.join(copy, "pexavine.dat")
        with open(path, "rb") as archive:
            data = change(archive.read())
        with open(path, "wb") as archive:
            archive.write(data)
        with serve(copy) as base:
            yield base, path
