// Output written whole or not at all.
//
//     AtomicFile file;
//     std::string error;
//     if (!beginAtomicFile(&file, "frames/000000.png", &error) ||
//         !writeAtomicFile(&file, bytes, length, &error) ||
//         !commitAtomicFile(&file, &error)) {
//         abandonAtomicFile(&file);   // the temporary goes; the old file stays
//         ... report `error`
//     }
//
// The bytes go to a new temporary file beside the target, made with
// O_EXCL|O_NOFOLLOW, and are renamed over the target only when complete.
// So a reader sees the old file or the whole new one, never a part; two
// writers to one name each leave a whole file (the later rename wins); and
// a link that stands at the name, symbolic or hard, is replaced, never
// written through. Errors read "cannot write PATH: REASON" with strerror's
// reason.
#pragma once

#include <cstddef>
#include <string>

struct AtomicFile {
    std::string path;       // the name the file gets when complete
    std::string temporary;  // where it is written meanwhile
    int fd = -1;
};

// Makes the temporary beside `path`, in the directory that must already
// exist. The file gets the usual mode (0666 less the umask).
bool beginAtomicFile(AtomicFile *file, const std::string &path, std::string *error);

// Writes all of `bytes`, going on after short writes and interruptions.
bool writeAtomicFile(AtomicFile *file, const void *bytes, size_t length, std::string *error);

// Closes the temporary and renames it to the target. On failure the
// temporary is removed and the target stays as it was.
bool commitAtomicFile(AtomicFile *file, std::string *error);

// Closes and removes the temporary, if any; the target stays as it was.
// Safe to call on a file that was never begun or already committed.
void abandonAtomicFile(AtomicFile *file);

// The steps above for bytes held whole in memory.
bool writeWholeFile(const std::string &path, const void *bytes, size_t length, std::string *error);

// Temporaries still open are removed when the process is ended by SIGINT,
// SIGTERM or SIGHUP, which then end it as before. Call once at start-up.
void removeTemporariesOnSignals();
