/*
 * Parses the capture tool's command line into CaptureOptions and reports whether to run, print
 * help or stop with a message. Options are read left to right, each as "--name value" or
 * "--name=value", and a later one overrides an earlier one. Checks that tie options together run
 * only after the last argument, and the output path is given its default by format at the very
 * end. defaultOutput and captureUsage supply that fallback path and the help text.
 */
#include "tools/capture/capture_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A whole decimal number in 0 .. limit, nothing before or after it.
bool parseNumber(const char *text, uint64_t limit, uint64_t *value)
{
    // Requiring a digit first rejects the leading spaces and plus or minus signs that strtoull
    // would accept, so "-1" cannot wrap to a huge value.
    if (*text < '0' || *text > '9')
        return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long long parsed = strtoull(text, &end, 10);
    // Overflow (ERANGE), trailing characters or a value above limit all fail: "42ms" stops at 'm',
    // and "4294967296" exceeds UINT32_MAX.
    if (errno != 0 || *end != '\0' || parsed > limit)
        return false;
    *value = parsed;
    return true;
}

// Matches the exact, case-sensitive name; on no match *format is left as it was.
bool parseFormat(const std::string &name, CaptureFormat *format)
{
    static const struct {
        const char *name;
        CaptureFormat format;
    } formats[] = {
        {"png", FORMAT_PNG}, {"rgb565", FORMAT_RGB565}, {"mp4", FORMAT_MP4},
        {"digest", FORMAT_DIGEST}, {"none", FORMAT_NONE},
    };
    for (const auto &entry : formats) {
        if (name == entry.name) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

// Stores the message for the caller and yields PARSE_ERROR, so each check can return in one
// statement.
ParseResult fail(std::string *error, const std::string &message)
{
    *error = message;
    return PARSE_ERROR;
}

} // namespace

ParseResult parseCaptureOptions(int argc, const char *const *argv, CaptureOptions *options,
                                std::string *error)
{
    *options = CaptureOptions();
    // Every other default comes from CaptureOptions; only the format is set here.
    options->format = FORMAT_PNG;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        // A help flag returns at once, so arguments after it are not checked; earlier bad ones
        // have already failed.
        if (name == "--help" || name == "-h")
            return PARSE_HELP;
        if (name == "--allow-missing-assets") {
            options->allowMissingAssets = true;
            continue;
        }
        if (name == "--gentle") {
            options->gentle = true;
            continue;
        }

        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        // Only an argument starting with "--" is split, at its first '=', so "--out=a=b" gives the
        // path "a=b". A flag given a value, as "--gentle=1", is cut to "--gentle" here and then
        // reported as unknown, since the flags were matched above.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
            hasValue = true;
        }

        const bool known = name == "--from" || name == "--to" || name == "--step" ||
                           name == "--every" || name == "--seed" || name == "--format" ||
                           name == "--out";
        if (!known)
            return fail(error, "unknown option '" + name + "' (see --help)");
        if (!hasValue) {
            // Without '=', the next argument is taken as the value whatever it is, so "--out
            // --gentle" makes "--gentle" the path.
            if (i + 1 >= argc)
                return fail(error, "option " + name + " needs a value");
            value = argv[++i];
        }

        uint64_t number = 0;
        // Only format and out take text; every other known option goes through parseNumber, so an
        // empty value such as "--from=" fails there because its first character is not a digit.
        if (name == "--format") {
            if (!parseFormat(value, &options->format))
                return fail(error, "unknown format '" + value +
                                       "' (png, rgb565, mp4, digest or none)");
        } else if (name == "--out") {
            if (value.empty())
                return fail(error, "option --out needs a path");
            options->out = value;
            // outGiven records that the path was chosen explicitly, since out is otherwise filled
            // with a default later.
            options->outGiven = true;
        } else if (!parseNumber(value.c_str(), UINT32_MAX, &number)) {
            return fail(error, "option " + name + " needs a whole number from 0 to 4294967295, not '" +
                                   value + "'");
        } else if (name == "--from") {
            options->from = static_cast<uint32_t>(number);
        } else if (name == "--to") {
            options->to = static_cast<uint32_t>(number);
        } else if (name == "--step") {
            if (number == 0)
                return fail(error, "option --step must be at least 1");
            options->step = static_cast<uint32_t>(number);
        } else if (name == "--every") {
            if (number == 0)
                return fail(error, "option --every must be at least 1");
            options->every = static_cast<uint32_t>(number);
        } else {
            options->seed = static_cast<unsigned>(number);
        }
    }
    // Checked after the loop so the order of --from and --to does not matter; equal values are
    // allowed.
    if (options->from > options->to)
        return fail(error, "--from " + std::to_string(options->from) + " is after --to " +
                               std::to_string(options->to));
    // Both factors fit in 32 bits, so their product in 64 bits cannot overflow; a --step of 20
    // with --every 5 gives 100 ms per video frame.
    const uint64_t frameMs = static_cast<uint64_t>(options->step) * options->every;
    if (options->format == FORMAT_MP4 && frameMs > MAX_VIDEO_FRAME_MS)
        return fail(error, "--step times --every is " + std::to_string(frameMs) +
                               " ms, longer than a video frame can last (" +
                               std::to_string(MAX_VIDEO_FRAME_MS) + " ms)");
    // Resolving the default last lets --format come after --out or not at all; for FORMAT_NONE the
    // path stays empty.
    if (options->out.empty())
        options->out = defaultOutput(options->format);
    return PARSE_RUN;
}

// Returns an empty string for FORMAT_NONE, which has no output, and for any value outside the
// enumeration.
const char *defaultOutput(CaptureFormat format)
{
    switch (format) {
    case FORMAT_PNG:
    case FORMAT_RGB565:
        return "frames";
    case FORMAT_MP4:
        return "pexavine.mp4";
    case FORMAT_DIGEST:
        // "-" stands for standard output, as the help text describes.
        return "-";
    case FORMAT_NONE:
        break;
    }
    return "";
}

const char *captureUsage()
{
    // A fixed string literal, valid for the program's lifetime; the 5001 frames it names follow
    // from 0 to 100000 in steps of 20 with both ends included: 100000 / 20 + 1.
    return "Usage: pexavine-capture [--from MS] [--to MS] [--step MS] [--every N]\n"
           "                        [--seed N] [--format png|rgb565|mp4|digest|none]\n"
           "                        [--out PATH] [--gentle] [--allow-missing-assets]\n"
           "\n"
           "Renders the demo without a display, frame by frame, through its own timeline.\n"
           "Run it in a run directory, like the demo: it reads \"pexavine.dat\" or, without\n"
           "it, the loose files under \"data/\", and \"music.mp3\" (a regular file) for a\n"
           "video. Where neither is, it says so and stops.\n"
           "\n"
           "  --from MS    demo time of the first frame (default 0)\n"
           "  --to MS      demo time of the last frame, included (default 100000)\n"
           "  --step MS    demo time between frames (default 20: the ideal run at 50\n"
           "               frames per second, 5001 frames)\n"
           "  --every N    write only every Nth rendered frame, counting from the first,\n"
           "               and the last (default 1: all); the others are still rendered\n"
           "  --seed N     seed of the random generator in place of the clock (default 1),\n"
           "               so that every run gives the same frames\n"
           "  --format F   png     PATH/NNNNNN.png per frame, NNNNNN the demo time\n"
           "               rgb565  PATH/NNNNNN.rgb565 per frame: 240 x 320 pixels, row\n"
           "                       after row, 2 bytes each, low byte first\n"
           "               mp4     one video through ffmpeg, scaled x4 (960 x 1280) with\n"
           "                       sharp pixels and no colour bleeding over their\n"
           "                       edges, with \"music.mp3\" when it is there\n"
           "               digest  a line \"TIME HASH\" per frame on PATH (FNV-1a, 64 bits,\n"
           "                       of the rgb565 bytes); PATH - is standard output\n"
           "               none    render only, to measure speed\n"
           "               (default png)\n"
           "  --out PATH   directory for png and rgb565 (default \"frames\"), file for mp4\n"
           "               (default \"pexavine.mp4\") and digest (default \"-\"); a device,\n"
           "               a FIFO or /dev/stdout there is written as a stream; without it,\n"
           "               where the working directory cannot be written, the default\n"
           "               goes to $XDG_VIDEOS_DIR or else $HOME, and the tool says where\n"
           "  --gentle     render the timeline in gentle mode, as PEXAVINE_GENTLE=1 plays\n"
           "               it: the flashing parts softened to stay within the flash\n"
           "               thresholds\n"
           "  --allow-missing-assets\n"
           "               render even where neither \"pexavine.dat\" nor \"data/\" is, or\n"
           "               where a picture or table cannot be loaded (each is named\n"
           "               with its reason); black stands in where pictures are missing.\n"
           "               Without it the tool stops with status 1 in both cases\n"
           "\n"
           "A frame depends on the frames before it: scenes keep state from frame to frame\n"
           "and start their animation at their first rendered frame. A --from later than a\n"
           "scene's start starts that scene late, and a --step other than 20 can change\n"
           "what scenes that build on their last frame show.\n"
           "\n"
           "Progress goes to standard error: frames done, per cent and the time left, on\n"
           "one line rewritten in place on a terminal, a line every few seconds\n"
           "otherwise. At the end the frames per second over the whole run are printed\n"
           "there. Every file is written under a temporary name beside its place and\n"
           "renamed into place when complete, so none is ever partial.\n";
}
