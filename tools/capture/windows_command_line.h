// How the Windows form of the video pipe finds ffmpeg and hands it its
// arguments; plain text rules, so that every platform can test them.
#pragma once

#include <string>
#include <vector>

// The directories of a Windows PATH value: split at ';', quotes around a
// directory removed, empty entries dropped (Windows does not read them as
// the working directory).
std::vector<std::string> windowsSearchPath(const std::string &path);

// One command-line argument quoted so that the C runtime's parsing gives it
// back unchanged: quotes when it is empty or holds a space or tab, a '"'
// escaped, and the backslashes before a '"' (or before the closing quote)
// doubled.
std::string quoteWindowsArgument(const std::string &argument);
