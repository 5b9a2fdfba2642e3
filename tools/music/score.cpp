// The score: A minor at 116.5 beats a minute (one beat is 515 ms). Every
// scene of the demo gets a section of its own, starting exactly on the
// scene's first frame; bars run on one grid for the whole piece, so the
// kick stays on the lens's bounces and the fire's flashes.
#include <cstring>
#include <string>
#include <vector>

#include "tools/music/instruments.h"
#include "tools/music/soundtrack.h"

namespace music {
namespace {

constexpr long STEPS_PER_BAR = 16;

// The groove stops when the fire scene starts to darken; three flashes
// follow on the beat, then the pale flash and the black before the logo.
constexpr long FIRE_DARK_MS = FIRE_DARK_TIME;
constexpr long FLASH_MS[3] = {beatTime(181), beatTime(182), beatTime(183)};
constexpr long PALE_FLASH_MS = FIRE_LAST_BEAT_TIME;
constexpr long END_LOGO_MS = END_LOGO_START;

enum class LeadVoice { none, lead, doubled, flute };

struct Section {
    long startMs;
    const char *chords; // one per bar, repeating from the section's first bar
    const char *kick, *snare, *hats, *bass; // 16 steps a bar; null: silent
    double arpCutoff;   // 0: no arpeggio
    double padCutoff, padLevel;
    LeadVoice voice;
    const char *const *melody; // one bar a string, repeating
    int melodyBars;
};

// Melodies: note names with lengths in sixteenths; "-" is a rest.
const char *const THEME[] = {
    "E5:3 A5:3 G5:2 E5:4 D5:2 C5:2",
    "C5:3 F5:3 E5:2 C5:6 A4:2",
    "G4:3 C5:3 E5:2 G5:4 E5:2 G5:2",
    "B5:6 A5:2 G5:4 D5:4",
    "E5:3 A5:3 G5:2 E5:4 D5:2 C5:2",
    "C5:3 F5:3 E5:2 F5:4 G5:2 A5:2",
    "G5:3 E5:3 C5:2 G5:4 C6:4",
    "B5:8 D6:4 B5:4",
};

const char *const ANSWER[] = {
    "A5:2 C6:2 A5:2 G5:2 F5:4 E5:2 F5:2",
    "G5:6 D5:2 G5:4 B5:4",
    "B5:2 G5:2 E5:2 G5:2 B5:4 C6:2 B5:2",
    "A5:12 -:2 E5:2",
    "A5:2 C6:2 A5:2 G5:2 F5:4 A5:2 C6:2",
    "D6:6 C6:2 B5:4 G5:4",
    "C6:3 G5:3 E5:2 G5:4 C6:4",
    "B5:4 G#5:4 E5:4 B4:4",
};

const char *const SONG[] = {
    "A4:8 C5:8",
    "D5:8 B4:8",
    "C5:12 E5:4",
    "A4:16",
    "A4:8 C5:8",
    "D5:8 G5:8",
    "E5:8 G5:4 E5:4",
    "G#5:8 B5:8",
};

const Section SECTIONS[] = {
    // The line picture assembles: pad and a slowly opening arpeggio.
    {LINE_RUN_0_START, "Am F", nullptr, nullptr, "s...s...s...s...", nullptr,
     700.0, 1300.0, 0.2, LeadVoice::none, nullptr, 0},
    // The lines wobble: the beat and the bass come in.
    {LINE_RUN_1_START, "Am F C G", "x...x...x...x...", nullptr, "..x...x...x...x.", "r.r.r.r.r.r.r.r.",
     1600.0, 1500.0, 0.09, LeadVoice::none, nullptr, 0},
    // The bouncing lens: full drums, pumping octave bass.
    {LENS_START, "Am F C G", "x...x...x...x...", "....x.......x...", "xsxsxsxsxsxsxsxs",
     "r.ror.ror.ror.ro", 2400.0, 1700.0, 0.08, LeadVoice::none, nullptr, 0},
    // The double tunnel: the theme.
    {DOUBLE_TUNNEL_START, "Am F C G", "x...x...x...x...", "....x.......x...", "xsosxsosxsosxsos",
     "r.ror.ror.ror.ro", 2000.0, 1800.0, 0.07, LeadVoice::lead, THEME, 8},
    // The quadruple tunnel: the answer, over a new progression.
    {QUAD_TUNNEL_START, "F G Em Am F G C E", "x...x...x...x.x.", "....x.......x...", "xsosxsosxsosxsxs",
     "r.ror.ror.ror.5o", 2600.0, 2000.0, 0.07, LeadVoice::lead, ANSWER, 8},
    // The warped grid: half time, a wide pad and a calm tune.
    {GRID_WARP_START, "F G Am Am F G C E", "x.........x.....", "........X.......", "x.x.x.x.x.x.x.x.",
     "r.......r.....o.", 3000.0, 2400.0, 0.11, LeadVoice::flute, SONG, 8},
    // The fire: the theme again, doubled an octave up.
    {FIRE_WARP_START, "Am F C G", "x...x...x...x...", "....x.......x...", "xsosxsosxsosxsos",
     "r.ror.ror.ror.ro", 2800.0, 2000.0, 0.07, LeadVoice::doubled, THEME, 8},
};
constexpr int SECTION_COUNT = sizeof SECTIONS / sizeof SECTIONS[0];

struct Chord {
    int root;    // pitch class, 0 = C
    bool minor;
};

int pitchClass(char letter)
{
    static const int classes[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    return classes[letter - 'A'];
}

std::vector<Chord> parseChords(const char *text)
{
    std::vector<Chord> chords;
    for (const char *p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        Chord chord{pitchClass(*p++), false};
        if (*p == '#') {
            chord.root = (chord.root + 1) % 12;
            ++p;
        }
        if (*p == 'm') {
            chord.minor = true;
            ++p;
        }
        chords.push_back(chord);
    }
    return chords;
}

// The pitch class placed in [low, low + 12).
int placeIn(int pitchClassValue, int low)
{
    int note = low - low % 12 + pitchClassValue;
    while (note < low)
        note += 12;
    while (note >= low + 12)
        note -= 12;
    return note;
}

struct Note {
    int pitch;  // MIDI number, -1 for a rest
    int length; // sixteenths
};

std::vector<Note> parseMelody(const char *text)
{
    std::vector<Note> notes;
    for (const char *p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        Note note{-1, 0};
        if (*p == '-') {
            ++p;
        } else {
            int pitch = pitchClass(*p++);
            if (*p == '#') {
                ++pitch;
                ++p;
            }
            const int octave = *p++ - '0';
            note.pitch = 12 * (octave + 1) + pitch;
        }
        ++p; // ':'
        while (*p >= '0' && *p <= '9')
            note.length = note.length * 10 + (*p++ - '0');
        notes.push_back(note);
    }
    return notes;
}

// Milliseconds of a sixteenth step, rounded down.
long stepMs(long step)
{
    return GRID_ORIGIN_MS + step * BEAT_MS / 4;
}

// The bar line nearest a section's start: bar 0 of its progression. Scenes
// start a little before a bar line, so a section opens with a short lead-in
// on the last chord of its progression.
long firstBarOf(const Section &section)
{
    if (section.startMs <= GRID_ORIGIN_MS)
        return 0;
    const long quarterMs = 4 * (section.startMs - GRID_ORIGIN_MS);
    const long barQuarterMs = BEAT_MS * STEPS_PER_BAR;
    return (quarterMs + barQuarterMs / 2) / barQuarterMs;
}

long sectionEndMs(int index)
{
    return index + 1 < SECTION_COUNT ? SECTIONS[index + 1].startMs : FIRE_DARK_MS;
}

double velocityOf(char symbol)
{
    switch (symbol) {
    case 'X': return 1.0;
    case 'x': return 0.75;
    case 'o': return 0.7;
    case 's': return 0.4;
    default: return 0.0;
    }
}

// Every noisy hit gets a seed of its own; renderScore starts the count.
uint32_t seedCount = 0;

uint32_t seed()
{
    return ++seedCount;
}

// What every instrument of a section needs to know: its chords on the bar
// grid and where the section starts and ends.
struct SectionPlan {
    int index;
    const Section &section;
    std::vector<Chord> chords;
    long firstBar;  // bar 0 of the progression (see firstBarOf)
    long firstStep; // the first sixteenth at or after the section's start
    long startFrame, endMs, endFrame;

    explicit SectionPlan(int sectionIndex)
        : index(sectionIndex), section(SECTIONS[sectionIndex]), chords(parseChords(section.chords)),
          firstBar(firstBarOf(section)), firstStep(0), startFrame(msToFrame(section.startMs)),
          endMs(sectionEndMs(sectionIndex)), endFrame(msToFrame(endMs))
    {
        while (stepMs(firstStep) < section.startMs)
            ++firstStep;
    }

    // Bar of the progression that holds the step; negative in the lead-in.
    long barOf(long step) const { return step / STEPS_PER_BAR - firstBar; }

    Chord chordAt(long step) const
    {
        const long count = static_cast<long>(chords.size());
        const long bar = barOf(step);
        return chords[static_cast<size_t>(((bar % count) + count) % count)];
    }
};

// Pads: one chord a bar, held across repeats, entering on the scene's cut.
void playPads(Mix &mix, const SectionPlan &plan)
{
    long padStart = plan.startFrame;
    Chord held = plan.chordAt(plan.firstStep);
    for (long step = plan.firstStep;; ++step) {
        const bool done = stepMs(step) >= plan.endMs;
        const Chord chord = done ? held : plan.chordAt(step);
        if (done || chord.root != held.root || chord.minor != held.minor) {
            const long stop = done ? plan.endFrame : stepFrame(step);
            int notes[3] = {placeIn(held.root, 55), placeIn((held.root + (held.minor ? 3 : 4)) % 12, 55),
                            placeIn((held.root + 7) % 12, 55)};
            padChord(mix, padStart, stop - padStart, notes, 3, plan.section.padCutoff,
                     plan.section.padLevel, seed());
            padStart = stop;
            held = chord;
        }
        if (done)
            break;
    }
}

void playDrums(Mix &mix, const Section &section, long at, long inBar)
{
    if (section.kick && velocityOf(section.kick[inBar]) > 0.0)
        kick(mix, at, 0.95 * velocityOf(section.kick[inBar]) / 0.75);
    if (section.snare && velocityOf(section.snare[inBar]) > 0.0)
        snare(mix, at, 0.75 * velocityOf(section.snare[inBar]) / 0.75, seed());
    if (section.hats) {
        const char h = section.hats[inBar];
        if (h != '.')
            hat(mix, at, 0.32 * velocityOf(h), h == 'o', seed());
    }
}

// A bass note sounds until the next symbol of its bar line ('r' root,
// 'o' octave, '5' fifth) or the section's end.
void playBass(Mix &mix, const SectionPlan &plan, long step)
{
    const long inBar = step % STEPS_PER_BAR;
    const char *line = plan.section.bass;
    const char b = line ? line[inBar] : '.';
    if (b != 'r' && b != 'o' && b != '5')
        return;
    long steps = 1;
    while (line[(inBar + steps) % STEPS_PER_BAR] == '.' && stepMs(step + steps) < plan.endMs)
        ++steps;
    const long at = stepFrame(step);
    const long stop = stepMs(step + steps) < plan.endMs ? stepFrame(step + steps) : plan.endFrame;
    int note = placeIn(plan.chordAt(step).root, 33);
    if (b == 'o')
        note += 12;
    else if (b == '5')
        note += 7;
    const double accent = inBar % 4 == 0 ? 1.0 : 0.8;
    bassNote(mix, at, stop - at - 300, note, 0.5 * accent, b == 'o' ? 1.2 : 1.0);
}

void playArpeggio(Mix &mix, const SectionPlan &plan, long step)
{
    if (plan.section.arpCutoff <= 0.0)
        return;
    static const int shape[8] = {0, 7, 12, -1, 19, 12, 7, -2}; // -1, -2: the third above, below
    const Chord chord = plan.chordAt(step);
    const int third = chord.minor ? 3 : 4;
    int offset = shape[step % 8];
    if (offset == -1)
        offset = 12 + third;
    else if (offset == -2)
        offset = third;
    const bool intro = plan.index == 0;
    double cutoff = plan.section.arpCutoff;
    if (intro) // the intro opens up as the picture assembles
        cutoff *= 1.0 + static_cast<double>(step) / 12.0;
    const double level = intro ? 1.8 : 1.0; // alone in the intro, so louder
    const long at = stepFrame(step);
    arpNote(mix, at, stepFrame(step + 1) - at - 600, placeIn(chord.root, 57) + offset,
            level * (step % STEPS_PER_BAR % 4 == 0 ? 0.3 : 0.2), cutoff, step % 2 ? 0.45 : -0.45);
}

void playLeadNote(Mix &mix, LeadVoice voice, long from, long length, int pitch)
{
    switch (voice) {
    case LeadVoice::lead:
        leadNote(mix, from, length, pitch, 0.22, 1.0);
        break;
    case LeadVoice::doubled:
        leadNote(mix, from, length, pitch, 0.19, 1.1);
        leadNote(mix, from, length, pitch + 12, 0.09, 1.3);
        break;
    case LeadVoice::flute:
        fluteNote(mix, from, length, pitch, 0.3);
        break;
    case LeadVoice::none:
        break;
    }
}

// The melody, bar by bar from the section's first full bar: one bar of it
// at each bar line.
void playMelodyBar(Mix &mix, const SectionPlan &plan, long step)
{
    const Section &section = plan.section;
    const long bar = plan.barOf(step);
    if (section.voice == LeadVoice::none || step % STEPS_PER_BAR != 0 || bar < 0)
        return;
    long noteStep = step;
    for (const Note &note : parseMelody(section.melody[bar % section.melodyBars])) {
        if (note.pitch >= 0 && stepMs(noteStep) < plan.endMs) {
            const long from = stepFrame(noteStep);
            long to = stepFrame(noteStep + note.length) - 400;
            if (to > plan.endFrame)
                to = plan.endFrame;
            playLeadNote(mix, section.voice, from, to - from, note.pitch);
        }
        noteStep += note.length;
    }
}

// A lighter crash every four bars in the busiest sections.
void playBarCrash(Mix &mix, const SectionPlan &plan, long step)
{
    const LeadVoice voice = plan.section.voice;
    const long bar = plan.barOf(step);
    if (voice != LeadVoice::none && voice != LeadVoice::flute && step % STEPS_PER_BAR == 0 &&
        bar > 0 && bar % 4 == 0)
        crash(mix, stepFrame(step), 0.35, seed());
}

// The instruments play step by step in one fixed order: the buses add
// floats, and the noisy hits take their seeds in turn, so the order of the
// calls is part of the sound.
void playSection(Mix &mix, int index)
{
    const SectionPlan plan(index);
    playPads(mix, plan);
    for (long step = plan.firstStep; stepMs(step) < plan.endMs; ++step) {
        playDrums(mix, plan.section, stepFrame(step), step % STEPS_PER_BAR);
        playBass(mix, plan, step);
        playArpeggio(mix, plan, step);
        playMelodyBar(mix, plan, step);
        playBarCrash(mix, plan, step);
    }
}

void playTransitions(Mix &mix)
{
    // Every scene cut: a crash (and below the first, a boom), with noise
    // rising into it.
    struct Cut {
        long ms;
        double crash, boom;
        long riseFromMs;
        double rise;
    };
    static const Cut cuts[] = {
        {LINE_RUN_1_START, 0.55, 0.0, LINE_RUN_1_START - 2044, 0.18},
        {LENS_START, 0.8, 0.7, LENS_START - 2060, 0.25},
        {DOUBLE_TUNNEL_START, 0.9, 0.8, LENS_START + LENS_LAST_REFRESH + 1, 0.3}, // as the picture tears
        {QUAD_TUNNEL_START, 0.9, 0.8, QUAD_TUNNEL_START - 2060, 0.28},
        {GRID_WARP_START, 0.8, 0.7, GRID_WARP_START - 2060, 0.25},
        {FIRE_WARP_START, 0.9, 0.8, FIRE_WARP_START - 2060, 0.3},
    };
    for (const Cut &cut : cuts) {
        const long at = msToFrame(cut.ms);
        crash(mix, at, cut.crash, seed());
        if (cut.boom > 0.0)
            boom(mix, at, cut.boom);
        riser(mix, msToFrame(cut.riseFromMs), at, cut.rise, seed());
    }

    // A snare build through the last bar of the lens scene.
    const long cutStep = 174; // the tunnel starts within this sixteenth
    for (long step = cutStep - 15; step <= cutStep; ++step) {
        const double x = static_cast<double>(step - (cutStep - 15)) / 15.0;
        snare(mix, stepFrame(step), 0.2 + 0.5 * x, seed());
    }
}

void playFlashes(Mix &mix)
{
    // The picture fades to black: what is left is a low drone.
    const long dark = msToFrame(FIRE_DARK_MS);
    const long pale = msToFrame(PALE_FLASH_MS);
    const int drone[3] = {45, 52, 57};
    padChord(mix, dark, pale - dark, drone, 3, 700.0, 0.09, seed());
    hat(mix, dark, 0.3, true, seed());

    // Three flashes, three chords climbing to the dominant.
    static const int chords[3][4] = {{53, 57, 60, 65}, {55, 59, 62, 67}, {52, 56, 59, 64}};
    static const int roots[3] = {29, 31, 28};
    for (int i = 0; i < 3; ++i) {
        const long at = msToFrame(FLASH_MS[i]);
        stab(mix, at, chords[i], 4, 0.16 + 0.03 * i);
        kick(mix, at, 1.0);
        snare(mix, at, 0.7 + 0.1 * i, seed());
        crash(mix, at, 0.5 + 0.1 * i, seed());
        bassNote(mix, at, msToFrame(BEAT_MS) / 3, roots[i], 0.55, 1.3);
    }

    // The pale flash: the tonic, and everything falls away into black.
    static const int tonic[4] = {57, 60, 64, 69};
    stab(mix, pale, tonic, 4, 0.24);
    kick(mix, pale, 1.0);
    crash(mix, pale, 1.0, seed());
    boom(mix, pale, 1.0);
    bassGlide(mix, pale, msToFrame(END_LOGO_MS - PALE_FLASH_MS), 45, 28, 0.45);

    // A roll swells through the black towards the logo.
    const long rollFrom = stepFrame(4 * 185);
    const long rollTo = msToFrame(END_LOGO_MS);
    const long hits = 16;
    for (long i = 0; i < hits; ++i) {
        const double x = static_cast<double>(i) / hits;
        // Hits come closer together as the roll goes on.
        const long at = rollFrom + static_cast<long>((rollTo - rollFrom) * (x * (1.6 - 0.6 * x)));
        snare(mix, at, 0.15 + 0.55 * x * x, seed());
    }
}

void playEnding(Mix &mix)
{
    // The logo: one last chord that rings out, and bells.
    const long at = msToFrame(END_LOGO_MS);
    const long fadeEnd = msToFrame(SOUNDTRACK_SILENT_TIME);
    kick(mix, at, 1.0);
    crash(mix, at, 1.0, seed());
    boom(mix, at, 1.0);
    const int chord[5] = {45, 57, 60, 64, 71}; // A minor with the ninth
    padChord(mix, at, fadeEnd - at, chord, 5, 2200.0, 0.075, seed());
    bassNote(mix, at, fadeEnd - at, 33, 0.45, 0.8);
    static const int bells[6] = {81, 84, 88, 83, 81, 76};
    long step = 0;
    while (stepMs(step) < END_LOGO_MS)
        ++step;
    for (int i = 0; i < 6; ++i)
        bellNote(mix, stepFrame(step + 2 * i), bells[i], 0.32 - 0.035 * i, i % 2 ? 0.4 : -0.4);
}

} // namespace

void renderScore(Mix &mix)
{
    seedCount = 0;
    for (int i = 0; i < SECTION_COUNT; ++i)
        playSection(mix, i);
    playTransitions(mix);
    playFlashes(mix);
    playEnding(mix);
}

} // namespace music
