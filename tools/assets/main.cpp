// pexavine-assets: makes the demo's pictures and tunnel table in code.
//
//   pexavine-assets RUNDIR           writes RUNDIR/data/*.raw,
//                                    RUNDIR/data/precalctube.dat and
//                                    RUNDIR/pexavine.dat
//   pexavine-assets --preview DIR    writes a PNG of each picture and a
//                                    contact sheet into DIR
//   pexavine-assets --icon FILE.png  writes the program's icon
//
// The output is the same bytes on every run.
#include <cstdio>
#include <cstring>

#include "tools/assets/asset_set.h"
#include "tools/assets/preview.h"
#include "tools/common/standard_streams.h"

namespace {

const char usage[] = "Usage: pexavine-assets RUNDIR\n"
                     "       pexavine-assets --preview DIR\n"
                     "       pexavine-assets --icon FILE.png\n"
                     "\n"
                     "Makes Pexavine's pictures and tunnel table in code, the same bytes on every run.\n"
                     "  RUNDIR           write RUNDIR/data/*.raw, RUNDIR/data/precalctube.dat and\n"
                     "                   RUNDIR/pexavine.dat: a run directory for the demo\n"
                     "  --preview DIR    write a PNG of each picture and a contact sheet into DIR\n"
                     "  --icon FILE.png  write the program's 128 x 128 icon, cut from the end logo\n"
                     "Missing directories on the way to the output are made.\n";

} // namespace

int main(int argc, char **argv)
{
    useBinaryStandardStreams();
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && argv[1][0] != '-')
        return writeRunDirectory(argv[1]) ? 0 : 1;
    if (argc == 3 && strcmp(argv[1], "--preview") == 0)
        return writePreviews(argv[2]) ? 0 : 1;
    if (argc == 3 && strcmp(argv[1], "--icon") == 0)
        return writeIcon(argv[2]) ? 0 : 1;
    fprintf(stderr, "pexavine-assets: expected RUNDIR, --preview DIR or --icon FILE.png (try --help)\n");
    return 2;
}
