#!/usr/bin/env python3
"""Fails when a file or a build rule runs against the stack of folders.

    check_stack.py SOURCE_DIR

The folders form a stack, each using only the folders beneath it:

    zlib_stand_in -> archive -> assets -> runtime -> scenes -> demo -> tools
                                                                  \\-> web

web/ is the browser's edge: it sits on demo/ as the native entry function
does, beside tools/, and neither of the two uses the other. tests/, bench/
and fuzz/ stand outside the stack and may use any folder's public headers
and libraries, and the test support headers (tests/support/) they share.

The rules, each reported as FILE:LINE and what is wrong:
  - a stack folder includes, links or compiles nothing of a folder above
    it or beside it;
  - a folder's internal headers (NAME_internal.h) are its own: outside it,
    only tests/ may include them, as hooks to check the folder's pieces,
    and bench/, to measure the kernels they declare;
  - no folder's build adds another folder: the top-level build adds every
    folder itself;
  - every folder with C or C++ sources that uses the stack is placed in it
    or among its users.

Only "..." includes are read (<...> ones are the system's); an include
without a folder names a file beside the one that includes it.
"""
import os
import re
import sys

# Each stack folder with the folder right beneath it.
BENEATH = {
    "zlib_stand_in": None,
    "archive": "zlib_stand_in",
    "assets": "archive",
    "runtime": "assets",
    "scenes": "runtime",
    "demo": "scenes",
    "web": "demo",
    "tools": "demo",
}
# Outside the stack: they may use every stack folder.
USERS = ("tests", "bench", "fuzz")
# The support headers the folders outside the stack share.
SHARED_SUPPORT = "tests/support/"
# Who may include another folder's internal headers.
INTERNAL_HEADER_READERS = ("tests", "bench")
# Top-level folders that hold no part of the program: build helpers, scripts
# and data, which any folder's build or tests may name.
IGNORED = ("scripts", "packaging", "docs", "cmake", "data")

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A path into a top-level folder in a CMake file.
CMAKE_PATH = re.compile(r"\$\{(?:PROJECT_SOURCE_DIR|CMAKE_SOURCE_DIR)\}/([A-Za-z0-9_.-]+)"
                        r"|\$\{CMAKE_CURRENT_SOURCE_DIR\}/\.\./([A-Za-z0-9_.-]+)")
CMAKE_CALL = re.compile(r"\b(add_library|add_executable|target_link_libraries|add_subdirectory)"
                        r"\s*\(([^)]*)\)", re.S)
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE"}


def below(folder):
    """The stack folders beneath `folder`."""
    found = []
    under = BENEATH.get(folder)
    while under:
        found.append(under)
        under = BENEATH[under]
    return found


def may_use(user, used):
    """Whether files of `user` may use those of `used` (another folder)."""
    if used in IGNORED:
        return True
    if user in USERS:
        return used in BENEATH
    if user in BENEATH:
        return used in below(user)
    return False


def why_not(user, used):
    if user not in BENEATH and user not in USERS:
        return "%s/ is not in the stack (place it in tests/stack/check_stack.py)" % user
    if used in USERS:
        return "%s/ is not part of the stack" % used
    if used not in BENEATH:
        return "%s/ is not in the stack" % used
    if user in USERS:
        return None
    if user in below(used):
        return "%s/ lies above %s/" % (used, user)
    return "%s/ lies beside %s/, not beneath it" % (used, user)


def top_folders(root):
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or name.startswith("build") or name in IGNORED:
            continue
        if os.path.isdir(path):
            yield name


def walk(root, folder, accept):
    for directory, subdirectories, files in os.walk(os.path.join(root, folder)):
        subdirectories.sort()
        for name in sorted(files):
            if accept(name):
                yield os.path.join(directory, name)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check_includes(root, folder, problems):
    for path in walk(root, folder, lambda name: name.endswith(SOURCE_SUFFIXES)):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                where = "%s:%d" % (relative, number)
                if "/" not in included:
                    continue  # beside the including file
                used = included.split("/", 1)[0]
                if used == "..":
                    problems.append("%s: includes %s, a path that leaves its folder" % (where, included))
                    continue
                if used == folder:
                    continue
                if folder in USERS and included.startswith(SHARED_SUPPORT):
                    continue
                if not may_use(folder, used):
                    problems.append("%s: includes %s: %s" % (where, included, why_not(folder, used)))
                elif (os.path.basename(included).endswith("_internal.h")
                      and folder not in INTERNAL_HEADER_READERS):
                    problems.append("%s: includes %s, an internal header of %s/" % (where, included, used))


def strip_cmake_comments(text):
    # Comments run to the end of their line; keep the line breaks.
    return re.sub(r"#[^\n]*", lambda m: " " * len(m.group(0)), text)


def cmake_files(root, folder):
    return walk(root, folder, lambda name: name == "CMakeLists.txt" or name.endswith(".cmake"))


def target_folders(root, folders):
    """Every target the folders' build files define, with its folder."""
    owner = {}
    aliases = []
    for folder in folders:
        for path in cmake_files(root, folder):
            with open(path, encoding="utf-8") as f:
                text = strip_cmake_comments(f.read())
            for call in CMAKE_CALL.finditer(text):
                if call.group(1) not in ("add_library", "add_executable"):
                    continue
                words = call.group(2).split()
                if not words or "$" in words[0]:
                    continue
                if len(words) >= 3 and words[1] == "ALIAS":
                    aliases.append((words[0], words[2]))
                else:
                    owner[words[0]] = folder
    for alias, target in aliases:
        if target in owner:
            owner[alias] = owner[target]
    return owner


def check_build_files(root, folder, owner, problems):
    for path in cmake_files(root, folder):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            text = strip_cmake_comments(f.read())
        # A folder added from here is reported as such, not as a use too.
        added = [call.span() for call in CMAKE_CALL.finditer(text)
                 if call.group(1) == "add_subdirectory"]
        for reference in CMAKE_PATH.finditer(text):
            if any(start <= reference.start() < end for start, end in added):
                continue
            used = reference.group(1) or reference.group(2)
            where = "%s:%d" % (relative, line_of(text, reference.start()))
            if used != folder and not may_use(folder, used):
                problems.append("%s: uses %s/: %s" % (where, used, why_not(folder, used)))
        for call in CMAKE_CALL.finditer(text):
            where = "%s:%d" % (relative, line_of(text, call.start()))
            words = call.group(2).split()
            if call.group(1) == "add_subdirectory" and words:
                if re.match(r"\$\{(PROJECT_SOURCE_DIR|CMAKE_SOURCE_DIR)\}|/", words[0]) or ".." in words[0]:
                    problems.append("%s: adds %s, outside %s/; the top-level build adds every folder"
                                    % (where, words[0], folder))
            elif call.group(1) == "target_link_libraries":
                for word in words[1:]:
                    used = owner.get(word)
                    if word in LINK_KEYWORDS or used is None or used == folder:
                        continue
                    if not may_use(folder, used):
                        problems.append("%s: links %s of %s/: %s"
                                        % (where, word, used, why_not(folder, used)))


def check(root):
    """Every problem of the tree at `root`, as lines."""
    problems = []
    folders = list(top_folders(root))
    owner = target_folders(root, folders)
    for folder in folders:
        check_includes(root, folder, problems)
        check_build_files(root, folder, owner, problems)
    return problems


def main(argv):
    if len(argv) != 2:
        print("usage: check_stack.py SOURCE_DIR", file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print("%d use(s) against the stack of folders" % len(problems))
        return 1
    print("every include and link follows the stack: " + ", ".join(BENEATH))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
