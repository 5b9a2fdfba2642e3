#include "tools/common/absolute_path.h"

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

bool isAbsoluteWindowsPath(const char *path)
{
    if (!path || !*path)
        return false;
    const char letter = static_cast<char>(path[0] | 0x20);
    if (letter >= 'a' && letter <= 'z' && path[1] == ':' && isSeparator(path[2]))
        return true;
    // A UNC name, or a device path such as \\?\C:\...; needs a name after it.
    return isSeparator(path[0]) && isSeparator(path[1]) && path[2] != '\0' && !isSeparator(path[2]);
}
