#!/usr/bin/env python3
"""The stack check against a small project laid out like the real stack: the
project as it is passes, and each kind of use against the stack, planted
alone into it, is reported with its file and line and nothing else is.

    check_stack_test.py [CMAKE]

The project is configured and built once (the compilers are found once);
each planting then runs the check on the same build, which configures it
again and builds the targets whose sources changed, and the planted files
are put back before the next one.
"""
import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check_stack  # noqa: E402
from checks import check, expect, failures  # noqa: E402

# A project that follows the stack: each folder uses the one beneath it, the
# scenes are made in a loop, the users use the stack, tests and benchmarks
# read an internal header, a tool's folder adds its own subfolder.
CLEAN = {
    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.20)\n"
                      "project(Stack LANGUAGES C CXX)\n"
                      "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                      "foreach(folder zlib_stand_in archive assets runtime scenes demo web tools"
                      " tests bench)\n"
                      "  add_subdirectory(${folder})\n"
                      "endforeach()\n",
    "zlib_stand_in/CMakeLists.txt": "add_library(inflater STATIC inflater.cpp)\n"
                                    "add_library(ZLIB::ZLIB ALIAS inflater)\n"
                                    "target_include_directories(inflater PUBLIC ${PROJECT_SOURCE_DIR})\n",
    "zlib_stand_in/inflater.h": "int inflateBytes(int count);\n",
    "zlib_stand_in/inflater.cpp": '#include "inflater.h"\nint inflateBytes(int count) { return count; }\n',
    "archive/CMakeLists.txt": "add_library(zeparchive STATIC archive.cpp)\n"
                              "target_link_libraries(zeparchive PUBLIC ZLIB::ZLIB)\n",
    "archive/archive.h": "int archiveSize();\n",
    "archive/archive.cpp": '#include "zlib_stand_in/inflater.h"\n#include <archive/archive.h>\n'
                           "int archiveSize() { return inflateBytes(2); }\n",
    "assets/CMakeLists.txt": "add_library(assets STATIC image.cpp)\n"
                             "target_link_libraries(assets PUBLIC zeparchive)\n",
    "assets/image.h": "int imageSize();\n",
    "assets/image.cpp": '#include "archive/archive.h"\nint imageSize() { return archiveSize(); }\n',
    "runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp clock.cpp)\n"
                              "target_link_libraries(base PUBLIC assets)\n",
    "runtime/draw.h": "int drawSize();\n",
    "runtime/draw.cpp": '#include "runtime/draw.h"\n#include "assets/image.h"\n'
                        "int drawSize() { return imageSize(); }\n",
    "runtime/clock.cpp": "#include <cstdint>\nint clockTicks() { return 20; }\n",
    "runtime/clock.inl": "inline int clockStep() { return 20; }\n",
    "scenes/CMakeLists.txt": "foreach(scene lens tunnel)\n"
                             "  add_library(scene_${scene} STATIC ${scene}.cpp)\n"
                             "  target_link_libraries(scene_${scene} PUBLIC base)\n"
                             "endforeach()\n",
    "scenes/lens.h": "int lensSize();\n",
    "scenes/lens_internal.h": "",
    "scenes/lens.cpp": '#include "scenes/lens_internal.h"\n#include "runtime/draw.h"\n'
                       "int lensSize() { return drawSize(); }\n",
    "scenes/tunnel.cpp": '#include "runtime/draw.h"\nint tunnelSize() { return drawSize(); }\n',
    "demo/CMakeLists.txt": "add_library(core STATIC player.cpp timeline.cpp)\n"
                           "target_link_libraries(core PUBLIC scene_lens scene_tunnel zeparchive)\n",
    "demo/player.h": "int playerLength();\n",
    "demo/player.cpp": '#include "scenes/lens.h"\n#include "timeline.h"\n'
                       "int playerLength() { return lensSize() + timelineLength(); }\n",
    "demo/timeline.h": "int timelineLength();\n",
    "demo/timeline.cpp": '#include "timeline.h"\nint timelineLength() { return 99700; }\n',
    "web/CMakeLists.txt": "add_library(web_edges STATIC edges.cpp)\n"
                          "target_link_libraries(web_edges PUBLIC core)\n"
                          "add_executable(site player.cpp)\ntarget_link_libraries(site PRIVATE web_edges)\n",
    "web/edges.cpp": '#include "demo/player.h"\nint edgeWidth() { return 240; }\n',
    "web/player.cpp": '#include "demo/player.h"\nint main() { return playerLength() == 0; }\n',
    "tools/CMakeLists.txt": "add_executable(capture capture.cpp capture/frame_pixels.cpp)\n"
                            "target_link_libraries(capture PRIVATE core)\n"
                            "foreach(tool zep)\n  add_subdirectory(${tool})\nendforeach()\n",
    "tools/capture.cpp": '#include "demo/player.h"\n#include "archive/archive.h"\n'
                         "int main() { return playerLength() + archiveSize() == 0; }\n",
    "tools/capture/frame_pixels.h": "int framePixels();\n",
    "tools/capture/frame_pixels.cpp": "int framePixels() { return 240 * 320; }\n",
    "tools/zep/CMakeLists.txt": "add_executable(zep zep.cpp)\ntarget_link_libraries(zep PRIVATE zeparchive)\n",
    "tools/zep/zep.cpp": '#include "archive/archive.h"\nint main() { return archiveSize() == 0; }\n',
    "tests/CMakeLists.txt": "add_executable(lens_test lens_test.cpp)\n"
                            "target_link_libraries(lens_test PRIVATE core inflater)\n",
    "tests/support/x.h": "",
    "tests/lens_test.cpp": '#include "scenes/lens_internal.h"\n#include "tests/support/x.h"\n'
                           '#include "demo/player.h"\nint main() { return playerLength() == 0; }\n',
    "bench/CMakeLists.txt": "add_executable(lens_bench lens.cpp)\ntarget_link_libraries(lens_bench PRIVATE core)\n",
    "bench/lens.cpp": '#include "scenes/lens_internal.h"\n#include "scenes/lens.h"\n'
                      "int main() { return lensSize() == 0; }\n",
    "fuzz/CMakeLists.txt": "add_executable(fuzz_demo fuzz_demo.cpp)\n"
                           "target_link_libraries(fuzz_demo PRIVATE core)\n",
    "fuzz/fuzz_demo.cpp": '#include "demo/player.h"\n#include "zlib_stand_in/inflater.h"\n'
                          "int main() { return playerLength() + inflateBytes(1) == 0; }\n",
    "scripts/plugin.c": '#include "qemu-plugin.h"\n',
}

# One use against the stack each: the files planted (added to, or put in
# place of, the clean project's), and every report it must give: each
# report starts with one of them and each of them starts a report.
CASES = [
    ("a folder includes one above it",
     {"runtime/clock.cpp": '#include <cstdint>\n\n#include "scenes/lens.h"\n'},
     ['runtime/clock.cpp:3: includes "scenes/lens.h": scenes/ lies above runtime/']),
    ("a folder includes one above it in angle brackets",
     {"runtime/clock.cpp": "#include <cstdint>\n#include <demo/timeline.h>\n"},
     ["runtime/clock.cpp:2: includes <demo/timeline.h>: demo/ lies above runtime/"]),
    ("an inline file includes a folder above it",
     {"runtime/clock.inl": '#include "demo/timeline.h"\ninline int clockStep() { return 20; }\n'},
     ['runtime/clock.inl:1: includes "demo/timeline.h": demo/ lies above runtime/']),
    ("a C file includes a folder above it",
     {"assets/crc.c": "#include <runtime/draw.h>\n"},
     ["assets/crc.c:1: includes <runtime/draw.h>: runtime/ lies above assets/"]),
    ("the bottom includes the archive",
     {"zlib_stand_in/zlib.cpp": '#include "archive/archive.h"\n'},
     ['zlib_stand_in/zlib.cpp:1: includes "archive/archive.h": archive/ lies above zlib_stand_in/']),
    ("the browser's edge includes a tool",
     {"web/digests.cpp": '#include "tools/capture/frame_pixels.h"\n'},
     ['web/digests.cpp:1: includes "tools/capture/frame_pixels.h": tools/ lies beside web/']),
    ("a tool includes the browser's edge",
     {"web/player.h": "", "tools/capture.cpp": '#include "web/player.h"\nint main() { return 0; }\n'},
     ['tools/capture.cpp:1: includes "web/player.h": web/ lies beside tools/']),
    ("a folder includes a test's header",
     {"demo/player.cpp": '#include "tests/support/x.h"\nint playerLength() { return 1; }\n'},
     ['demo/player.cpp:1: includes "tests/support/x.h": tests/ is not part of the stack']),
    ("a folder includes an internal header beneath it",
     {"demo/player.cpp": '#include "scenes/lens_internal.h"\nint playerLength() { return 1; }\n'},
     ['demo/player.cpp:1: includes "scenes/lens_internal.h", an internal header of scenes/']),
    ("the browser's edge includes an internal header",
     {"web/parts.h": '#pragma once\n#include "scenes/lens_internal.h"\n'},
     ['web/parts.h:2: includes "scenes/lens_internal.h", an internal header of scenes/']),
    ("a fuzz target includes an internal header",
     {"fuzz/fuzz_demo.cpp": '#include "scenes/lens_internal.h"\n'},
     ['fuzz/fuzz_demo.cpp:1: includes "scenes/lens_internal.h", an internal header of scenes/']),
    ("an include climbs out of its folder",
     {"assets/image.cpp": '#include "../archive/archive.h"\nint imageSize() { return archiveSize(); }\n'},
     ['assets/image.cpp:1: includes "../archive/archive.h", a path that leaves its folder']),
    ("a folder links a library above it",
     {"runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp clock.cpp)\n"
                                "target_link_libraries(base\n  PUBLIC\n  assets core)\n"},
     ["runtime/CMakeLists.txt:1: base links core of demo/: demo/ lies above runtime/"]),
    ("a folder links a scene, a target made in a loop",
     {"runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp clock.cpp)\n"
                                "target_link_libraries(base PUBLIC assets scene_tunnel)\n"},
     ["runtime/CMakeLists.txt:1: base links scene_tunnel of scenes/: scenes/ lies above runtime/"]),
    ("a folder links a library above it through a variable",
     {"assets/CMakeLists.txt": "set(player core)\nadd_library(assets STATIC image.cpp)\n"
                               "target_link_libraries(assets PUBLIC zeparchive ${player})\n"},
     ["assets/CMakeLists.txt:2: assets links core of demo/: demo/ lies above assets/"]),
    ("a folder links every target of its own to one above it",
     {"runtime/CMakeLists.txt": "link_libraries(core)\nadd_library(base STATIC draw.cpp clock.cpp)\n"
                                "target_link_libraries(base PUBLIC assets)\n"},
     ["runtime/CMakeLists.txt:2: base links core of demo/: demo/ lies above runtime/"]),
    ("the archive links the browser's edge",
     {"archive/CMakeLists.txt": "add_library(zeparchive STATIC archive.cpp)\n"
                                "target_link_libraries(zeparchive PUBLIC ZLIB::ZLIB web_edges)\n"},
     ["archive/CMakeLists.txt:1: zeparchive links web_edges of web/: web/ lies above archive/"]),
    ("a folder compiles a file of one beside it",
     {"web/CMakeLists.txt": "add_library(web_edges STATIC edges.cpp)\n"
                            "target_link_libraries(web_edges PUBLIC core)\n"
                            "add_executable(site player.cpp\n"
                            "  ${PROJECT_SOURCE_DIR}/tools/capture/frame_pixels.cpp)\n"
                            "target_link_libraries(site PRIVATE web_edges)\n"},
     ["web/CMakeLists.txt:3: compiles tools/capture/frame_pixels.cpp: tools/ lies beside web/"]),
    ("a folder compiles a file of one above it by a relative name",
     {"runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp clock.cpp ../demo/timeline.cpp)\n"
                                "target_link_libraries(base PUBLIC assets)\n"},
     ["runtime/CMakeLists.txt:1: compiles demo/timeline.cpp: demo/ lies above runtime/"]),
    ("a folder puts one above it on its include path",
     {"runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp clock.cpp)\n"
                                "target_link_libraries(base PUBLIC assets)\n"
                                "target_include_directories(base PRIVATE ../demo)\n"},
     ["runtime/CMakeLists.txt:3: puts demo/ on the include path of base: demo/ lies above runtime/"]),
    ("a folder includes one above it through its include path",
     {"runtime/CMakeLists.txt": "add_library(base STATIC draw.cpp clock.cpp)\n"
                                "target_link_libraries(base PUBLIC assets)\n"
                                "target_include_directories(base PRIVATE ${PROJECT_SOURCE_DIR}/demo)\n",
      "runtime/clock.cpp": '#include "timeline.h"\nint clockTicks() { return 20; }\n'},
     ["runtime/CMakeLists.txt:3: puts demo/ on the include path of base: demo/ lies above runtime/",
      'runtime/clock.cpp:1: includes "timeline.h": demo/ lies above runtime/']),
    ("a folder calls one above it through its own declaration",
     {"runtime/clock.cpp": "extern int timelineLength();\n"
                           "int clockTicks() { return timelineLength() / 20; }\n"},
     ["runtime/clock.cpp: calls timelineLength(), which only demo/ defines: demo/ lies above runtime/"]),
    ("a scene calls the browser's edge",
     {"scenes/tunnel.cpp": "extern int edgeWidth();\nint tunnelSize() { return edgeWidth(); }\n"},
     ["scenes/tunnel.cpp: calls edgeWidth(), which only web/ defines: web/ lies above scenes/"]),
    ("a folder's build adds another folder",
     {"archive/CMakeLists.txt": "add_library(zeparchive STATIC archive.cpp)\n"
                                "target_link_libraries(zeparchive PUBLIC ZLIB::ZLIB)\n"
                                "add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/../fuzz fuzz)\n"},
     ["archive/CMakeLists.txt: adds fuzz/, outside archive/; the top-level build adds every folder"]),
    ("a folder outside the stack uses it",
     {"extras/tool.cpp": '#include "runtime/draw.h"\n'},
     ['extras/tool.cpp:1: includes "runtime/draw.h": extras/ is not in the stack']),
    ("a target that does not build is not passed",
     {"scenes/tunnel.cpp": "int tunnelSize() { return ; }\n"},
     ["target scene_tunnel of scenes/: not built"]),
]


def write(root, files):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def put_back(root, files):
    """The clean project again where `files` were planted."""
    for relative in files:
        if relative in CLEAN:
            write(root, {relative: CLEAN[relative]})
            continue
        os.remove(os.path.join(root, relative))
        directory = os.path.dirname(os.path.join(root, relative))
        while directory != root and not os.listdir(directory):
            os.rmdir(directory)
            directory = os.path.dirname(directory)


def run(words):
    return subprocess.run(words, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          universal_newlines=True)


def configure(cmake, source, build):
    configured = run([cmake, "-S", source, "-B", build] +
                     (["-G", "Ninja"] if shutil.which("ninja") else []))
    expect(configured.returncode == 0, "configuring the project failed:\n" + configured.stdout)


def checked(cmake, nm, source, build):
    """The check's exit status and reports: it configures the build again
    and builds the targets whose objects are older than their sources."""
    output = io.StringIO()
    with contextlib.redirect_stdout(output):
        status = check_stack.main(["check_stack.py", source, build, nm, cmake])
    return status, output.getvalue().splitlines()[:-1]


def matches(problems, expected):
    """Whether each report starts with one expected and each expected starts one."""
    return (all(any(problem.startswith(e) for e in expected) for problem in problems)
            and all(any(problem.startswith(e) for problem in problems) for e in expected))


def main(argv):
    cmake = argv[1] if len(argv) > 1 else "cmake"
    nm = shutil.which("nm") or "nm"
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "project")
        build = os.path.join(scratch, "build")
        write(source, CLEAN)
        os.makedirs(os.path.join(build, check_stack.QUERY.rsplit(os.sep, 1)[0]))
        open(os.path.join(build, check_stack.QUERY), "w").close()
        configure(cmake, source, build)
        run([cmake, "--build", build])
        status, problems = checked(cmake, nm, source, build)
        expect(status == 0 and problems == [],
               "the clean project passes, but the check reports: %s" % problems)

        for name, files, expected in CASES:
            write(source, files)
            status, problems = checked(cmake, nm, source, build)
            check(status == 1, "%s: the check does not fail" % name)
            check(matches(problems, expected),
                  "%s: expected the reports %s, got %s" % (name, expected, problems))
            put_back(source, files)

        status, problems = checked(cmake, nm, source, build)
        check(status == 0 and problems == [],
              "the project put back passes, but the check reports: %s" % problems)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("%d plantings reported, the clean project passes" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
