// The browser's music edge beyond runtime/music.h: the demo clock kept on
// the page's audio element.
#pragma once

// Puts the demo clock back on the music's position when the two have
// drifted apart; the main loop calls it once a pass, before it reads the
// clock.
void followMusic();
