// The soundtrack in the browser: there is no child process, so the page's
// audio element plays "music.mp3", started and stopped through page.js.
#include "runtime/music.h"

#include <emscripten.h>

pid_t musicPid = 0; // never a process here

EM_JS(void, playPageMusic, (), { Module['pexavineMusic'](true); });
EM_JS(void, stopPageMusic, (), { Module['pexavineMusic'](false); });

void startMusic()
{
    playPageMusic();
}

void stopMusic()
{
    stopPageMusic();
}
