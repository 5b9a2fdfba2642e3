// The end logo: the word "Pexavine" in chrome tubes traced through the cells
// of the project's bitmap font, glowing over a dark violet sky, standing on
// a lit horizon line with its reflection below.
#include <cmath>

#include "assets/screen_geometry.h"
#include "tools/assets/art.h"
#include "tools/assets/font.h"

namespace {

const int WIDTH = SCREEN_WIDTH, HEIGHT = SCREEN_HEIGHT;

// Palette: 0..95 the sky, dark to glowing; 96..255 the chrome, a sky
// reflection on the upper half of the letters and a warm ground below a
// dark horizon.
const int SKY_FIRST = 0, SKY_LAST = 95;
const int CHROME_FIRST = 96, CHROME_LAST = 255;

// Letter geometry in pixels: cell pitch, gap between letters, tube radius.
const double CELL_W = 4.8, CELL_H = 7.0, LETTER_GAP = 6.4, TUBE_RADIUS = 2.6;
const double BASELINE = 146.0;         // the row under the glyph cells
const double FLOOR_Y = BASELINE + 9.0; // the horizon line the word stands on

struct Segment {
    double ax, ay, bx, by;
};

// The nearest point of the word: distance and offset from it.
struct Nearest {
    double distance = 1e9, dx = 0.0, dy = 0.0;
};

// Strokes through the centres of neighbouring set cells. A diagonal step is
// drawn only where no straight neighbour already joins the two cells, so
// the corners the glyphs leave out come out rounded.
std::vector<Segment> wordSegments(const char *text, double left, double top)
{
    std::vector<Segment> segments;
    double x0 = left;
    for (const char *c = text; *c; c++) {
        const art::Glyph *glyph = art::findGlyph(*c);
        if (!glyph)
            continue;
        const int width = art::glyphWidth(*glyph);
        auto set = [&](int x, int y) { return art::glyphCell(*glyph, x, y); };
        auto centre = [&](int x, int y, double &px, double &py) {
            px = x0 + (x + 0.5) * CELL_W;
            py = top + (y + 0.5) * CELL_H;
        };
        auto link = [&](int x1, int y1, int x2, int y2) {
            Segment s;
            centre(x1, y1, s.ax, s.ay);
            centre(x2, y2, s.bx, s.by);
            segments.push_back(s);
        };
        for (int y = 0; y < art::GLYPH_ROWS; y++)
            for (int x = 0; x < width; x++) {
                if (!set(x, y))
                    continue;
                link(x, y, x, y);
                if (set(x + 1, y))
                    link(x, y, x + 1, y);
                if (set(x, y + 1))
                    link(x, y, x, y + 1);
                if (set(x + 1, y + 1) && !set(x + 1, y) && !set(x, y + 1))
                    link(x, y, x + 1, y + 1);
                if (set(x - 1, y + 1) && !set(x - 1, y) && !set(x, y + 1))
                    link(x, y, x - 1, y + 1);
            }
        x0 += width * CELL_W + LETTER_GAP;
    }
    return segments;
}

double wordWidth(const char *text)
{
    double width = 0.0;
    for (const char *c = text; *c; c++)
        if (const art::Glyph *glyph = art::findGlyph(*c))
            width += art::glyphWidth(*glyph) * CELL_W + (c[1] ? LETTER_GAP : 0.0);
    return width;
}

Nearest nearestOf(const std::vector<Segment> &segments, double px, double py)
{
    Nearest best;
    double bestSquared = 1e18;
    for (const Segment &s : segments) {
        const double ex = s.bx - s.ax, ey = s.by - s.ay;
        const double length2 = ex * ex + ey * ey;
        double t = length2 > 0.0 ? ((px - s.ax) * ex + (py - s.ay) * ey) / length2 : 0.0;
        t = art::clampUnit(t);
        const double dx = px - (s.ax + t * ex), dy = py - (s.ay + t * ey);
        const double d2 = dx * dx + dy * dy;
        if (d2 < bestSquared) {
            bestSquared = d2;
            best.dx = dx;
            best.dy = dy;
        }
    }
    best.distance = std::sqrt(bestSquared);
    return best;
}

// 4 x 4 ordered dither thresholds in 0..1, so the sky's 96 steps read as a
// smooth gradient.
double ditherAt(int x, int y)
{
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (BAYER[y & 3][x & 3] + 0.5) / 16.0;
}

uint8_t skyIndex(double level, int x, int y)
{
    const int index = static_cast<int>(std::floor(level + ditherAt(x, y)));
    return static_cast<uint8_t>(art::clampInt(index, SKY_FIRST, SKY_LAST));
}

// The chrome colour of a tube point: `height` 0..1 down the letter's cell
// rows, the surface normal's vertical part tilting the reflection.
uint8_t chromeIndex(double height, double normalY)
{
    const double t = art::clampUnit(0.08 + 0.78 * height + 0.30 * normalY);
    return static_cast<uint8_t>(CHROME_FIRST + static_cast<int>(t * (CHROME_LAST - CHROME_FIRST) + 0.5));
}

void makePalette(art::Picture &p)
{
    art::gradient(p, {{0, 0, 0, 3},
                      {18, 2, 3, 12},
                      {38, 9, 5, 24},
                      {56, 24, 8, 36},
                      {72, 44, 14, 44},
                      {86, 60, 36, 54},
                      {95, 63, 58, 62}});
    art::gradient(p, {{96, 4, 8, 26},
                      {124, 14, 30, 54},
                      {158, 46, 58, 63},
                      {166, 63, 63, 63},
                      {171, 12, 10, 22},
                      {178, 30, 12, 8},
                      {214, 58, 32, 10},
                      {240, 63, 54, 30},
                      {255, 63, 63, 52}});
}

// Where the word stands: its strokes, the top of its capitals and the
// middle of the halo behind it.
struct WordLayout {
    std::vector<Segment> segments;
    double capTop, centreX, centreY;
};

WordLayout layOutWord(const char *word)
{
    const double capTop = BASELINE - art::GLYPH_BASELINE * CELL_H;
    const double left = (WIDTH - wordWidth(word)) / 2.0;
    return WordLayout{wordSegments(word, left, capTop), capTop, WIDTH / 2.0, BASELINE - 20.0};
}

// A few faint stars in the upper sky, fixed by the seed: the sky level each
// pixel gains.
std::vector<double> starLevels()
{
    std::vector<double> stars(size_t(WIDTH) * HEIGHT, 0.0);
    art::Rng rng(0x5EC0DE);
    for (int i = 0; i < 80; i++) {
        const int x = rng.range(WIDTH), y = rng.range(static_cast<int>(BASELINE) - 60);
        stars[size_t(y) * WIDTH + x] = 8.0 + rng.range(22);
    }
    for (int i = 0; i < 5; i++) { // a few brighter ones with short rays
        const int x = 8 + rng.range(WIDTH - 16), y = 6 + rng.range(static_cast<int>(BASELINE) - 70);
        stars[size_t(y) * WIDTH + x] = 50.0;
        for (int k = 1; k <= 2; k++) {
            const double ray = k == 1 ? 22.0 : 9.0;
            stars[size_t(y) * WIDTH + x + k] = stars[size_t(y) * WIDTH + x - k] = ray;
            stars[size_t(y + k) * WIDTH + x] = stars[size_t(y - k) * WIDTH + x] = ray;
        }
    }
    return stars;
}

// The sky: dark at the top, warming towards the horizon, dark below.
double skyLevel(double py)
{
    if (py < FLOOR_Y)
        return 4.0 + 20.0 * (py / FLOOR_Y) * (py / FLOOR_Y);
    return 20.0 * fixedmath::expNeg((py - FLOOR_Y) / 40.0) + 3.0;
}

// The level gains light in the order the layers lie on top of each other;
// each step adds to the level it is given, so the sums round as they always
// have and the picture keeps its bytes.

// A halo behind the word, the glow around its strokes and the horizon line,
// brightest under the word's middle.
double addGlowAndHorizon(double level, const WordLayout &word, double px, double py,
                         double strokeDistance)
{
    const double hx = (px - word.centreX) / 110.0, hy = (py - word.centreY) / 60.0;
    level += 16.0 * fixedmath::expNeg(hx * hx + hy * hy);
    level += 46.0 * fixedmath::expNeg((strokeDistance - TUBE_RADIUS) / 5.0);

    const double fx = (px - word.centreX) / 95.0;
    const double lineFade = fixedmath::expNeg(fx * fx * fx * fx);
    level += 70.0 * lineFade * fixedmath::expNeg(std::fabs(py - FLOOR_Y) / 1.2);
    level += 18.0 * lineFade * fixedmath::expNeg(std::fabs(py - FLOOR_Y) / 8.0);
    return level;
}

// Below the line, a floor grid running to the horizon and the word mirrored
// in it, fading with depth.
double addFloor(double level, const WordLayout &word, double px, double py)
{
    const double below = py - FLOOR_Y;
    const double spread = 0.3 * below; // column spacing at this row
    const double u = (px - word.centreX) / spread;
    const double columnDistance = std::fabs(u - std::floor(u + 0.5)) * spread;
    const double rowDepth = 420.0 / below;
    const double lineRow = FLOOR_Y + 420.0 / std::floor(rowDepth + 0.5);
    const double grid = art::clampUnit(1.0 - columnDistance / 0.9) +
                        art::clampUnit(1.0 - std::fabs(py - lineRow) / 0.9);
    level += 24.0 * art::clampUnit(grid) * art::clampUnit((below - 3.0) / 60.0);

    const double mirrorY = 2.0 * FLOOR_Y - py;
    const double depth = fixedmath::expNeg((py - FLOOR_Y) / 22.0);
    const Nearest mirrored = nearestOf(word.segments, px, mirrorY);
    if (mirrored.distance < TUBE_RADIUS)
        level += 42.0 * depth;
    else
        level += 20.0 * depth * fixedmath::expNeg((mirrored.distance - TUBE_RADIUS) / 4.0);
    return level;
}

// Palette index of pixel (x, y): the chrome of a tube, its dark rim, or the
// sky with everything that lights it.
uint8_t logoPixel(const WordLayout &word, const std::vector<double> &stars, int x, int y)
{
    const double px = x + 0.5, py = y + 0.5;
    const Nearest near = nearestOf(word.segments, px, py);
    if (near.distance < TUBE_RADIUS)
        return chromeIndex((py - word.capTop) / (art::GLYPH_BASELINE * CELL_H), near.dy / TUBE_RADIUS);
    if (near.distance < TUBE_RADIUS + 1.1)
        return SKY_FIRST; // a dark rim keeps the chrome off the glow

    double level = skyLevel(py);
    level += stars[size_t(y) * WIDTH + x];
    level = addGlowAndHorizon(level, word, px, py, near.distance);
    if (py > FLOOR_Y)
        level = addFloor(level, word, px, py);
    return skyIndex(level, x, y);
}

} // namespace

art::Picture makeEndLogo()
{
    art::Picture p(WIDTH, HEIGHT);
    makePalette(p);
    const WordLayout word = layOutWord("Pexavine");
    const std::vector<double> stars = starLevels();
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++)
            p.at(x, y) = logoPixel(word, stars, x, y);
    return p;
}
