// The tools' fixed-series maths against the maths library: both precisions
// close to the exact values, and the two precisions really two functions
// (the makers' bytes depend on each keeping its own).
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/pi.h"
#include "tools/common/fixed_maths.h"

namespace {

struct Precision {
    const char *name;
    double (*sinTurns)(double);
    double (*cosTurns)(double);
    double (*expNeg)(double);
    double expCutOff; // beyond this expNeg gives 0
};

const Precision PRECISIONS[] = {
    {"pictures", fixedmath::sinTurns, fixedmath::cosTurns, fixedmath::expNeg, 700.0},
    {"synthesiser", fixedmath::sinTurnsShort, fixedmath::cosTurnsShort, fixedmath::expNegShort,
     80.0},
};

TEST(FixedMaths, SinesAndExponentialsOfBothPrecisionsMatchTheMaths)
{
    for (const Precision &p : PRECISIONS) {
        for (double turns : {-1.3, -0.25, 0.0, 0.1, 0.25, 0.4, 0.5, 0.77, 3.9}) {
            EXPECT_NEAR(p.sinTurns(turns), std::sin(2.0 * PI * turns), 1e-9) << p.name << turns;
            EXPECT_NEAR(p.cosTurns(turns), std::cos(2.0 * PI * turns), 1e-9) << p.name << turns;
        }
        for (double x : {0.0, 0.01, 0.5, 1.0, 4.0, 20.0})
            EXPECT_NEAR(p.expNeg(x), std::exp(-x), 1e-12 + 1e-10 * std::exp(-x)) << p.name << x;
        EXPECT_EQ(p.expNeg(-3.0), 1.0) << p.name;
        EXPECT_EQ(p.expNeg(p.expCutOff + 1.0), 0.0) << p.name;
        EXPECT_GT(p.expNeg(p.expCutOff - 1.0), 0.0) << p.name;
    }
}

// Where the two series part in their last bits: had one been made to call
// the other, the pictures or the music would change.
TEST(FixedMaths, ThePrecisionsDifferInTheirLastBits)
{
    int sinesApart = 0, exponentialsApart = 0;
    for (int k = 0; k < 1000; k++) {
        const double turns = k / 1000.0;
        sinesApart += fixedmath::sinTurns(turns) != fixedmath::sinTurnsShort(turns);
        exponentialsApart += fixedmath::expNeg(k / 100.0) != fixedmath::expNegShort(k / 100.0);
    }
    EXPECT_GT(sinesApart, 0);
    EXPECT_GT(exponentialsApart, 0);
}

TEST(FixedMaths, AngleOfAPointInTurns)
{
    const struct {
        double x, y, turns;
    } cases[] = {{0, 0, 0.0},   {1, 0, 0.0},   {1, 1, 0.125}, {0, 1, 0.25},      {-1, 0, 0.5},
                 {0, -1, 0.75}, {1, -1, 0.875}, {-1, -1, 0.625}, {1, std::sqrt(3.0), 1.0 / 6}};
    for (const auto &c : cases)
        EXPECT_NEAR(fixedmath::angleTurns(c.x, c.y), c.turns, 1e-12) << c.x << ", " << c.y;
}

} // namespace
