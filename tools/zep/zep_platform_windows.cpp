#include "zep_platform.h"

#include <direct.h>

int makeDirectory(const char *path)
{
    return _mkdir(path);
}

// Windows files carry no permission bits to keep: a replaced archive gets
// the access the folder gives its new files.
int setFileMode(int, int)
{
    return 0;
}
