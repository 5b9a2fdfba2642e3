#!/usr/bin/env python3
"""Fails when a file or a build rule runs against the stack of folders.

    check_stack.py SOURCE_DIR BUILD_DIR [NM [CMAKE]]

BUILD_DIR is a configured and built tree of SOURCE_DIR. NM (default nm) reads
its object files; CMAKE (default cmake) configures BUILD_DIR again.

The folders form a stack, each using only the folders beneath it:

    zlib_stand_in -> archive -> assets -> runtime -> scenes -> demo -> tools
                                                                  \\-> web

web/ is the browser's edge: it sits on demo/ as the native entry function
does, beside tools/, and neither of the two uses the other. tests/, bench/
and fuzz/ stand outside the stack and may use any folder's public headers
and libraries, and the test support headers (tests/support/) they share.

What the build uses comes from CMake itself, which the check asks by
configuring BUILD_DIR again: its file API (the "codemodel-v2" query under
BUILD_DIR/.cmake/api/v1/query) gives every target with the folder of the
CMakeLists.txt that made it, whatever loop or variable made it, its sources,
its include directories and the directories each directory adds; its graph
of links (--graphviz) gives what each target links, however the link was
written (a variable, link_libraries()). The object files come from
BUILD_DIR/compile_commands.json, so a file no longer built is not read.

The rules, each reported as FILE:LINE (or FILE) and what is wrong:
  - a stack folder includes, links, compiles, puts on its include path or
    calls nothing of a folder above it or beside it. Includes of both forms
    ("..." and <...>) in every C and C++ file of every folder are resolved
    as the compiler would, against the file's own folder and the include
    directories of the targets that build it (or of its folder's targets,
    for a file no target names) and the top of the tree; one that lands on
    no file of the tree is the system's. Calls are read with nm: a symbol an
    object file needs that only folders it may not use define;
  - an include never climbs out of its folder with "..";
  - a folder's internal headers (NAME_internal.h) are its own: outside it,
    only tests/ may include them, as hooks to check the folder's pieces,
    and bench/, to measure the kernels they declare;
  - no folder's build adds another folder: the top-level build adds every
    folder itself;
  - every folder with C or C++ sources or targets that uses the stack is
    placed in it or among its users.

A target whose object files are missing or older than their sources (one
outside the default build, say) is built first; one still without them is
reported. A symbol only tests/, bench/ or fuzz/ define stands in for the
system's (operator new counted, open traced), so it is not a call upward.
Targets only another configuration makes (the browser's, the fuzzers') are
not in BUILD_DIR: their files' includes are still read, and the check can
be pointed at their build directory.
"""
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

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
# and data, which any folder's build or tests may name. The top of the tree
# itself ("") holds only the top-level build.
IGNORED = ("scripts", "packaging", "docs", "cmake", "data", "")

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++",
                   ".inl", ".ipp", ".inc", ".tcc", ".tpp", ".m", ".mm")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
QUERY = os.path.join(".cmake", "api", "v1", "query", "codemodel-v2")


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
    if used in IGNORED or user == used or user in IGNORED:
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
    if user in below(used):
        return "%s/ lies above %s/" % (used, user)
    return "%s/ lies beside %s/, not beneath it" % (used, user)


def folder_of(relative):
    """The top-level folder of a file, given relative to the top of the
    tree ("" for a file at the top)."""
    parts = relative.replace("\\", "/").split("/")
    return parts[0] if len(parts) > 1 else ""


def folder_of_directory(relative):
    """The top-level folder of a directory given relative to the top."""
    return "" if relative in ("", ".") else folder_of(relative + "/x")


def inside(root, path):
    """`path` relative to `root` when it lies in it, else None."""
    relative = os.path.relpath(os.path.normpath(path), root)
    if relative == ".":
        return ""
    if relative.startswith(".."):
        return None
    return relative


class Tree:
    """The tree at `root` as its build in `build` sees it."""

    def __init__(self, root, build, nm="nm", cmake="cmake"):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.nm = nm
        self.cmake = cmake
        self.problems = []

    def report(self, where, what):
        self.problems.append("%s: %s" % (where, what))

    # The answer of CMake's file API.

    def reply_index(self):
        found = sorted(glob.glob(os.path.join(self.build, ".cmake", "api", "v1", "reply",
                                              "index-*.json")))
        return found[-1] if found else None

    def ask_cmake(self):
        """The code model and each target's links: configures the build
        again, asking for both."""
        query = os.path.join(self.build, QUERY)
        if not os.path.exists(query):
            os.makedirs(os.path.dirname(query), exist_ok=True)
            open(query, "w").close()
        if not os.path.exists(os.path.join(self.build, "CMakeCache.txt")):
            raise SystemExit("check_stack: %s is not a configured build" % self.build)
        with tempfile.TemporaryDirectory() as scratch:
            graph = os.path.join(scratch, "links.dot")
            done = subprocess.run([self.cmake, "--graphviz=" + graph, self.build],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  universal_newlines=True)
            if done.returncode != 0 or not os.path.exists(graph):
                raise SystemExit("check_stack: configuring %s again failed:\n%s"
                                 % (self.build, done.stdout))
            with open(graph, encoding="utf-8") as f:
                links = read_links(f.read())
        index = self.reply_index()
        reply = os.path.dirname(index)
        with open(index, encoding="utf-8") as f:
            answer = json.load(f)["reply"]["codemodel-v2"]
        with open(os.path.join(reply, answer["jsonFile"]), encoding="utf-8") as f:
            model = json.load(f)
        configuration = model["configurations"][0]
        targets = []
        for entry in configuration["targets"]:
            with open(os.path.join(reply, entry["jsonFile"]), encoding="utf-8") as f:
                targets.append(json.load(f))
        return configuration["directories"], targets, links

    def source_path(self, path):
        """A path of the code model (relative to the top of the tree, or
        absolute) as relative to the top, or None outside the tree."""
        if not os.path.isabs(path):
            path = os.path.join(self.root, path)
        if inside(self.build, path) is not None:
            return None  # made by the build
        return inside(self.root, path)

    @staticmethod
    def where(target, backtrace):
        """FILE:LINE of a backtrace of the target's answer."""
        graph = target.get("backtraceGraph")
        if backtrace is None or not graph:
            return target["paths"]["source"] + "/CMakeLists.txt"
        node = graph["nodes"][backtrace]
        text = graph["files"][node["file"]]
        return "%s:%d" % (text, node["line"]) if "line" in node else text

    # The build's own uses.

    def check_build(self, directories, targets, links):
        folder = {target["name"]: folder_of_directory(target["paths"]["source"])
                  for target in targets}
        for target in targets:
            user = folder[target["name"]]
            for name in links.get(target["name"], ()):
                used = folder.get(name)
                if used is not None and not may_use(user, used):
                    self.report(self.where(target, target.get("backtrace")),
                                "%s links %s of %s/: %s"
                                % (target["name"], name, used, why_not(user, used)))
            for source in target.get("sources", ()):
                relative = self.source_path(source["path"])
                if relative is None:
                    continue
                used = folder_of(relative)
                if not may_use(user, used):
                    self.report(self.where(target, source.get("backtrace")),
                                "compiles %s: %s" % (relative, why_not(user, used)))
            seen = set()
            for group in target.get("compileGroups", ()):
                for include in group.get("includes", ()):
                    relative = self.source_path(include["path"])
                    if relative is None or relative in seen:
                        continue
                    seen.add(relative)
                    used = folder_of_directory(relative)
                    if not may_use(user, used):
                        self.report(self.where(target, include.get("backtrace")),
                                    "puts %s/ on the include path of %s: %s"
                                    % (relative, target["name"], why_not(user, used)))
        for directory in directories:
            parent = directory.get("parentIndex")
            if parent is None:
                continue
            child_path = directory["source"]
            parent_path = directories[parent]["source"]
            child, adder = folder_of_directory(child_path), folder_of_directory(parent_path)
            if adder and child != adder:
                self.report("%s/CMakeLists.txt" % parent_path,
                            "adds %s/, outside %s/; the top-level build adds every folder"
                            % (child_path, adder))

    # Includes.

    def include_directories(self, targets):
        """For each source of a target, and each folder, the directories its
        includes are looked for in."""
        by_file, by_folder = {}, {}
        for target in targets:
            user = folder_of_directory(target["paths"]["source"])
            for group in target.get("compileGroups", ()):
                paths = [include["path"] for include in group.get("includes", ())]
                for index in group.get("sourceIndexes", ()):
                    relative = self.source_path(target["sources"][index]["path"])
                    if relative is not None:
                        by_file.setdefault(relative, []).extend(paths)
                for path in paths:
                    if path not in by_folder.setdefault(user, []):
                        by_folder[user].append(path)
        return by_file, by_folder

    def resolve(self, relative, included, quoted, directories):
        """The file of the tree an include lands on, relative to the top,
        or None for a file of the system."""
        candidates = []
        if quoted:
            candidates.append(os.path.join(self.root, os.path.dirname(relative)))
        candidates.extend(directories)
        candidates.append(self.root)
        for directory in candidates:
            path = os.path.normpath(os.path.join(directory, included))
            if os.path.isfile(path):
                found = inside(self.root, path)
                if found is None or inside(self.build, path) is not None:
                    return None
                return found
        # Not there yet (a file the build makes, or a mistake): one naming
        # a top-level folder of the tree still uses it.
        first = included.split("/", 1)[0]
        if "/" in included and os.path.isdir(os.path.join(self.root, first)):
            return included
        return None

    def files(self, targets):
        """Every C and C++ file of the tree and every source a target names."""
        found = set()
        for name in sorted(os.listdir(self.root)):
            path = os.path.join(self.root, name)
            if (name.startswith(".") or name.startswith("build") or name in IGNORED
                    or not os.path.isdir(path) or inside(self.build, path) is not None
                    or inside(path, self.build) == ""):
                continue
            for directory, subdirectories, names in os.walk(path):
                subdirectories[:] = sorted(
                    d for d in subdirectories
                    if inside(self.build, os.path.join(directory, d)) is None)
                for file_name in names:
                    if file_name.endswith(SOURCE_SUFFIXES):
                        found.add(os.path.relpath(os.path.join(directory, file_name), self.root))
        for target in targets:
            for source in target.get("sources", ()):
                relative = self.source_path(source["path"])
                if relative is not None and folder_of(relative) not in IGNORED:
                    found.add(relative)
        return sorted(found)

    def check_includes(self, targets):
        by_file, by_folder = self.include_directories(targets)
        for relative in self.files(targets):
            user = folder_of(relative)
            directories = by_file.get(relative) or by_folder.get(user, [])
            with open(os.path.join(self.root, relative), encoding="utf-8", errors="replace") as f:
                lines = list(f)
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted = match.group(1) is not None
                included = match.group(1) if quoted else match.group(2)
                written = '"%s"' % included if quoted else "<%s>" % included
                where = "%s:%d" % (relative, number)
                if ".." in included.split("/"):
                    self.report(where, "includes %s, a path that leaves its folder" % written)
                    continue
                found = self.resolve(relative, included, quoted, directories)
                if found is None:
                    continue
                if user in USERS and found.startswith(SHARED_SUPPORT):
                    continue
                used = folder_of(found)
                if not may_use(user, used):
                    self.report(where, "includes %s: %s" % (written, why_not(user, used)))
                elif (used != user and os.path.basename(found).endswith("_internal.h")
                      and user not in INTERNAL_HEADER_READERS):
                    self.report(where, "includes %s, an internal header of %s/" % (written, used))

    # Calls.

    def objects(self, targets):
        """Each target's object files, from the compile commands."""
        commands = os.path.join(self.build, "compile_commands.json")
        if not os.path.exists(commands):
            raise SystemExit("check_stack: %s has no compile_commands.json "
                             "(CMAKE_EXPORT_COMPILE_COMMANDS)" % self.build)
        with open(commands, encoding="utf-8") as f:
            entries = json.load(f)
        outputs = []
        for entry in entries:
            words = entry.get("arguments") or shlex.split(entry["command"])
            for flag, value in zip(words, words[1:]):
                if flag in ("-o", "/Fo"):
                    outputs.append((os.path.normpath(os.path.join(entry["directory"], value)),
                                    entry["file"]))
        found = {}
        for target in targets:
            if not target.get("compileGroups"):
                continue
            home = os.path.normpath(os.path.join(self.build, target["paths"]["build"],
                                                 "CMakeFiles", target["name"] + ".dir"))
            found[target["id"]] = [(path, source) for path, source in outputs
                                   if path.startswith(home + os.sep)]
        return found

    def symbols(self, paths):
        """For each object file, its defined and its needed symbols."""
        table = {path: (set(), set()) for path in paths}
        for start in range(0, len(paths), 200):
            chunk = paths[start:start + 200]
            done = subprocess.run([self.nm, "-A", "-P"] + chunk, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, universal_newlines=True)
            if done.returncode != 0:
                raise SystemExit("check_stack: %s failed: %s" % (self.nm, done.stderr))
            for line in done.stdout.splitlines():
                path, _, rest = line.partition(": ")
                words = rest.split()
                if path not in table or len(words) < 2:
                    continue
                name, kind = words[0], words[1]
                if kind in ("U", "w", "v"):
                    table[path][1].add(name)
                elif kind.isupper() or kind == "u":
                    table[path][0].add(name)
        return table

    def check_calls(self, targets):
        objects = self.objects(targets)
        folder = {target["id"]: folder_of_directory(target["paths"]["source"]) for target in targets}
        names = {target["id"]: target["name"] for target in targets}
        # Targets outside the default build (EXCLUDE_FROM_ALL) are built here.
        unbuilt = [names[target_id] for target_id, found in objects.items()
                   if any(stale(path, source) for path, source in found)]
        for name in unbuilt:
            # One at a time: one that does not build leaves the others be.
            subprocess.run([self.cmake, "--build", self.build, "--target", name],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        paths = []
        for target_id, found in objects.items():
            missing = [path for path, source in found if stale(path, source)]
            if not found or missing:
                self.report("target %s of %s/" % (names[target_id], folder[target_id]),
                            "not built (%s): build %s before checking it"
                            % (os.path.relpath(missing[0], self.build) if missing
                               else "no object files", self.build))
            paths.extend(path for path, _ in found if os.path.isfile(path))
        table = self.symbols(sorted(set(paths)))
        defined_in = {}
        for target_id, found in objects.items():
            for path, _ in found:
                for name in table.get(path, ((), ()))[0]:
                    defined_in.setdefault(name, set()).add(folder[target_id])
        calls = {}
        for target_id, found in objects.items():
            user = folder[target_id]
            for path, source in found:
                for name in sorted(table.get(path, ((), ()))[1]):
                    # What only tests, benchmarks or fuzzers define stands in
                    # for the system's own (operator new counted, open traced).
                    definers = defined_in.get(name, set()) - set(USERS)
                    if not definers or any(may_use(user, used) for used in definers):
                        continue
                    used = sorted(definers)[0]
                    relative = self.source_path(source) or os.path.relpath(path, self.build)
                    calls.setdefault((relative, name), (user, used))
        readable = demangle([name for _, name in calls])
        for (relative, name), (user, used) in sorted(calls.items()):
            self.report(relative, "calls %s, which only %s/ defines: %s"
                        % (readable.get(name, name), used, why_not(user, used)))

    def check(self):
        directories, targets, links = self.ask_cmake()
        for target in targets:
            user = folder_of_directory(target["paths"]["source"])
            if user not in IGNORED and user not in BENEATH and user not in USERS:
                self.report("%s/CMakeLists.txt" % target["paths"]["source"],
                            "makes %s: %s/ is not in the stack (place it in "
                            "tests/stack/check_stack.py)" % (target["name"], user))
        self.check_build(directories, targets, links)
        self.check_includes(targets)
        self.check_calls(targets)
        return self.problems


def stale(path, source):
    """Whether an object file is missing or older than its source."""
    if not os.path.isfile(path):
        return True
    return os.path.isfile(source) and os.path.getmtime(path) < os.path.getmtime(source)


def read_links(graph):
    """Each target's links, by name, from CMake's graph of them."""
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]*)"', graph))
    links = {}
    for user, used in re.findall(r'"(node\d+)" -> "(node\d+)"', graph):
        if user in names and used in names:
            links.setdefault(names[user], []).append(names[used])
    return links


def demangle(names):
    """Readable forms of C++ symbol names, where c++filt is there."""
    tool = shutil.which("c++filt")
    if not tool or not names:
        return {}
    done = subprocess.run([tool], input="\n".join(names) + "\n", stdout=subprocess.PIPE,
                          universal_newlines=True)
    return dict(zip(names, done.stdout.splitlines()))


def check(root, build, nm="nm", cmake="cmake"):
    """Every problem of the tree at `root` built in `build`, as lines."""
    return Tree(root, build, nm, cmake).check()


def main(argv):
    if not 3 <= len(argv) <= 5:
        print("usage: check_stack.py SOURCE_DIR BUILD_DIR [NM [CMAKE]]", file=sys.stderr)
        return 2
    problems = check(*argv[1:])
    for problem in problems:
        print(problem)
    if problems:
        print("%d use(s) against the stack of folders" % len(problems))
        return 1
    print("every include, link, include directory, source and call follows the stack: "
          + ", ".join(BENEATH))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
