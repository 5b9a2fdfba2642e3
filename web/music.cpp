// The soundtrack in the browser: there is no child process, so the page's
// audio element plays "music.mp3", started and stopped through page.js.
#include "runtime/music.h"

#include <cstdlib>

#include <emscripten.h>

#include "runtime/clock.h"
#include "web/page_music.h"

pid_t musicPid = 0; // never a process here

namespace {

// The longest the start waits for the audio element, in milliseconds.
constexpr double LONGEST_MUSIC_WAIT = 1000;

// How far the demo clock may stray from the music, in milliseconds, before
// it is put back on it. Kept small: a clock that only comes back at a wide
// bound sits near that bound when the two clocks run at different rates.
constexpr int LARGEST_DRIFT = 2;

} // namespace

EM_JS(void, playPageMusic, (), { Module['pexavineMusic'](true); });
EM_JS(void, stopPageMusic, (), { Module['pexavineMusic'](false); });
// 1 once the audio element's position moves, or once it cannot play.
EM_JS(int, pageMusicUnderway, (), { return Module['pexavineMusicUnderway']() ? 1 : 0; });
// The music's position in milliseconds while it plays, else -1.
EM_JS(int, pageMusicPosition, (), { return Module['pexavineMusicPosition'](); });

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

// The page's clock source. A browser's audio runs on its own clock and
// stalls when the machine is busy; the picture follows it. Read once a
// pass: when the ticks since the start have strayed from the music's
// position, the clock's start is put back on the music (its smoothed time
// moves with it, whole) and the time read is the music's. Only the moment
// frames come due changes: demo time never goes back, and each demo time
// draws the same frame.
uint32_t musicFollowingTime()
{
    const uint32_t elapsed = ticksSinceStart();
    const int position = pageMusicPosition();
    if (position <= 0)
        return elapsed;
    const int drift = static_cast<int>(elapsed) - position;
    if (std::abs(drift) <= LARGEST_DRIFT)
        return elapsed;
    moveClockStart(drift);
    return ticksSinceStart();
}

void stopMusic()
{
    stopPageMusic();
}
