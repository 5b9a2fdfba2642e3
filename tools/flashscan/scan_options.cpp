/*
 * Parses the flash scanner's command line into ScanOptions and builds its usage text.
 * parseScanOptions resets the options, then walks the arguments once. Flags set booleans, and the
 * three value options take their value after '=' or from the next argument. The first unknown
 * option or bad value stops the walk with SCAN_ERROR and one message. scanUsage lists each viewing
 * geometry with its counted side.
 */
#include "tools/flashscan/scan_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/flashscan/viewing_geometry.h"

namespace {

ScanParse fail(std::string *error, const std::string &message)
{
    *error = message;
    return SCAN_ERROR;
}

} // namespace

ScanParse parseScanOptions(int argc, const char *const *argv, ScanOptions *options,
                           std::string *error)
{
    *options = ScanOptions();
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        // Help returns at once, ignoring later arguments, but an error in an earlier argument has
        // already returned.
        if (name == "--help" || name == "-h")
            return SCAN_HELP;
        if (name == "--markdown") {
            options->markdown = true;
            continue;
        }
        if (name == "--gentle") {
            options->gentle = true;
            continue;
        }
        std::string value;
        const size_t equals = name.find('=');
        // Only an argument starting with "--" is split at '='; "-x=1" stays whole and fails as
        // unknown.
        const bool hasValue = name.compare(0, 2, "--") == 0 && equals != std::string::npos;
        if (hasValue) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        // The name is checked before any value is taken, so an unknown option never consumes the
        // argument after it.
        if (name != "--frames" && name != "--seed" && name != "--side")
            return fail(error, "unknown option '" + name + "' (see --help)");
        if (!hasValue) {
            if (i + 1 >= argc)
                return fail(error, "option " + name + " needs a value");
            // The next argument is taken as the value even if it starts with "--", so "--seed
            // --markdown" fails as a bad number.
            value = argv[++i];
        }
        if (name == "--frames") {
            if (value.empty())
                return fail(error, "option --frames needs a directory");
            options->frames = value;
            continue;
        }
        // --side is limited to 1..320 and --seed to the full 32-bit unsigned range, 0..4294967295.
        const unsigned long long least = name == "--side" ? 1 : 0;
        const unsigned long long most = name == "--side" ? 320 : 4294967295ull;
        char *end = nullptr;
        errno = 0;
        const unsigned long long number = strtoull(value.c_str(), &end, 10);
        // strtoull alone would skip leading spaces and accept a sign, turning "-1" into its
        // largest value; requiring a digit first rejects those. errno catches values past 64 bits,
        // and *end rejects trailing text such as the "a" of "12a".
        if (value.empty() || value[0] < '0' || value[0] > '9' || errno != 0 || *end != '\0' ||
            number < least || number > most)
            return fail(error, "option " + name + " needs a whole number from " +
                                   std::to_string(least) + " to " + std::to_string(most) +
                                   ", not '" + value + "'");
        // --side may repeat, each use adding another size; for --seed and --frames the last one
        // given wins.
        if (name == "--side")
            options->sides.push_back(static_cast<int>(number));
        else
            options->seed = static_cast<unsigned>(number);
    }
    return SCAN_RUN;
}

std::string scanUsage()
{
    std::string usage =
        "usage: pexavine-flashscan [--gentle] [--frames DIR] [--seed N] [--side N]... [--markdown]\n"
        "\n"
        "Counts the flashes of the demo's timeline the way the photosensitivity\n"
        "guidelines measure them, and prints a table per scene and viewing geometry.\n"
        "\n"
        "A flash is two opposing changes of relative luminance, each at least a tenth\n"
        "of white with the darker state below 0.8; a red flash is two opposing changes\n"
        "of a saturated red, R/(R+G+B) >= 0.8 in linear light, by at least 20 in\n"
        "(R-G-B)*320. More than three of either in any one second exceeds the\n"
        "threshold. Flashes count over any square of a quarter of a 10 degree field:\n";
    for (const ViewingGeometry &geometry : VIEWING_GEOMETRIES) {
        // The sides listed are those countedSide gives for a width of 240.
        const int side = countedSide(geometry, 240);
        char line[160];
        // snprintf cuts a line longer than 159 characters instead of writing past the buffer.
        snprintf(line, sizeof line, "  %-9s %s: %d x %d pixels\n", geometry.name,
                 geometry.description, side, side);
        usage += line;
    }
    usage +=
        "\n"
        "  --frames DIR  scan the NNNNNN.rgb565 frames of DIR (pexavine-capture\n"
        "                --format rgb565, 20 ms apart) instead of rendering the\n"
        "                timeline in the run directory, the working directory\n"
        "  --gentle      render the timeline in gentle mode, as PEXAVINE_GENTLE=1\n"
        "                plays it\n"
        "  --seed N      the random seed of the rendered run (default 1)\n"
        "  --side N      also count over squares of N x N pixels (1 to 320; again\n"
        "                for more sizes)\n"
        "  --markdown    print the table as Markdown\n"
        "  -h, --help    print this text\n"
        "\n"
        "Exit status: 0 when every scene passes at every geometry, 1 when one exceeds\n"
        "a threshold, 2 on a wrong argument, 3 when the frames cannot be read or\n"
        "rendered.\n";
    return usage;
}
