#include "zep_platform.h"

#include <windows.h>

#include <direct.h>
#include <io.h>

#include <cerrno>

#include "tools/common/windows_names.h"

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

// A write that the system cut short (a full disk takes what fits, then
// fails) is reported by the C library's stream with whatever error was left
// over, often none at all. Asking the file for one byte more at its end
// gets the real reason; the file is being abandoned anyway.
int writeFailureReason(int fd, int reported)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    LARGE_INTEGER end{};
    if (handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(handle, end, nullptr, FILE_END))
        return reported;
    const char probe = 0;
    DWORD written = 0;
    if (WriteFile(handle, &probe, 1, &written, nullptr))
        return written == 1 ? reported : ENOSPC;
    return errnoFromWindowsError(GetLastError());
}
