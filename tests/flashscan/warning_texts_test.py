#!/usr/bin/env python3
"""The photosensitivity warning says one thing everywhere: the README's
warning paragraph and the WARNING section of pexavine(6), as a reader sees
them, carry the sentence of docs/flash-warning.txt word for word.

usage: warning_texts_test.py SOURCE_DIR"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402


def plain(text):
    """Text as read: no Markdown marks, straight quotes and hyphens, single spaces."""
    text = text.replace("**", "").replace("`", "")
    text = re.sub("[\u201c\u201d]", '"', text)
    text = re.sub("[\u2010\u2011\u2212]", "-", text)
    return " ".join(text.split())


def readme_warning(source):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        paragraphs = f.read().split("\n\n")
    found = [p for p in paragraphs if p.startswith("**Photosensitivity warning.**")]
    return plain(found[0]) if found else ""


def man_warning(source):
    """The WARNING section as man shows it, on one long line, without hyphenation."""
    shown = subprocess.run(["groff", "-man", "-Tutf8", "-rLL=10000n", "-rHY=0", "-P-cbou",
                            os.path.join(source, "packaging", "pexavine.6")],
                           capture_output=True, text=True, timeout=60)
    check(shown.returncode == 0, "groff failed: %s" % shown.stderr)
    section = re.search(r"^WARNING\n(.*?)^\S", shown.stdout, re.S | re.M)
    return plain(section.group(1)) if section else ""


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    source = sys.argv[1]
    if subprocess.run(["sh", "-c", "command -v groff"], capture_output=True).returncode != 0:
        print("groff is missing (groff-base): cannot render the man page")
        return 1
    with open(os.path.join(source, "docs", "flash-warning.txt"), encoding="utf-8") as f:
        sentence = plain(f.read())
    check(sentence.startswith("Warning: ") and "gentle mode" in sentence,
          "flash-warning.txt is not the warning offering gentle mode: %r" % sentence)
    sentence = sentence[len("Warning: "):]
    for name, text in (("README.md", readme_warning(source)), ("pexavine(6)", man_warning(source))):
        check(sentence in text, "%s's warning is not the sentence of flash-warning.txt: %r" % (name, text))
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
