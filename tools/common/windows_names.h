// Names and failures as the Windows edges of the tools pass them on: a path
// from the command line, in the ANSI code page as main() receives it,
// becomes the UTF-16 name the wide file functions take, and a system error
// becomes the errno value the tools' messages are worded from. A name read
// from a file (an archive's entry) is UTF-8 and converts as such.
#pragma once

#include <string>

// The path in UTF-16; empty when it does not convert.
std::wstring widePath(const std::string &path);

// A UTF-8 name in UTF-16; empty when it is not valid UTF-8.
std::wstring wideFromUtf8(const std::string &name);

// A UTF-16 name as UTF-8.
std::string utf8FromWide(const std::wstring &name);

// The errno value nearest to a GetLastError() code.
int errnoFromWindowsError(unsigned long code);
