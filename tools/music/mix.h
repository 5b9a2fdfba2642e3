// The buses the instruments play into, before the master stage.
#pragma once

#include <cstddef>
#include <vector>

namespace music {

struct Stereo {
    std::vector<float> left, right;

    explicit Stereo(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
    void add(long frame, double l, double r)
    {
        if (frame < 0 || static_cast<size_t>(frame) >= left.size())
            return;
        left[frame] += static_cast<float>(l);
        right[frame] += static_cast<float>(r);
    }
};

// Gains of a position in the stereo field, -1 left .. +1 right.
struct Pan {
    double left, right;
    explicit Pan(double position);
};

struct Mix {
    Stereo dry;      // drums, lead, effects
    Stereo ducked;   // bass, pads and arpeggios: dipped by every kick
    Stereo reverb;   // send to the reverb
    Stereo echo;     // send to the dotted-eighth echo
    std::vector<float> duck; // gain of the ducked bus, 1 = untouched

    explicit Mix(size_t frames)
        : dry(frames), ducked(frames), reverb(frames), echo(frames), duck(frames, 1.0f) {}
    size_t frames() const { return dry.frames(); }
};

} // namespace music
