// Shows a frame in the browser: the RGB565 drawing surface converted to the
// canvas's RGBA by the project's own code, then put on the page's canvas.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

// Converts the 240 x 320 pixels of an RGB565 surface to RGBA bytes (R, G, B,
// 255), widening each field by repeating its top bits, so 0 stays 0 and full
// stays 255, exactly as the capture tool's pictures.
void convertRgb565ToRgba(const SDL_Surface *surface, uint32_t *rgba);

// Puts the frame of `surface` on the page's canvas and tells the page its
// demo time.
void presentFrame(const SDL_Surface *surface, uint32_t demoTime);
