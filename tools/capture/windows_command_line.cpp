/*
 * Splits a Windows PATH into directories and quotes command-line arguments by plain string rules;
 * the Windows video pipe uses both to find and start ffmpeg.
 */
#include "tools/capture/windows_command_line.h"

std::vector<std::string> windowsSearchPath(const std::string &path)
{
    std::vector<std::string> dirs;
    size_t start = 0;
    // '<=' also visits the text after the last ';', so "a;;b;" gives "a" and "b", and an empty
    // PATH gives none.
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = path.substr(start, end - start);
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
            dir = dir.substr(1, dir.size() - 2);
        if (!dir.empty())
            dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

std::string quoteWindowsArgument(const std::string &argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each becomes two.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
