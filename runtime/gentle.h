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

// How a scene's colours are softened. Flashes are swings of lightness, so
// the lightness of every colour is drawn toward `grey` (0..255), keeping
// `lightness` 256ths of its distance from it; the colour's difference from
// its own grey keeps `colour` 256ths, so a scene can keep its hues while
// its lightness swings less, or pale its saturated reds too. 256 and 256
// change nothing.
struct SoftTone {
    uint8_t grey;
    uint16_t lightness;
    uint16_t colour;
};

// Writes the softened form of `count` RGB565 colours of `from` to `to`
// (which may be `from` itself).
void softenColours(const uint16_t *from, uint16_t *to, int count, SoftTone tone);

// A scene's softened palette with the colours it was made from: most
// palettes stay the same from frame to frame, and one that did not change
// is not softened again.
struct SoftPalette {
    uint16_t source[256];
    uint16_t shown[256];
    bool made;
};

// The palette a scene shows: `palette` itself in the default mode, and in
// gentle mode its 256 colours softened into `soft`.
const uint16_t *shownPalette(const uint16_t *palette, SoftPalette *soft, SoftTone tone);
