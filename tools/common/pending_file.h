// Every file a tool writes appears whole or not at all. The bytes go to a
// new temporary file beside the final name, created so that it cannot be a
// link or an old file (O_CREAT|O_EXCL|O_NOFOLLOW), and the temporary is
// renamed over the final name only once every byte is written. So an error
// halfway leaves no partial file, two runs never mix their bytes in one
// file, and a link standing at the final name (symbolic or hard) is
// replaced, never written through. A regular file that is replaced hands
// its mode, and its owner where the writer may give it, to the new one.
//
// A name that is a character device or a FIFO (/dev/null, a terminal, a
// pipe), or a link that leads to one (/dev/stdout), is not replaced: it is
// opened and written in place as a stream, and the commit only closes it.
// Any other kind of file at the name (a block device, a socket) is refused.
// A temporary is left behind only when the process is killed outright
// (SIGKILL, a power cut): it is hidden, named ".NAME.XXXXXXXXXXXX.tmp"
// after the final name, and safe to delete.
//
//   PendingFile out;
//   std::string error;
//   if (!beginPendingFile(path, &out, &error) || !writePendingFile(&out, bytes, size, &error) ||
//       !commitPendingFile(&out, &error)) {
//       abandonPendingFile(&out);
//       fprintf(stderr, "tool: %s\n", error.c_str());
//   }
//
// Each failure leaves one line in `error`, "cannot write PATH: REASON",
// with the reason from strerror and the path escaped by printableName().
// abandonPendingFile() removes the temporary and closes what is open; it is
// safe to call at any point, also after a commit or a failed begin.
#pragma once

#include <cstddef>
#include <string>

struct PendingFile {
    int fd = -1;                // the temporary, open for writing; usable with fchmod, write, ...
    int directoryFd = -1;       // the directory both names are in
    bool ownsDirectory = false; // directoryFd was opened by beginPendingFile and is closed with it
    std::string name;           // the final name, inside that directory
    std::string temporaryName;  // the temporary's name, inside that directory
    std::string path;           // the final name as given, for messages
    std::string temporaryPath;  // the temporary as a path, for a program that writes by name
    bool stream = false;        // fd is the device or FIFO at the name itself: no temporary, no rename
};

// Creates the temporary for `path` in path's directory (which must exist;
// the directory part is followed as given, links included). New files get
// mode 0666 less the umask, as open() would give them; a replaced regular
// file's mode and owner are kept. A FIFO at the name is opened as a reader
// would expect: the call waits until one is there.
bool beginPendingFile(const std::string &path, PendingFile *file, std::string *error);

// The same for `name` inside the directory open as `directoryFd`, which
// stays the caller's to close and must stay open until the commit or the
// abandon. `shownPath` names the final file in messages.
bool beginPendingFileAt(int directoryFd, const std::string &name, const std::string &shownPath, PendingFile *file,
                        std::string *error);

// Writes all `length` bytes to the temporary; false as soon as a write
// fails (a full disk, say), with the reason in `error`.
bool writePendingFile(PendingFile *file, const void *bytes, size_t length, std::string *error);

// Closes the temporary and renames it over the final name. On failure the
// temporary is removed and the final name is left as it was.
bool commitPendingFile(PendingFile *file, std::string *error);

// Removes the temporary, if any, and closes what is open.
void abandonPendingFile(PendingFile *file);

// The whole sequence for bytes already in memory: after a failure nothing
// is left behind and `error` holds the reason.
bool replaceFileWith(const std::string &path, const void *bytes, size_t length, std::string *error);
