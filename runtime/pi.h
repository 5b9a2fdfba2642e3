// The one value of pi the demo, its tests and its tools use: half a turn in
// radians, written out so that every compiler rounds it to the same double.
#pragma once

constexpr double PI = 3.141592653589793;
