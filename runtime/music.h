// The soundtrack, played by an external player in a child process.
#pragma once

#include <sys/types.h>

// Process id of the player child; 0 when none was started.
extern pid_t musicPid;

// Starts "mpg123" on "music.mp3" in a child process and returns at once.
void startMusic();

// Kills the player, if one was started. There is no wait.
void stopMusic();
