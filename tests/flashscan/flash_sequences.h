// Synthetic frame sequences for the flash scan: a square that switches
// between two colours at a steady rate over a plain background.
#pragma once

#include <cstdint>
#include <vector>

constexpr int PICTURE_WIDTH = 240;
constexpr int PICTURE_HEIGHT = 320;
constexpr uint32_t SEQUENCE_MS = 3000;  // frames 0, 20, .. 3000

struct Square {
    int x, y, size;  // a size past the picture's edge stops at it
};

struct Switching {
    Square square;
    uint16_t background;
    uint16_t first, second;  // the square's colours, `first` at time 0
    uint32_t halfPeriod;     // ms in each colour
};

// The frame at demo time `time`, row after row.
std::vector<uint16_t> switchingFrame(const Switching &sequence, uint32_t time);

// The colour without red whose relative luminance is the least at or above
// `luminance`, or the greatest below it.
uint16_t darkestFrom(double luminance);
uint16_t brightestBelow(double luminance);
