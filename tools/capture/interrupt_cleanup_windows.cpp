// The Windows form of the interrupt cleanup (tools/capture/interrupt_cleanup.h):
// Ctrl-C, Ctrl-Break and the console window closing arrive as console
// control events, on a thread of their own. The temporary is removed there
// (the pending file shares it for deletion) and the default handling then
// ends the process as it would have.
#include "tools/capture/interrupt_cleanup.h"

#include <windows.h>

#include <cstring>

namespace {

// The name is written before it is marked in use, as for a signal handler:
// the event thread may read it at any time.
wchar_t temporary[MAX_PATH * 4];
volatile LONG temporaryInUse = 0;

BOOL WINAPI removeTemporaryAndEnd(DWORD)
{
    if (temporaryInUse)
        DeleteFileW(temporary);
    return FALSE; // the next handler, by default the one that ends the process
}

} // namespace

void setTemporaryToRemove(const std::string &path)
{
    InterlockedExchange(&temporaryInUse, 0);
    if (path.empty())
        return;
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1, temporary,
                                           static_cast<int>(sizeof temporary / sizeof temporary[0]));
    if (length > 0)
        InterlockedExchange(&temporaryInUse, 1);
}

void removeTemporariesOnSignals()
{
    SetConsoleCtrlHandler(removeTemporaryAndEnd, TRUE);
}
