// Shared pieces of the `zep` archive tool: its commands, file helpers and
// error reporting.
#ifndef ZEP_TOOL_H
#define ZEP_TOOL_H

#include <string>
#include <vector>

#include "archive/zep_archive.h"

// Exit statuses: 0 success, 1 a file or archive could not be used, 2 bad usage.
enum { exitOk = 0, exitFailed = 1, exitUsage = 2 };

// Prints "zep: MESSAGE" as one line on standard error.
void reportError(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Whole file into bytes; false (with a reported error) when it cannot be read.
bool readWholeFile(const std::string &path, std::vector<unsigned char> &bytes);
// Creates every missing directory on the way to path's last part.
bool makeParentDirectories(const std::string &path);

// Opens an archive at base 0, reporting why it cannot be used; null then.
ZEPArchive *openArchive(const std::string &path);
// The resource's bytes; null after reporting why it cannot be had (too
// large to read at once, or corrupt). `command` starts the message.
unsigned char *readResourceOrReport(ZEPArchive *archive, const std::string &archivePath, const char *name,
                                    int32_t *size, const char *command);

class ZEPWriter;
// Writes the writer's container as a new file at `path`, whole or not at
// all: through a temporary beside it that is renamed into place, so a link
// at `path` is replaced, never written through. With `host`, the file is
// those bytes followed by the container and its trailer, with mode `mode`
// (-1: the default for new files). False after reporting why, with
// `command` starting the message; nothing is left behind then.
bool writeArchiveFile(const std::string &path, ZEPWriter &writer, const char *command,
                      const std::vector<unsigned char> *host = nullptr, int mode = -1);

int runCreate(const std::vector<std::string> &args);
int runList(const std::vector<std::string> &args);
int runExtract(const std::vector<std::string> &args);
int runAppend(const std::vector<std::string> &args);

#endif
