#!/usr/bin/env python3
"""Every program of the Windows zip imports only SDL.dll and Windows' own
DLLs (its C and C++ runtime and the stack protector's linked in), carries
the hardening flags (relocatable anywhere in 64 bits, data never executed),
and the demo alone is a windowed program; SDL.dll itself needs nothing
beside it either.

    programs_test.py OBJDUMP ZIP
"""

import os
import re
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, expect, failures  # noqa: E402

objdump, zip_path = sys.argv[1:3]
# Windows' own DLLs a program may import; anything else would have to be
# shipped beside it.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "advapi32.dll", "shell32.dll",
               "msvcrt.dll", "ole32.dll", "ws2_32.dll", "comdlg32.dll", "imm32.dll", "version.dll"}
PROGRAMS = {"pexavine.exe": "Windows GUI", "pexavine-capture.exe": "Windows CUI", "zep.exe": "Windows CUI",
            "pexavine-flashscan.exe": "Windows CUI", "pexavine-assets.exe": "Windows CUI"}
HARDENING = ("HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT")


def headers(path):
    result = subprocess.run([objdump, "-p", path], capture_output=True, text=True)
    expect(result.returncode == 0, "objdump -p %s failed: %s" % (path, result.stderr))
    return result.stdout


with tempfile.TemporaryDirectory(prefix="pexavine-programs-") as scratch:
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(scratch)
    (top,) = os.listdir(scratch)
    folder = os.path.join(scratch, top)
    for name, subsystem in list(PROGRAMS.items()) + [("SDL.dll", None)]:
        path = os.path.join(folder, name)
        if not check(os.path.isfile(path), "the zip holds no %s" % name):
            continue
        text = headers(path)
        imports = {dll.lower() for dll in re.findall(r"DLL Name: (\S+)", text)}
        allowed = SYSTEM_DLLS | ({"sdl.dll"} if name != "SDL.dll" else set())
        check(imports and imports <= allowed, "%s imports %s" % (name, sorted(imports - allowed) or "nothing"))
        if name != "SDL.dll":
            check("sdl.dll" in imports or name != "pexavine.exe", "the demo does not import SDL.dll")
            check(re.search(r"^Subsystem\s+\S+\s+\(%s\)" % subsystem, text, re.M) is not None,
                  "%s is not a %s program" % (name, subsystem))
            flags = re.search(r"^DllCharacteristics\s+\S+\n((?:\s+\S+\n)*)", text, re.M)
            present = flags.group(1).split() if flags else []
            for flag in HARDENING:
                check(flag in present, "%s lacks %s (it has %s)" % (name, flag, present))
if failures:
    sys.exit("%d checks of the Windows programs failed" % len(failures))
print("the programs import only SDL.dll and Windows' DLLs, hardened, the demo windowed")
