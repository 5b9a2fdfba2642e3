/*
 * The POSIX rule alone: absolute only when the first character is '/'; null is not.
 */
#include "tools/common/absolute_path.h"

bool isAbsolutePath(const char *path)
{
    return path && *path == '/';
}
