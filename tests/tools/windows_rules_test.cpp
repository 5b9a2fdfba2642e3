// The Windows edges' text rules, tested here on every platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/capture/windows_command_line.h"
#include "tools/common/absolute_path.h"

namespace {

// Each case pairs a path with the expected answer; absolute means a drive letter followed by a
// slash or backslash, or two leading separators followed by a name, while "C:relative",
// "\\on-this-drive" and a bare "\\\\" are not, and a null pointer must give false.
TEST(WindowsRules, AbsolutePathsAreDriveRootsAndUncNames)
{
    struct Case {
        const char *path;
        bool absolute;
    };
    const Case cases[] = {
        {"C:\\Users\\Zoë\\Videos", true}, {"d:/captures", true},   {"Z:\\", true},
        {"\\\\server\\share\\x", true},   {"//server/share", true}, {"\\\\?\\C:\\x", true},
        {"C:relative", false},            {"C:", false},            {"\\on-this-drive", false},
        {"/on-this-drive", false},        {"\\\\", false},          {"\\\\\\x", false},
        {"videos", false},                {"1:\\x", false},         {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.absolute, isAbsoluteWindowsPath(c.path)) << c.path;
    EXPECT_FALSE(isAbsoluteWindowsPath(nullptr));
}

// Only semicolons split entries; empty entries are dropped, colons never split, and quotes are
// stripped only when they wrap a whole entry, so a quoted semicolon still splits and both pieces
// keep their quote.
TEST(WindowsRules, SearchPathSplitsAtSemicolonsOnly)
{
    struct Case {
        std::string path;
        std::vector<std::string> dirs;
    };
    const Case cases[] = {
        {"C:\\Windows;C:\\Program Files\\ffmpeg\\bin", {"C:\\Windows", "C:\\Program Files\\ffmpeg\\bin"}},
        {"C:\\a;;C:\\b;", {"C:\\a", "C:\\b"}},
        {"\"C:\\with;semicolon\"", {"\"C:\\with", "semicolon\""}},
        {"\"C:\\quoted dir\";D:\\x", {"C:\\quoted dir", "D:\\x"}},
        {"/usr/bin:/bin", {"/usr/bin:/bin"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.dirs, windowsSearchPath(c.path)) << c.path;
}

// Quoting is needed only for empty text, spaces, tabs or quotes; backslashes double only before a
// quote, so "a\\\"b" becomes four backslashes, then an escaped quote.
TEST(WindowsRules, ArgumentsAreQuotedToComeBackUnchanged)
{
    struct Case {
        std::string argument;
        std::string quoted;
    };
    const Case cases[] = {
        {"-hide_banner", "-hide_banner"},
        {"file:C:\\Users\\x\\.out.mp4.tmp", "file:C:\\Users\\x\\.out.mp4.tmp"},
        {"", "\"\""},
        {"C:\\My Videos\\a.mp4", "\"C:\\My Videos\\a.mp4\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"ends in \\", "\"ends in \\\\\""},
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.quoted, quoteWindowsArgument(c.argument)) << c.argument;
}

} // namespace
