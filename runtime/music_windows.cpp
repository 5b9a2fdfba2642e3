// The Windows form of the soundtrack (runtime/music.h): Windows' own media
// control interface plays "music.mp3" in the background, so there is no
// child process. Without a sound device, or without the file, the demo plays
// on in silence after one line saying what is missing.
#include "runtime/music.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

pid_t musicPid = 0; // never a process here

namespace {

bool musicOpen = false;

// One line on standard error; the windowed demo shows it to no one, a
// console or a redirection started around it does.
void reportFailure(const char *step, MCIERROR failure)
{
    wchar_t reason[256] = L"";
    if (!mciGetErrorStringW(failure, reason, sizeof reason / sizeof reason[0]))
        reason[0] = L'\0';
    if (GetFileAttributesW(L"music.mp3") == INVALID_FILE_ATTRIBUTES)
        fprintf(stderr, "pexavine: no music.mp3 to play; the demo plays without sound\n");
    else
        fprintf(stderr, "pexavine: no sound output (cannot %s music.mp3: %ls); the demo plays without sound\n", step,
                reason);
    fflush(stderr);
}

} // namespace

void startMusic()
{
    MCIERROR failure = mciSendStringW(L"open \"music.mp3\" type mpegvideo alias pexavine_music", nullptr, 0, nullptr);
    if (failure != 0) {
        reportFailure("open", failure);
        return;
    }
    musicOpen = true;
    failure = mciSendStringW(L"play pexavine_music", nullptr, 0, nullptr);
    if (failure != 0)
        reportFailure("play", failure);
}

void stopMusic()
{
    if (!musicOpen)
        return;
    mciSendStringW(L"close pexavine_music", nullptr, 0, nullptr);
    musicOpen = false;
}
