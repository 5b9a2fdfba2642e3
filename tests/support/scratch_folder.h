// Fresh private folders for tests and fuzzers that write files: made under
// $TMPDIR (under /tmp when it is unset or empty), as mkdtemp makes them,
// and removed with everything in them, links removed but not followed.
// Free of the test framework, so the fuzzers use it too.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The path of a new folder "pexavine-PURPOSE-XXXXXX" only this user can
// enter, or "" when none can be made.
inline std::string makeScratchFolder(const char *purpose)
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pexavine-" + purpose + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return std::string();
    return pattern;
}

// Removes the folder and what it holds; nothing for "".
inline void removeScratchFolder(const std::string &path)
{
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
