// Gentle mode: the same timeline with its flashing parts softened, so that
// no second of it goes over the photosensitivity thresholds that the flash
// scan measures. The scenes soften the colours they show, never the
// pictures or the motion, so a frame costs about the same in either mode
// and the default mode's frames are untouched.
#pragma once

#include <cstdint>

// Whether the timeline plays gentle. Set before the first frame (the demo
// reads it from its environment once at start-up; the tools and the page
// from their own settings) and left alone while the timeline plays.
extern bool gentleMode;

// How a scene's colours are softened: each RGB565 channel keeps `keep`
// 256ths of its distance from the same channel of `grey`, so 256 changes
// nothing and 0 turns every colour into `grey`.
struct SoftTone {
    uint16_t grey;
    uint16_t keep;
};

// Writes the softened form of `count` RGB565 colours of `from` to `to`
// (which may be `from` itself).
void softenColours(const uint16_t *from, uint16_t *to, int count, SoftTone tone);

// The palette a scene shows: `palette` itself in the default mode, and in
// gentle mode its 256 colours softened into `scratch`.
const uint16_t *shownPalette(const uint16_t *palette, uint16_t *scratch, SoftTone tone);
