// Sines, angles and exponentials for the tools that make the demo's assets
// and music, from fixed series of + - * / and sqrt only: the same inputs
// give the same bits on every machine, whatever its maths library does.
//
// Angles are in turns (1.0 is a full turn). There are two precisions, and
// each maker keeps the one its bytes were made with: the pictures use the
// longer series, the synthesiser, which calls them for every sample, the
// shorter ones. Both are within about 1e-9 of the exact values, but they
// differ in the last bits, so swapping one for the other changes the output.
#pragma once

namespace fixedmath {

// Series to x^15 and 16 terms: the asset maker's.
double sinTurns(double turns);
double cosTurns(double turns);
double expNeg(double x); // e^-x for x >= 0; 1 below 0, 0 beyond 700

// Angle of (x, y) in turns, 0..1, counter-clockwise from the +x axis.
double angleTurns(double x, double y);

// Series to x^13 and 8 terms: the synthesiser's.
double sinTurnsShort(double turns);
inline double cosTurnsShort(double turns) { return sinTurnsShort(turns + 0.25); }
double expNegShort(double x); // e^-x for x >= 0; 1 below 0, 0 beyond 80

} // namespace fixedmath
