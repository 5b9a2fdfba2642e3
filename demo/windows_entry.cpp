// The demo's entry on Windows, in place of SDL's own WinMain: that one sends
// standard output and standard error into stdout.txt and stderr.txt beside
// the program, where no one reads them, and the demo's messages now reach
// the person in a message box (notice_windows.cpp). Before main() runs, the
// demo moves into its run directory when it was started from elsewhere.
// Standard error is binary, so that a line ends in "\n" as the tools' do.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>

#include "demo/run_directory_windows.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SDL_SetModuleHandle(GetModuleHandle(nullptr));
    _setmode(_fileno(stderr), _O_BINARY);
    enterRunDirectoryNearProgram();
    // main() in demo/main.cpp is SDL_main here (SDL/SDL_main.h).
    return SDL_main(__argc, __argv);
}
