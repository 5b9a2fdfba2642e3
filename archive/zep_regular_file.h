// Opening a file that is read whole, such as an archive or a loose asset.
//
//     if (FILE *file = ZEPOpenRegularFile("pexavine.dat")) { ... fclose(file); }
//
// Only a regular file is opened. A FIFO, socket, device or directory at the
// path counts as missing: opening a FIFO for reading would wait for a
// writer forever, and a device or a directory holds no file to read. The
// open itself never waits.
#ifndef ZEP_REGULAR_FILE_H
#define ZEP_REGULAR_FILE_H

#include <cstdio>

// The file open for binary reading, or null when it cannot be opened or is
// not a regular file. *notRegular (when given) tells the second case from
// the first; errno holds the reason in the first.
FILE *ZEPOpenRegularFile(const char *path, bool *notRegular = nullptr);

#endif
