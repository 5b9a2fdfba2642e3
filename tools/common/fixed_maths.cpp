#include "tools/common/fixed_maths.h"

#include <cmath>

#include "runtime/pi.h"

namespace fixedmath {
namespace {

// sin(x) for x in [-pi/2, pi/2] by its Taylor series to x^15.
double sinSeries(double x)
{
    const double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 7; n++) {
        term = -term * x2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

} // namespace

double sinTurns(double turns)
{
    double t = turns - std::floor(turns); // 0..1
    // Fold into [-1/4, 1/4] turn, where the series is accurate.
    if (t > 0.75)
        t -= 1.0;
    else if (t > 0.25)
        t = 0.5 - t;
    return sinSeries(t * 2.0 * PI);
}

double cosTurns(double turns)
{
    return sinTurns(turns + 0.25);
}

double angleTurns(double x, double y)
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    // atan on [0, 1] by its series after two argument halvings, then the octant.
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool swap = ay > ax;
    double z = swap ? ax / ay : ay / ax; // 0..1
    // Halve twice: atan(z) = 2 atan(z / (1 + sqrt(1 + z^2))).
    for (int k = 0; k < 2; k++)
        z = z / (1.0 + std::sqrt(1.0 + z * z));
    const double z2 = z * z;
    double term = z, sum = z;
    for (int n = 1; n <= 12; n++) {
        term = -term * z2;
        sum += term / (2 * n + 1);
    }
    double a = 4.0 * sum / (2.0 * PI); // turns, 0..1/8
    if (swap)
        a = 0.25 - a;
    if (x < 0)
        a = 0.5 - a;
    if (y < 0)
        a = 1.0 - a;
    return a >= 1.0 ? a - 1.0 : a;
}

double expNeg(double x)
{
    if (x <= 0.0)
        return 1.0;
    if (x > 700.0)
        return 0.0;
    // Halve until small, sum the series, then square back.
    int halvings = 0;
    while (x > 0.5) {
        x *= 0.5;
        halvings++;
    }
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 16; n++) {
        term = -term * x / n;
        sum += term;
    }
    for (int k = 0; k < halvings; k++)
        sum *= sum;
    return sum;
}

double sinTurnsShort(double turns)
{
    double x = turns - std::floor(turns); // 0..1
    if (x > 0.5)
        x -= 1.0; // -0.5..0.5
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x; // -0.25..0.25: a quarter turn either way
    const double r = x * (2.0 * PI);
    const double r2 = r * r;
    // Taylor series to r^13: below 1e-9 off over a quarter turn.
    return r * (1.0 - r2 / 6.0 * (1.0 - r2 / 20.0 * (1.0 - r2 / 42.0 * (1.0 - r2 / 72.0 *
               (1.0 - r2 / 110.0 * (1.0 - r2 / 156.0))))));
}

double expNegShort(double x)
{
    if (x <= 0.0)
        return 1.0;
    if (x > 80.0)
        return 0.0;
    int halvings = 0;
    while (x > 0.125) {
        x *= 0.5;
        ++halvings;
    }
    // e^x for small x, then squared back up.
    double e = 1.0 + x * (1.0 + x / 2.0 * (1.0 + x / 3.0 * (1.0 + x / 4.0 * (1.0 + x / 5.0 *
               (1.0 + x / 6.0 * (1.0 + x / 7.0))))));
    while (halvings-- > 0)
        e *= e;
    return 1.0 / e;
}

} // namespace fixedmath
