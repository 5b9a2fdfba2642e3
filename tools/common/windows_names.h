// Names and failures as the Windows edges of the tools pass them on: a path
// from the command line, in the ANSI code page as main() receives it,
// becomes the UTF-16 name the wide file functions take, and a system error
// becomes the errno value the tools' messages are worded from.
#pragma once

#include <string>

// The path in UTF-16; empty when it does not convert.
std::wstring widePath(const std::string &path);

// The errno value nearest to a GetLastError() code.
int errnoFromWindowsError(unsigned long code);
