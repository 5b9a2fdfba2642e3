// The display: the video mode, the surface the demo draws into, the
// presentation of a frame and the filter that watches the user's input.
#pragma once

#include <SDL/SDL.h>

// Asks SDL for a width x height 16-bit mode, fullscreen when asked.
SDL_Surface *setVideoMode(int width, int height, bool fullscreen);

// True when the surface is exactly the 240 x 320 RGB565 layout the
// renderers write.
bool isScreenLayout(const SDL_Surface *surface);

// The surface to draw into for this video surface: the video surface itself
// when it is RGB565, else a new RGB565 shadow surface. Null when no shadow
// can be made.
SDL_Surface *makeDrawingSurface(SDL_Surface *video);

// Shows the frame just drawn: converts the shadow onto the video surface
// when there is one, then flips.
void presentFrame(SDL_Surface *video);

// Releases the shadow surface, if one was made.
void releaseDrawingSurface(SDL_Surface *video);

// Ends the demo on any key or mouse button; drops key presses while Escape
// is held and every mouse-button press.
int eventFilter(const SDL_Event *event);
