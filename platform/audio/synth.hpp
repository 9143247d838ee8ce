#pragma once
// Sound recipes: small JSON descriptions of a synthesized sound (voices of
// notes with a waveform, an envelope and optional modulation) and their
// rendering to 16-bit PCM. The format is described in assets/sounds/README.md.
// Rendering is deterministic: the same recipe always gives the same samples.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Interleaved 16-bit stereo samples at 44100 Hz (left, right, left, ...).
struct Pcm {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    std::vector<int16_t> samples;

    std::size_t frames() const { return samples.size() / kChannels; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Amplitude envelope of every note of a voice; times in seconds, sustain 0..1.
struct Envelope {
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
};

// Periodic modulation; depth is in semitones for vibrato and 0..1 for tremolo.
struct Modulation {
    double rate = 0.0;
    double depth = 0.0;
    bool active() const { return rate > 0.0 && depth > 0.0; }
};

// One note after repeats have been expanded. `slideTo` is 0 when the pitch
// stays put; otherwise the pitch glides from `frequency` to it over the note.
struct SynthNote {
    double start = 0.0;
    double length = 0.0;
    double frequency = 0.0;
    double slideTo = 0.0;
    double volume = 1.0;
};

// A voice: one waveform and its shaping, playing any number of notes (which
// may overlap). Filter cutoffs are 0 when the filter is off.
struct SynthVoice {
    Waveform wave = Waveform::Sine;
    double duty = 0.5;
    double volume = 1.0;
    double pan = 0.0;
    Envelope envelope;
    Modulation vibrato;
    Modulation tremolo;
    double lowpass = 0.0;
    double highpass = 0.0;
    std::vector<SynthNote> notes;
};

// A parsed, validated recipe.
class SoundRecipe {
public:
    // Parses recipe text. `source` names the file in error messages, which read
    // "<source>: <field path>: <problem>", e.g.
    // "assets/sounds/win.json: voices[0].notes[2].f: expected a positive number".
    // Throws std::runtime_error on any problem.
    static SoundRecipe parse(const std::string& text, const std::string& source);
    // Reads and parses a file; the path as given is the source.
    static SoundRecipe load(const std::string& path);

    // Length in seconds: the given duration, else the end of the last release.
    double duration() const { return duration_; }
    double gain() const { return gain_; }
    const std::vector<SynthVoice>& voices() const { return voices_; }

    // Renders the whole sound. Costly; callers keep the result.
    Pcm render() const;

private:
    double gain_ = 1.0;
    double duration_ = 0.0;
    std::vector<SynthVoice> voices_;
};

// Frequency in Hz of a note name such as "A4", "C#5" or "Eb3" (A4 = 440 Hz).
// Returns 0 when the text is not a note name.
double noteFrequency(const std::string& name);

} // namespace platform
