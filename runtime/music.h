// The soundtrack, played by an external player in a child process.
#pragma once

#include <sys/types.h>

// Process id of the music child; 0 when none was started or once it has
// ended and been reaped (a SIGCHLD handler of the music's own does that).
extern pid_t musicPid;

// Starts "mpg123" on "music.mp3" in a child process and returns at once.
// The child runs the player with its messages caught, and when the player
// fails (no mpg123, no sound output) prints one line saying so instead of
// the player's and its libraries' many.
void startMusic();

// Kills the music child, and with it the player, if one was started and
// still runs, and reaps it.
void stopMusic();
