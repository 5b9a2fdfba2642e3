// The Windows pending file (pending_file_windows.cpp) for a name read from a
// file, such as an archive's entry: that name is UTF-8 whatever the code
// page of the command line, and the file on disk gets it unchanged.
#pragma once

#include <string>

#include "tools/common/pending_file.h"

// As beginPendingFile() for `name` (UTF-8, '/' between its parts) below
// `directory` (UTF-16, already there with every folder on name's way).
// `shownPath` names the final file in messages.
bool beginPendingFileUtf8(const std::wstring &directory, const std::string &name, const std::string &shownPath,
                          PendingFile *file, std::string *error);
