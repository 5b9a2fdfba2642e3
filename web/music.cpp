// The soundtrack in the browser: there is no child process, so the page's
// audio element plays "music.mp3", started and stopped through page.js.
#include "runtime/music.h"

#include <emscripten.h>

pid_t musicPid = 0; // never a process here

namespace {

// The longest the start waits for the audio element, in milliseconds.
constexpr double LONGEST_MUSIC_WAIT = 1000;

} // namespace

EM_JS(void, playPageMusic, (), { Module['pexavineMusic'](true); });
EM_JS(void, stopPageMusic, (), { Module['pexavineMusic'](false); });
// 1 once the audio element's position moves, or once it cannot play.
EM_JS(int, pageMusicUnderway, (), { return Module['pexavineMusicUnderway']() ? 1 : 0; });

// The demo clock starts as this returns. A browser starts an audio element
// tens of milliseconds after it is told to, so the start waits until the
// music is heard: picture and music then begin together.
void startMusic()
{
    playPageMusic();
    const double giveUp = emscripten_get_now() + LONGEST_MUSIC_WAIT;
    while (!pageMusicUnderway() && emscripten_get_now() < giveUp)
        emscripten_sleep(1);
}

void stopMusic()
{
    stopPageMusic();
}
