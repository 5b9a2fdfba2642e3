/*
 * Turns a finished flash scan into a report. printScanReport first prints each geometry's counted
 * area and a legend, then a header, then one row for each timeline scene and geometry. A scene's
 * span runs from its firstTime to the next scene's firstTime, or to UINT32_MAX for the last scene.
 * worstSecond picks the busiest second that starts in that span, and the small helpers format its
 * flash counts, where they happen and the verdict. The plain-text and Markdown layouts use the
 * same column order.
 */
#include "tools/flashscan/scan_report.h"

#include <cstdint>
#include <string>

#include "demo/timeline.h"

namespace {

// Transitions as flashes: two make one, so an odd count ends in ".5".
std::string flashes(int transitions)
{
    // Integer halving drops the odd transition, and the suffix puts it back: 7 transitions give
    // "3" plus ".5", so "3.5", and 0 gives "0".
    return std::to_string(transitions / 2) + (transitions % 2 ? ".5" : "");
}

// Where a window starts and the block it was found in, or "-".
std::string where(const FlashWindow &window, int x, int y)
{
    // With no transitions the cell shows a dash instead of a time and block.
    if (window.transitions == 0)
        return "-";
    char text[64];
    // The time is in milliseconds, so 12340 prints as "12.34 s".
    snprintf(text, sizeof text, "%.2f s (%d, %d)", window.time / 1000.0, x, y);
    return text;
}

// "pass", or "exceeds" with the stretch over which exceeding seconds start.
std::string verdict(const FlashResult &result)
{
    if (!result.exceeding.found)
        return "pass";
    char text[64];
    // first and last are millisecond starts, printed as seconds with two decimals.
    snprintf(text, sizeof text, "exceeds %.2f-%.2f s", result.exceeding.first / 1000.0,
             result.exceeding.last / 1000.0);
    return text;
}

void printAssumptions(const FlashScan &scan, bool markdown, FILE *out)
{
    // The area is taken as a double so the percentage neither truncates nor overflows int; for a
    // 240 x 320 picture and a side of 30 it is 900 / 76800, printed as 1.2 %.
    const double pixels = static_cast<double>(scan.width) * scan.height;
    for (const GeometryScan &geometry : scan.geometries) {
        fprintf(out, "%s%s: %s; the counted area is %d x %d pixels, %.1f %% of the picture\n",
                markdown ? "- " : "", geometry.name.c_str(), geometry.description.c_str(),
                geometry.side, geometry.side, 100.0 * geometry.side * geometry.side / pixels);
    }
    // In Markdown the legend's first line is a list item and the next three are indented two
    // spaces to continue it; in plain text every prefix is empty.
    fprintf(out, "%s%llu frames; a row gives the busiest second that starts in its scene, the\n"
                 "%sflashes in it and where it starts (time, and the top-left pixel of the block);\n"
                 "%smore than 3 flashes in one second exceed the threshold, and \"exceeds\" gives\n"
                 "%sthe first and last start of such a second in the scene.\n\n",
            markdown ? "- " : "", static_cast<unsigned long long>(scan.frames),
            markdown ? "  " : "", markdown ? "  " : "", markdown ? "  " : "");
}

} // namespace

bool printScanReport(const FlashScan &scan, bool markdown, FILE *out)
{
    printAssumptions(scan, markdown, out);
    // Both count columns are followed by a column named "at" that gives their position.
    const char *header[] = {"scene", "geometry", "general", "at", "red", "at", "result"};
    if (markdown) {
        // Markdown adds "flashes" to the two count headers and right-aligns those columns with
        // "---:".
        fprintf(out, "| %s | %s | %s flashes | %s | %s flashes | %s | %s |\n", header[0],
                header[1], header[2], header[3], header[4], header[5], header[6]);
        fprintf(out, "|---|---|---:|---|---:|---|---|\n");
    } else {
        // These widths are the same as in the row format below, so the plain-text columns line up.
        fprintf(out, "%-14s %-9s %-7s %-22s %-4s %-22s %s\n", header[0], header[1], header[2],
                header[3], header[4], header[5], header[6]);
    }
    // Every row is still printed after one exceeds; passes only records that at least one did.
    bool passes = true;
    for (int scene = 0; scene < TIMELINE_SCENE_COUNT; scene++) {
        const uint32_t from = timelineScenes[scene].firstTime;
        // The last scene has no successor, so its span is left open up to UINT32_MAX.
        const uint32_t to =
            scene + 1 < TIMELINE_SCENE_COUNT ? timelineScenes[scene + 1].firstTime : UINT32_MAX;
        for (const GeometryScan &geometry : scan.geometries) {
            const FlashResult worst = worstSecond(geometry, from, to);
            const std::string result = verdict(worst);
            passes = passes && !worst.exceeds();
            const std::string general = flashes(worst.general.transitions);
            const std::string red = flashes(worst.red.transitions);
            const std::string generalAt = where(worst.general, worst.generalX, worst.generalY);
            const std::string redAt = where(worst.red, worst.redX, worst.redY);
            fprintf(out,
                    markdown ? "| %s | %s | %s | %s | %s | %s | %s |\n"
                             : "%-14s %-9s %-7s %-22s %-4s %-22s %s\n",
                    timelineScenes[scene].name, geometry.name.c_str(), general.c_str(),
                    generalAt.c_str(), red.c_str(), redAt.c_str(), result.c_str());
        }
    }
    return passes;
}
