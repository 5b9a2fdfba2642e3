// pexavine-assets: makes the demo's pictures and tunnel table in code.
//
//   pexavine-assets RUNDIR           writes RUNDIR/data/*.raw,
//                                    RUNDIR/data/precalctube.dat and
//                                    RUNDIR/pexavine.dat
//   pexavine-assets --preview DIR    writes a PNG of each picture and a
//                                    contact sheet into DIR
//
// The output is the same bytes on every run.
#include <cstdio>
#include <cstring>

#include "tools/assets/asset_set.h"
#include "tools/assets/preview.h"

int main(int argc, char **argv)
{
    if (argc == 2 && argv[1][0] != '-')
        return writeRunDirectory(argv[1]) ? 0 : 1;
    if (argc == 3 && strcmp(argv[1], "--preview") == 0)
        return writePreviews(argv[2]) ? 0 : 1;
    fprintf(stderr, "usage: pexavine-assets RUNDIR\n"
                    "       pexavine-assets --preview DIR\n");
    return 2;
}
