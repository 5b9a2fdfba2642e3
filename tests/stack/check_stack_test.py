#!/usr/bin/env python3
"""The stack check against small trees: a tree that follows the stack
passes, and each kind of use against it, planted alone into that tree, is
reported with its file and line.

    check_stack_test.py
"""
import contextlib
import io
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check_stack  # noqa: E402
from checks import check, failures  # noqa: E402

# A tree that follows the stack: each folder uses the one beneath it, the
# users use the stack, tests and benchmarks read an internal header.
CLEAN = {
    "zlib_stand_in/inflater.h": "",
    "zlib_stand_in/CMakeLists.txt": "add_library(inflater STATIC inflater.cpp)\n"
                                    "add_library(ZLIB::ZLIB ALIAS inflater)\n",
    "archive/archive.cpp": '#include "zlib_stand_in/inflater.h"\n',
    "archive/CMakeLists.txt": "add_library(zeparchive STATIC archive.cpp)\n"
                              "target_link_libraries(zeparchive PUBLIC ZLIB::ZLIB)\n",
    "assets/image.cpp": '#include "archive/archive.h"\n',
    "runtime/draw.cpp": '#include "runtime/draw.h"\n#include "assets/image.h"\n',
    "runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp)\n",
    "scenes/lens.cpp": '#include "scenes/lens_internal.h"\n#include "runtime/draw.h"\n',
    "scenes/lens_internal.h": "",
    "scenes/CMakeLists.txt": "# the scenes\nadd_library(scene_lens STATIC lens.cpp)\n"
                             "target_link_libraries(scene_lens PUBLIC base)\n",
    "demo/player.cpp": '#include "scenes/lens.h"\n#include "timeline.h"\n',
    "demo/CMakeLists.txt": "add_library(core STATIC player.cpp)\n"
                           "target_link_libraries(core PUBLIC scene_lens zeparchive)\n",
    "web/player.cpp": '#include "demo/player.h"\n',
    "web/CMakeLists.txt": "add_executable(site player.cpp)\ntarget_link_libraries(site PRIVATE core)\n",
    "tools/capture.cpp": '#include "demo/player.h"\n#include "archive/archive.h"\n',
    "tools/CMakeLists.txt": "foreach(tool zep)\n  add_subdirectory(${tool})\nendforeach()\n",
    "tests/lens_test.cpp": '#include "scenes/lens_internal.h"\n#include "tests/support/x.h"\n',
    "tests/CMakeLists.txt": "add_executable(lens_test lens_test.cpp)\n"
                            "target_link_libraries(lens_test PRIVATE core inflater)\n",
    "bench/lens.cpp": '#include "scenes/lens_internal.h"\n',
    "fuzz/fuzz_demo.cpp": '#include "demo/player.h"\n#include "zlib_stand_in/inflater.h"\n',
    "scripts/plugin.c": '#include "qemu-plugin.h"\n',
}

# One use against the stack each: the file planted (added to, or put in
# place of, the clean tree's), and what the report must say.
CASES = [
    ("a folder includes one above it",
     {"runtime/clock.cpp": '#include <cstdint>\n\n#include "scenes/lens.h"\n'},
     "runtime/clock.cpp:3: includes scenes/lens.h: scenes/ lies above runtime/"),
    ("the bottom includes the archive",
     {"zlib_stand_in/zlib.cpp": '#include "archive/archive.h"\n'},
     "zlib_stand_in/zlib.cpp:1: includes archive/archive.h: archive/ lies above zlib_stand_in/"),
    ("the browser's edge includes a tool",
     {"web/digests.cpp": '#include "tools/capture/frame_pixels.h"\n'},
     "web/digests.cpp:1: includes tools/capture/frame_pixels.h: tools/ lies beside web/"),
    ("a tool includes the browser's edge",
     {"tools/capture.cpp": '#include "web/player.h"\n'},
     "tools/capture.cpp:1: includes web/player.h: web/ lies beside tools/"),
    ("a folder includes a test's header",
     {"demo/player.cpp": '#include "tests/support/x.h"\n'},
     "demo/player.cpp:1: includes tests/support/x.h: tests/ is not part of the stack"),
    ("a folder includes an internal header beneath it",
     {"demo/player.cpp": '#include "scenes/lens_internal.h"\n'},
     "demo/player.cpp:1: includes scenes/lens_internal.h, an internal header of scenes/"),
    ("the browser's edge includes an internal header",
     {"web/parts.h": '#pragma once\n#include "scenes/line_run_internal.h"\n'},
     "web/parts.h:2: includes scenes/line_run_internal.h, an internal header of scenes/"),
    ("a fuzz target includes an internal header",
     {"fuzz/fuzz_demo.cpp": '#include "scenes/lens_internal.h"\n'},
     "fuzz/fuzz_demo.cpp:1: includes scenes/lens_internal.h, an internal header of scenes/"),
    ("an include climbs out of its folder",
     {"assets/image.cpp": '#include "../runtime/state.h"\n'},
     "assets/image.cpp:1: includes ../runtime/state.h, a path that leaves its folder"),
    ("a folder links a library above it",
     {"runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp)\n"
                                "target_link_libraries(base\n  PUBLIC\n  core)\n"},
     "runtime/CMakeLists.txt:2: links core of demo/: demo/ lies above runtime/"),
    ("the archive links the browser's edge",
     {"archive/CMakeLists.txt": "add_library(zeparchive STATIC archive.cpp)\n"
                                "target_link_libraries(zeparchive PUBLIC site)\n"},
     "archive/CMakeLists.txt:2: links site of web/: web/ lies above archive/"),
    ("a folder compiles a file of one above it",
     {"web/CMakeLists.txt": "add_executable(site player.cpp\n"
                            "  ${PROJECT_SOURCE_DIR}/tools/capture/frame_pixels.cpp)\n"},
     "web/CMakeLists.txt:2: uses tools/: tools/ lies beside web/"),
    ("a folder's build adds another folder",
     {"archive/CMakeLists.txt": "add_library(zeparchive STATIC archive.cpp)\n"
                                "if(FUZZ)\n  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/../fuzz x)\n"
                                "endif()\n"},
     "archive/CMakeLists.txt:3: adds ${CMAKE_CURRENT_SOURCE_DIR}/../fuzz, outside archive/"),
    ("a folder outside the stack uses it",
     {"extras/tool.cpp": '#include "runtime/draw.h"\n'},
     "extras/tool.cpp:1: includes runtime/draw.h: extras/ is not in the stack"),
]


def plant(root, files):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    with tempfile.TemporaryDirectory() as root:
        plant(root, CLEAN)
        problems = check_stack.check(root)
        check(problems == [], "the clean tree passes, but the check reports: %s" % problems)

    for name, files, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            plant(root, CLEAN)
            plant(root, files)
            problems = check_stack.check(root)
            check(any(problem.startswith(expected) for problem in problems),
                  "%s: expected a report starting '%s', got %s" % (name, expected, problems))
            check(len(problems) == 1, "%s: expected one report, got %s" % (name, problems))
            with contextlib.redirect_stdout(io.StringIO()):
                status = check_stack.main(["check_stack.py", root])
            check(status == 1,
                  "%s: the check does not fail" % name)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("%d plantings reported, the clean tree passes" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
