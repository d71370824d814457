// soundgen: synthesizes the demo sound set. Effects are short mono WAV files built from a few notes;
// music streams are looping stereo Ogg Vorbis tunes (bass, melody and hi-hat over a chord loop).
// Every note ends at silence, so each file loops without a click.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Noise, Hum };

// Noise notes carry a frequency of 1 because WriteEffect skips anything not above 0, while the
// noise oscillator ignores the pitch.
struct Note {
    double freq;  // 0: a rest
    int ms;
};

// The notes play one after another with the same wave, gain and envelope. Generate finds an effect
// by comparing name with the stem of the requested file.
struct Effect {
    const char* name;
    Wave wave;
    double gain;
    bool bell;  // decays like a struck bar instead of holding
    std::vector<Note> notes;
};

const Effect kEffects[] = {
    {"click", Wave::Square, 0.35, true, {{2000, 8}, {1200, 8}}},
    {"wrong", Wave::Square, 0.3, false, {{220, 120}, {165, 200}}},
    {"cash", Wave::Sine, 0.6, true, {{1318, 70}, {1760, 260}}},
    {"buy", Wave::Triangle, 0.5, false, {{523, 70}, {659, 70}, {784, 70}, {1046, 180}}},
    {"achievement", Wave::Sine, 0.55, true, {{784, 100}, {988, 100}, {1175, 100}, {1568, 320}}},
    {"applause",
     Wave::Noise,
     0.4,
     true,
     {{1, 60}, {1, 45}, {1, 70}, {1, 50}, {1, 65}, {1, 40}, {1, 80}, {1, 55}}},
    {"client_happy", Wave::Sine, 0.5, true, {{660, 90}, {880, 180}}},
    {"client_lost", Wave::Triangle, 0.5, false, {{440, 150}, {330, 150}, {262, 320}}},
    {"client_warning", Wave::Square, 0.3, false, {{880, 80}, {0, 60}, {880, 80}}},
    {"done_expert",
     Wave::Triangle,
     0.5,
     false,
     {{523, 100}, {659, 100}, {784, 100}, {1046, 100}, {1318, 320}}},
    {"done_goal", Wave::Triangle, 0.5, false, {{523, 120}, {784, 120}, {1046, 320}}},
    {"fail", Wave::Square, 0.3, false, {{330, 200}, {294, 200}, {262, 420}}},
    {"fixed", Wave::Sine, 0.55, true, {{1046, 60}, {1568, 160}}},
    {"litter", Wave::Noise, 0.35, true, {{1, 120}}},
    {"parking", Wave::Square, 0.3, false, {{147, 100}, {0, 40}, {147, 100}}},
    {"sit", Wave::Sine, 0.5, true, {{330, 60}, {262, 100}}},
    {"brawl", Wave::Noise, 0.3, false, {{1, 180}, {0, 60}, {1, 120}, {0, 90}}},
    {"throw", Wave::Noise, 0.35, true, {{1, 60}, {1, 40}}},
    {"upgrade_ready", Wave::Sine, 0.55, true, {{988, 80}, {1318, 80}, {1976, 220}}},
    {"victory", Wave::Triangle, 0.5, false, {{523, 150}, {523, 150}, {784, 150}, {1046, 480}}},
    {"work_loop", Wave::Hum, 0.4, false, {{110, 1000}}},
    {"sound_man", Wave::Triangle, 0.45, false, {{392, 250}, {494, 250}, {587, 250}, {494, 250}, {440, 500}}},
    {"music_ready", Wave::Sine, 0.55, true, {{784, 80}, {1046, 200}}},
    {"toy_ready", Wave::Triangle, 0.5, true, {{659, 80}, {988, 200}}},
    {"doll_ready", Wave::Sine, 0.55, true, {{880, 80}, {1175, 200}}},
    {"animal_ready", Wave::Square, 0.25, true, {{523, 80}, {784, 200}}},
};

// The chords count from 0, so 0 is the chord on the key note and 4 the one on the fifth. The seed
// fixes the melody: the same seed and tempo give the same notes on each run.
struct Tune {
    const char* name;
    int bpm;
    int root;  // MIDI note of the key
    uint32_t seed;
    int chords[4];  // scale degrees of the four bars
};

const Tune kTunes[] = {
    {"main_menu", 112, 60, 7, {0, 4, 5, 3}},      {"music_career", 100, 62, 11, {0, 3, 4, 0}},
    {"music_hexagon", 132, 57, 23, {0, 5, 3, 4}}, {"music_world1", 120, 64, 31, {0, 3, 0, 4}},
    {"music_world2", 126, 55, 43, {0, 5, 1, 4}},  {"music_world3", 138, 59, 59, {0, 4, 3, 4}},
    {"band", 144, 67, 71, {0, 3, 4, 4}},          {"gazingo", 104, 52, 83, {0, 5, 3, 4}},
    {"cherry", 96, 65, 97, {0, 1, 3, 4}},
};

// Semitones above the key note for each of the seven scale degrees.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Shared by the noise wave and the melody's random steps. WriteTune reseeds it, but WriteEffect
// does not, so the samples of a noise effect depend on what was generated before it in the same
// run.
uint32_t gNoise = 12345;
// Unsigned wraparound keeps the generator at 32 bits. Dropping the low 8 leaves 0 to 2^24 - 1,
// which scales to -1 up to just under 1; a state of 2^31 gives 0.
double NoiseValue() {
    gNoise = gNoise * 1664525u + 1013904223u;
    return double(gNoise >> 8) / double(1u << 23) - 1.0;
}

// Phase is counted in cycles, not radians, and only its fraction matters. The triangle runs from
// -1 at 0 through 0 at 0.25 to 1 at 0.5 and back. The hum's weights add up to 1, which keeps it
// within -1 to 1. Noise advances gNoise on each call.
double Oscillator(Wave wave, double phase) {
    double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * kPi * cycle);
        case Wave::Square:
            return cycle < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle:
            return cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle;
        case Wave::Noise:
            return NoiseValue();
        case Wave::Hum:
            return 0.7 * std::sin(2 * kPi * cycle) + 0.3 * std::sin(4 * kPi * cycle);
    }
    return 0;
}

// A note into out from start: short attack, bell decay or hold, and a release that ends at zero.
void AddNote(std::vector<double>& out, size_t start, Wave wave, double freq, int frames, double gain,
             bool bell) {
    // Attack is at most 176 frames (about 4 ms) and release 735 (about 17 ms); the fractions
    // shorten both for brief notes. An 8 ms note has 352 frames, so it gets 88 and 117. If either
    // comes out as 0, its branch below is never entered, so nothing divides by zero.
    const int attack = std::min(frames / 4, kRate / 250);
    const int release = std::min(frames / 3, kRate / 60);
    for (int i = 0; i < frames && start + size_t(i) < out.size(); ++i) {
        double env = 1.0;
        if (wave == Wave::Hum) {
            // A hum has no attack or release, so it loops cleanly only if its length holds whole
            // cycles of both pitch and tremolo: 110 Hz for 1000 ms gives 110 and 4.
            env = 0.8 + 0.2 * std::sin(2 * kPi * 4.0 * i / kRate);  // whole tremolo cycles per second
        } else {
            if (i < attack) env = double(i) / attack;
            // The decay is relative to the note's length, so short and long notes alike fall to
            // about 0.018 (e^-4) before the release.
            if (bell) env *= std::exp(-4.0 * i / frames);
            if (i > frames - release) env *= double(frames - i) / release;
        }
        // Adds to what is there, which lets chord notes stack in one buffer; callers must clear it
        // between voices.
        out[start + size_t(i)] += gain * env * Oscillator(wave, freq * i / kRate);
    }
}

// Samples are interleaved, and libsndfile counts frames here: 10 stereo samples are 5 frames. A
// short write counts as failure.
bool WriteFile(const fs::path& path, int format, int channels, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // The quality has to be set before the first samples are written, since the encoder is set up
    // by then.
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS) {
        double quality = 0.3;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    sf_count_t frames = sf_count_t(samples.size()) / channels;
    bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return ok;
}

// The first pass sizes the buffer and the second fills it, so both must round each note down
// alike: two 8 ms notes make 352 + 352 = 704 frames. The int product in the second pass holds
// notes up to 48695 ms.
bool WriteEffect(const Effect& effect, const fs::path& path) {
    size_t total = 0;
    for (const Note& note : effect.notes) total += size_t(note.ms) * kRate / 1000;
    std::vector<double> mix(total, 0.0);
    size_t at = 0;
    for (const Note& note : effect.notes) {
        int frames = note.ms * kRate / 1000;
        // A rest writes nothing but still moves the position on, leaving zeros.
        if (note.freq > 0) AddNote(mix, at, effect.wave, note.freq, frames, effect.gain, effect.bell);
        at += size_t(frames);
    }
    std::vector<float> samples(mix.begin(), mix.end());
    return WriteFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, samples);
}

// Equal temperament from note 69 at 440 Hz; 12 notes up doubles it, so 81 gives 880.
double MidiFreq(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Degrees may lie outside 0 to 6. Integer division truncates toward zero, so negatives are shifted
// by 6 to round down: degree -1 gives octave -1 and index 6, one semitone below root. Degree 9
// gives octave 1 and index 2, root + 16.
int ScaleNote(int root, int degree) {
    int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return root + 12 * octave + kMajor[degree - 7 * octave];
}

bool WriteTune(const Tune& tune, const fs::path& path) {
    // At 112 bpm a beat is 23625 frames, so the 16 beats make 378000, about 8.6 seconds.
    const int beat = kRate * 60 / tune.bpm;
    const int bars = 4;
    const size_t total = size_t(beat) * 4 * bars;
    std::vector<double> left(total, 0.0), right(total, 0.0), mono(total, 0.0);
    // Must precede the first NoiseValue call, or the tune would depend on the files made before
    // it.
    gNoise = tune.seed;
    int degree = 2;
    for (int bar = 0; bar < bars; ++bar) {
        int chord = tune.chords[bar];
        for (int b = 0; b < 4; ++b) {
            size_t at = size_t(beat) * (4 * bar + b);
            std::fill(mono.begin(), mono.end(), 0.0);
            // The bass alternates between the chord's root and its fifth, two octaves below the
            // key.
            AddNote(mono, at, Wave::Triangle, MidiFreq(ScaleNote(tune.root - 24, chord + (b % 2 ? 4 : 0))),
                    beat, 0.35, false);
            // Stacks degrees chord, chord + 2 and chord + 4 into a triad; chord 4 gives 7, 11 and
            // 14 semitones above the lowered root.
            for (int third = 0; third < 3; ++third) {
                AddNote(mono, at, Wave::Sine, MidiFreq(ScaleNote(tune.root - 12, chord + 2 * third)), beat,
                        0.07, true);
            }
            for (size_t i = at; i < at + size_t(beat); ++i) {
                left[i] += mono[i];
                right[i] += mono[i];
            }
            for (int half = 0; half < 2; ++half) {
                size_t noteAt = at + size_t(half * beat / 2);
                // The scratch buffer still holds the bass and chord already mixed in; without
                // clearing they would be added twice. The same goes for the melody before the
                // hi-hat below.
                std::fill(mono.begin() + long(noteAt), mono.begin() + long(noteAt + size_t(beat / 2)), 0.0);
                // The cast truncates toward zero, so the melody moves by -2 to 2 degrees and stays
                // put about a third of the time. The clamp then keeps it near the bar's chord:
                // chord 4 allows 2 to 13.
                degree += int(NoiseValue() * 2.99);
                degree = std::clamp(degree, chord - 2, chord + 9);
                AddNote(mono, noteAt, Wave::Sine, MidiFreq(ScaleNote(tune.root, degree)), beat / 2, 0.22,
                        true);
                AddNote(mono, noteAt, Wave::Triangle, MidiFreq(ScaleNote(tune.root, degree)) * 2, beat / 2,
                        0.04, true);
                // The melody leans right and the hi-hat left; each pair of weights adds up to 1.
                for (size_t i = noteAt; i < noteAt + size_t(beat / 2); ++i) {
                    left[i] += 0.4 * mono[i];
                    right[i] += 0.6 * mono[i];
                }
                std::fill(mono.begin() + long(noteAt), mono.begin() + long(noteAt + size_t(beat / 2)), 0.0);
                // Sounds on the off-beat only. Each of its frames draws from gNoise, so changing
                // its length or dropping it alters the melody notes that follow.
                if (half == 1) AddNote(mono, noteAt, Wave::Noise, 1, beat / 8, 0.08, true);
                for (size_t i = noteAt; i < noteAt + size_t(beat / 2); ++i) {
                    left[i] += 0.6 * mono[i];
                    right[i] += 0.4 * mono[i];
                }
            }
        }
    }
    std::vector<float> samples;
    samples.reserve(2 * total);
    for (size_t i = 0; i < total; ++i) {
        // The voices are summed without scaling, so peaks are limited here before being
        // interleaved left then right.
        samples.push_back(float(std::clamp(left[i], -1.0, 1.0)));
        samples.push_back(float(std::clamp(right[i], -1.0, 1.0)));
    }
    return WriteFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, samples);
}

// Only the stem and extension choose the recipe; any folder in file is kept in the output path. A
// failure to create folders is ignored here and shows up when the file is opened.
bool Generate(const fs::path& root, const std::string& file) {
    fs::path path = root / file;
    std::string name = fs::path(file).stem().string();
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    for (const Effect& effect : kEffects) {
        if (name == effect.name && path.extension() == ".wav") return WriteEffect(effect, path);
    }
    for (const Tune& tune : kTunes) {
        if (name == tune.name && path.extension() == ".ogg") return WriteTune(tune, path);
    }
    std::fprintf(stderr, "soundgen: no recipe for %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    // Stops at the first failure; files already written stay.
    for (int i = 2; i < argc; ++i) {
        if (!Generate(argv[1], argv[i])) return 1;
    }
    return 0;
}
