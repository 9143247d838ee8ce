/*
 * Turns JSON text into a checked SoundRecipe, and that recipe into stereo samples. RecipeReader
 * descends from the root to voices to notes, carrying the field path for its error messages and
 * expanding repeats into separate notes. Rendering relies on the ranges checked there: each voice
 * adds its notes into a mono buffer, which is filtered, panned into the left and right sums and,
 * after the last voice, limited to 16 bits.
 */
#include "platform/audio/synth.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace platform {

namespace {

using nlohmann::json;

constexpr double kMaxDuration = 30.0;     // seconds; longer recipes are refused
constexpr double kMaxToneHz = 20000.0;
constexpr double kMaxNoiseHz = 44100.0;   // noise "frequency" is its hold rate
constexpr int kMaxRepeat = 1000;
constexpr double kMinAttack = 0.001;      // keeps note starts click-free
constexpr double kMinRelease = 0.002;     // keeps note ends click-free
constexpr std::size_t kEndFadeFrames = 64;

std::string formatNumber(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The fields of a recipe as read from its JSON.
struct ParsedRecipe {
    double gain = 1.0;
    double duration = 0.0;
    std::vector<SynthVoice> voices;
};

// Reads one recipe, turning every problem into "<source>: <path>: <what>".
class RecipeReader {
public:
    explicit RecipeReader(const std::string& source) : source_(source) {}

    [[noreturn]] void fail(const std::string& path, const std::string& what) const
    {
        throw std::runtime_error(source_ + ": " + (path.empty() ? "" : path + ": ") + what);
    }

    void requireObject(const json& v, const std::string& path) const
    {
        if (!v.is_object()) {
            fail(path, "expected an object");
        }
    }

    // A misspelt optional field would otherwise be ignored and its default used without notice.
    // Callers run requireObject() first, so the keys seen here are field names.
    void allowOnly(const json& obj, const std::string& path,
                   std::initializer_list<const char*> known) const
    {
        for (const auto& item : obj.items()) {
            bool ok = std::any_of(known.begin(), known.end(),
                                  [&](const char* k) { return item.key() == k; });
            if (!ok) {
                fail(join(path, item.key()), "unknown field");
            }
        }
    }

    static std::string join(const std::string& path, const std::string& key)
    {
        return path.empty() ? key : path + "." + key;
    }

    // A number with lo < v <= hi (positive quantities).
    double positive(const json& v, const std::string& path, double hi) const
    {
        // is_number() has to come first: get<double>() on a string throws the JSON library's own
        // error, without the source or field path. The negated comparison makes a NaN fail as
        // well.
        if (!v.is_number() || !(v.get<double>() > 0.0)) {
            fail(path, "expected a positive number");
        }
        return atMost(v.get<double>(), path, hi);
    }

    // A number with 0 <= v <= hi.
    double nonNegative(const json& v, const std::string& path, double hi) const
    {
        if (!v.is_number() || !(v.get<double>() >= 0.0)) {
            fail(path, "expected a number of 0 or more");
        }
        return atMost(v.get<double>(), path, hi);
    }

    double between(const json& v, const std::string& path, double lo, double hi) const
    {
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
            fail(path, "expected a number from " + formatNumber(lo) + " to " + formatNumber(hi));
        }
        return v.get<double>();
    }

    // A frequency in Hz, given as a number or a note name.
    double frequency(const json& v, const std::string& path, double hi) const
    {
        double f = 0.0;
        if (v.is_string()) {
            f = noteFrequency(v.get<std::string>());
            if (f <= 0.0) {
                fail(path, "\"" + v.get<std::string>() + "\" is not a note name such as \"A4\" or \"C#5\"");
            }
        } else if (v.is_number() && v.get<double>() > 0.0) {
            f = v.get<double>();
        } else {
            fail(path, "expected a positive number");
        }
        return atMost(f, path, hi);
    }

    ParsedRecipe read(const json& root) const;

private:
    double atMost(double v, const std::string& path, double hi) const
    {
        if (v > hi) {
            fail(path, "expected at most " + formatNumber(hi));
        }
        return v;
    }

    Waveform readWave(const json& obj, const std::string& path) const;
    Envelope readEnvelope(const json& v, const std::string& path) const;
    Modulation readModulation(const json& v, const std::string& path, double maxDepth) const;
    void readNote(const json& v, const std::string& path, const SynthVoice& voice,
                  std::vector<SynthNote>& out) const;
    SynthVoice readVoice(const json& v, const std::string& path) const;

    // A reference, so the string passed to the constructor must outlive the reader. parse()
    // creates and uses the reader within one expression, which keeps to this.
    const std::string& source_;
};

Waveform RecipeReader::readWave(const json& obj, const std::string& path) const
{
    const std::string at = join(path, "wave");
    // Const operator[] with a missing key is undefined behaviour in nlohmann::json, so contains()
    // is asked before a field is read.
    if (!obj.contains("wave")) {
        fail(at, "missing");
    }
    const json& w = obj["wave"];
    static const std::pair<const char*, Waveform> kWaves[] = {
        {"sine", Waveform::Sine}, {"square", Waveform::Square}, {"triangle", Waveform::Triangle},
        {"saw", Waveform::Saw},   {"noise", Waveform::Noise},
    };
    if (w.is_string()) {
        for (const auto& [name, wave] : kWaves) {
            if (w.get<std::string>() == name) {
                return wave;
            }
        }
    }
    fail(at, "expected one of sine, square, triangle, saw, noise");
}

Envelope RecipeReader::readEnvelope(const json& v, const std::string& path) const
{
    requireObject(v, path);
    allowOnly(v, path, {"attack", "decay", "sustain", "release"});
    // Fields left out keep the defaults of Envelope. An attack or release of 0 is accepted here
    // and raised to its minimum when rendering.
    Envelope e;
    if (v.contains("attack")) e.attack = nonNegative(v["attack"], join(path, "attack"), 10.0);
    if (v.contains("decay")) e.decay = nonNegative(v["decay"], join(path, "decay"), 10.0);
    if (v.contains("sustain")) e.sustain = between(v["sustain"], join(path, "sustain"), 0.0, 1.0);
    if (v.contains("release")) e.release = nonNegative(v["release"], join(path, "release"), 10.0);
    return e;
}

Modulation RecipeReader::readModulation(const json& v, const std::string& path, double maxDepth) const
{
    requireObject(v, path);
    allowOnly(v, path, {"rate", "depth"});
    Modulation m;
    // active() needs both values above 0, so giving just one would silently do nothing. A depth of
    // 0 is accepted and leaves the effect off.
    for (const char* key : {"rate", "depth"}) {
        if (!v.contains(key)) {
            fail(join(path, key), "missing");
        }
    }
    m.rate = positive(v["rate"], join(path, "rate"), 100.0);
    m.depth = between(v["depth"], join(path, "depth"), 0.0, maxDepth);
    return m;
}

// Appends one SynthNote per repeat, so rendering needs no notion of repeats. Copy k starts k *
// every later, is shifted by k * step semitones and has its volume multiplied by fade to the power
// k. With f 440, repeat 3, every 0.25, step 12 and fade 0.5, the copies start 0, 0.25 and 0.5 s
// after t, at 440, 880 and 1760 Hz, with volumes 1, 0.5 and 0.25.
void RecipeReader::readNote(const json& v, const std::string& path, const SynthVoice& voice,
                            std::vector<SynthNote>& out) const
{
    requireObject(v, path);
    allowOnly(v, path, {"t", "len", "f", "to", "v", "repeat", "every", "step", "fade"});
    for (const char* key : {"t", "len", "f"}) {
        if (!v.contains(key)) {
            fail(join(path, key), "missing");
        }
    }
    // Depends on voice.wave, so readVoice() must set the waveform before it reads the notes.
    const double maxHz = voice.wave == Waveform::Noise ? kMaxNoiseHz : kMaxToneHz;
    SynthNote n;
    n.start = nonNegative(v["t"], join(path, "t"), kMaxDuration);
    n.length = positive(v["len"], join(path, "len"), kMaxDuration);
    n.frequency = frequency(v["f"], join(path, "f"), maxHz);
    if (v.contains("to")) n.slideTo = frequency(v["to"], join(path, "to"), maxHz);
    if (v.contains("v")) n.volume = nonNegative(v["v"], join(path, "v"), 4.0);

    int repeat = 1;
    double every = 0.0, step = 0.0, fade = 1.0;
    if (v.contains("repeat")) {
        const json& r = v["repeat"];
        if (!r.is_number_integer() || r.get<int64_t>() < 1 || r.get<int64_t>() > kMaxRepeat) {
            fail(join(path, "repeat"), "expected a whole number from 1 to " + std::to_string(kMaxRepeat));
        }
        repeat = static_cast<int>(r.get<int64_t>());
    }
    if (v.contains("every")) {
        every = positive(v["every"], join(path, "every"), kMaxDuration);
    } else if (repeat > 1) {
        fail(join(path, "every"), "missing (needed with repeat)");
    }
    if (v.contains("step")) step = between(v["step"], join(path, "step"), -48.0, 48.0);
    if (v.contains("fade")) fade = positive(v["fade"], join(path, "fade"), 2.0);

    for (int k = 0; k < repeat; ++k) {
        SynthNote copy = n;
        const double ratio = std::exp2(step * k / 12.0);
        copy.start = n.start + every * k;
        copy.frequency = n.frequency * ratio;
        // A note without a slide has slideTo 0, which stays 0 under any finite ratio, so its
        // copies do not slide either.
        copy.slideTo = n.slideTo * ratio;
        copy.volume = n.volume * std::pow(fade, k);
        // Checked for each copy, as a rising step can leave the range after a valid first note:
        // 440 Hz with step 12 reaches 28160 Hz at k = 6.
        if (copy.frequency > maxHz || copy.slideTo > maxHz) {
            fail(join(path, "step"), "repeats go above " + formatNumber(maxHz) + " Hz");
        }
        // Copy 0 fails only when t + len is too long, so "len" is named; for later copies the
        // repeats are the cause.
        if (copy.start + copy.length > kMaxDuration) {
            fail(join(path, k == 0 ? "len" : "repeat"), "runs past " + formatNumber(kMaxDuration) + " s");
        }
        out.push_back(copy);
    }
}

SynthVoice RecipeReader::readVoice(const json& v, const std::string& path) const
{
    requireObject(v, path);
    allowOnly(v, path, {"wave", "duty", "volume", "pan", "envelope", "vibrato", "tremolo",
                        "lowpass", "highpass", "notes", "comment"});
    SynthVoice voice;
    voice.wave = readWave(v, path);
    if (v.contains("duty")) voice.duty = between(v["duty"], join(path, "duty"), 0.05, 0.95);
    if (v.contains("volume")) voice.volume = nonNegative(v["volume"], join(path, "volume"), 4.0);
    if (v.contains("pan")) voice.pan = between(v["pan"], join(path, "pan"), -1.0, 1.0);
    if (v.contains("envelope")) voice.envelope = readEnvelope(v["envelope"], join(path, "envelope"));
    if (v.contains("vibrato")) voice.vibrato = readModulation(v["vibrato"], join(path, "vibrato"), 24.0);
    // A tremolo depth above 1 would make the level negative at its lowest point.
    if (v.contains("tremolo")) voice.tremolo = readModulation(v["tremolo"], join(path, "tremolo"), 1.0);
    if (v.contains("lowpass")) voice.lowpass = positive(v["lowpass"], join(path, "lowpass"), 22000.0);
    if (v.contains("highpass")) voice.highpass = positive(v["highpass"], join(path, "highpass"), 22000.0);

    const std::string notesPath = join(path, "notes");
    if (!v.contains("notes")) {
        fail(notesPath, "missing");
    }
    const json& notes = v["notes"];
    if (!notes.is_array() || notes.empty()) {
        fail(notesPath, "expected a non-empty list of notes");
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        readNote(notes[i], notesPath + "[" + std::to_string(i) + "]", voice, voice.notes);
    }
    return voice;
}

ParsedRecipe RecipeReader::read(const json& root) const
{
    requireObject(root, "");
    allowOnly(root, "", {"gain", "duration", "voices", "comment"});
    ParsedRecipe p;
    if (root.contains("gain")) p.gain = positive(root["gain"], "gain", 4.0);
    if (!root.contains("voices")) {
        fail("voices", "missing");
    }
    const json& voices = root["voices"];
    if (!voices.is_array() || voices.empty()) {
        fail("voices", "expected a non-empty list of voices");
    }
    double end = 0.0;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        SynthVoice voice = readVoice(voices[i], "voices[" + std::to_string(i) + "]");
        // Uses the same minimum as renderNote(), so the derived duration covers the whole release.
        // A note at 0.5 s with length 0.2 and release 0.05 ends at 0.75 s.
        const double tail = std::max(voice.envelope.release, kMinRelease);
        for (const auto& n : voice.notes) {
            end = std::max(end, n.start + n.length + tail);
        }
        p.voices.push_back(std::move(voice));
    }
    // A given duration wins over the computed end: a shorter one cuts notes off, a longer one
    // leaves silence after them. `end` may then exceed the maximum, since rendering stops at the
    // duration.
    if (root.contains("duration")) {
        p.duration = positive(root["duration"], "duration", kMaxDuration);
    } else if (end > kMaxDuration) {
        fail("voices", "the sound runs longer than " + formatNumber(kMaxDuration) + " s");
    } else {
        p.duration = end;
    }
    return p;
}

// --- rendering -------------------------------------------------------------

// Band-limiting correction for a step in a waveform (removes most aliasing).
double polyBlep(double t, double dt)
{
    // t is the phase since the jump and dt the phase step per sample, so only samples within one
    // step of the jump are changed. With dt 0.01 the result is -1 at t = 0, -0.25 at 0.005, 0 in
    // the middle of the cycle and nearly 1 just before the wrap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Small deterministic generator for noise voices.
class NoiseSource {
public:
    explicit NoiseSource(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL)
    {
        // A zero state would stay zero through the shifts in next(), giving -1 for every sample.
        if (state_ == 0) state_ = 1;
    }
    double next() // in [-1, 1)
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const uint64_t v = state_ * 0x2545F4914F6CDD1DULL;
        return static_cast<double>(v >> 11) / 4503599627370496.0 - 1.0; // 2^52
    }

private:
    uint64_t state_;
};

// Level of the envelope while the note is held, `s` seconds after its start.
double heldLevel(const Envelope& e, double s)
{
    // The level rises linearly to 1, then falls along a squared curve to the sustain level. With
    // attack 0.005, decay 0.05 and sustain 0.7, s = 0.03 is halfway through the decay: x is 0.5
    // and the level 0.7 + 0.3 * 0.25 = 0.775.
    const double a = std::max(e.attack, kMinAttack);
    if (s < a) {
        return s / a;
    }
    s -= a;
    // s is at least 0 here, so a decay of 0 skips this branch and its division.
    if (s < e.decay) {
        const double x = 1.0 - s / e.decay;
        return e.sustain + (1.0 - e.sustain) * x * x;
    }
    return e.sustain;
}

double oscillator(Waveform wave, double phase, double dt, double duty)
{
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    switch (wave) {
    case Waveform::Sine:
        return std::sin(kTwoPi * phase);
    case Waveform::Square: {
        double v = phase < duty ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        // The falling edge is at phase == duty; adding 1 - duty moves it to 0, where polyBlep()
        // expects a jump. The mean removed afterwards is 2 * duty - 1, so a duty of 0.25 swings
        // between 1.5 and -0.5.
        v -= polyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        // Keep the average at zero for uneven duty cycles.
        return v - (2.0 * duty - 1.0);
    }
    case Waveform::Triangle: {
        // The shift by a quarter cycle makes the wave start at 0 and rise like the sine: phase
        // 0.25 gives 1 and 0.75 gives -1.
        const double p = std::fmod(phase + 0.25, 1.0);
        return 1.0 - 4.0 * std::abs(p - 0.5);
    }
    case Waveform::Saw:
        return 2.0 * phase - 1.0 - polyBlep(phase, dt);
    case Waveform::Noise:
        break;
    }
    return 0.0;
}

// Adds one note of `voice` into the mono buffer `out`.
void renderNote(const SynthVoice& voice, const SynthNote& note, uint64_t seed, std::vector<double>& out)
{
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double sr = Pcm::kSampleRate;
    const double release = std::max(voice.envelope.release, kMinRelease);
    const auto first = static_cast<std::size_t>(std::llround(note.start * sr));
    const auto count = static_cast<std::size_t>(std::llround((note.length + release) * sr));
    // The release starts from the level actually reached, so a short note ends without a jump:
    // 0.002 s into a 0.005 s attack, it falls from 0.4.
    const double releaseFrom = heldLevel(voice.envelope, note.length);
    // The logarithm makes the glide even in pitch: from 220 to 880 Hz, the halfway point is 440.
    // RecipeReader accepts only positive frequencies, which keeps the division and the logarithm
    // defined.
    const double slideRatio = note.slideTo > 0.0 ? std::log(note.slideTo / note.frequency) : 0.0;

    NoiseSource noise(seed);
    double held = noise.next();
    double phase = 0.0;
    // Frames past the end of the buffer are dropped, which is how a given duration cuts notes off.
    for (std::size_t k = 0; k < count && first + k < out.size(); ++k) {
        const double s = static_cast<double>(k) / sr;
        double level;
        if (s < note.length) {
            level = heldLevel(voice.envelope, s);
        } else {
            const double x = 1.0 - std::min(1.0, (s - note.length) / release);
            level = releaseFrom * x * x;
        }
        double f = note.frequency;
        if (slideRatio != 0.0) {
            // min() holds the target pitch through the release, when s has passed note.length.
            f *= std::exp(slideRatio * std::min(1.0, s / note.length));
        }
        if (voice.vibrato.active()) {
            f *= std::exp2(voice.vibrato.depth / 12.0 * std::sin(kTwoPi * voice.vibrato.rate * s));
        }
        if (voice.tremolo.active()) {
            // The factor starts at 1 and dips to 1 - depth, so a depth of 0.5 moves the level
            // between full and half.
            level *= 1.0 - voice.tremolo.depth * 0.5 * (1.0 - std::cos(kTwoPi * voice.tremolo.rate * s));
        }
        // Vibrato can lift a noise note above 44100 Hz. Capping the step at one cycle means the
        // single subtraction below is enough to bring phase back under 1.
        const double dt = std::min(f / sr, 1.0);
        double v;
        if (voice.wave == Waveform::Noise) {
            v = held;
        } else {
            v = oscillator(voice.wave, phase, dt, voice.duty);
        }
        phase += dt;
        // Noise draws a new value once per cycle, so the frequency sets how long a value is held:
        // about 10 samples at 4410 Hz.
        if (phase >= 1.0) {
            phase -= 1.0;
            held = noise.next();
        }
        out[first + k] += v * level * note.volume;
    }
}

// Filters the whole buffer of a voice in place, so the filter state carries over from note to
// note. `low` moves toward the input by the fraction a per sample; the lowpass outputs it, and the
// highpass outputs what is left after subtracting it. At 1000 Hz, a is about 0.133. With both
// cutoffs set, the lowpass works on the highpass output.
void onePoleFilters(const SynthVoice& voice, std::vector<double>& buf)
{
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double sr = Pcm::kSampleRate;
    if (voice.highpass > 0.0) {
        const double a = 1.0 - std::exp(-kTwoPi * voice.highpass / sr);
        double low = 0.0;
        for (double& x : buf) {
            low += a * (x - low);
            x -= low;
        }
    }
    if (voice.lowpass > 0.0) {
        const double a = 1.0 - std::exp(-kTwoPi * voice.lowpass / sr);
        double low = 0.0;
        for (double& x : buf) {
            low += a * (x - low);
            x = low;
        }
    }
}

// Soft knee above 0.8 of full scale, never beyond full scale.
int16_t toSample(double x)
{
    constexpr double kKnee = 0.8;
    const double mag = std::abs(x);
    // The tanh curve has slope 1 at the knee, so both parts join smoothly. An input of 1.0 gives
    // over = 1 and a result of 0.8 + 0.2 * tanh(1), about 0.952.
    if (mag > kKnee) {
        const double over = (mag - kKnee) / (1.0 - kKnee);
        x = std::copysign(kKnee + (1.0 - kKnee) * std::tanh(over), x);
    }
    return static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
}

} // namespace

SoundRecipe SoundRecipe::parse(const std::string& text, const std::string& source)
{
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(source + ": not valid JSON (" + e.what() + ")");
    }
    ParsedRecipe p = RecipeReader(source).read(root);
    SoundRecipe r;
    r.gain_ = p.gain;
    r.duration_ = p.duration;
    r.voices_ = std::move(p.voices);
    return r;
}

SoundRecipe SoundRecipe::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

Pcm SoundRecipe::render() const
{
    const auto frames = static_cast<std::size_t>(std::ceil(duration_ * Pcm::kSampleRate));
    std::vector<double> left(frames, 0.0), right(frames, 0.0), mono(frames);
    for (std::size_t vi = 0; vi < voices_.size(); ++vi) {
        const SynthVoice& voice = voices_[vi];
        // The buffer is shared by all voices; without clearing it, the previous voice would be
        // mixed in again.
        std::fill(mono.begin(), mono.end(), 0.0);
        for (std::size_t ni = 0; ni < voice.notes.size(); ++ni) {
            // The seed comes from the note's position, so noise notes differ from each other yet
            // repeat exactly between renders. Inserting a note or voice therefore changes the
            // noise of those after it.
            renderNote(voice, voice.notes[ni], vi * 1000003ULL + ni + 1, mono);
        }
        onePoleFilters(voice, mono);
        // Constant-power pan, unity in the middle.
        const double angle = (voice.pan + 1.0) * std::numbers::pi / 4.0;
        // The angle runs from 0 at pan -1 to a quarter turn at pan 1, and min() caps the nearer
        // side at 1. Before the volumes, pan 0 gives 1 and 1, pan -1 gives 1 and 0, and pan 0.5
        // gives about 0.54 and 1.
        const double gl = std::min(1.0, std::numbers::sqrt2 * std::cos(angle)) * voice.volume * gain_;
        const double gr = std::min(1.0, std::numbers::sqrt2 * std::sin(angle)) * voice.volume * gain_;
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] += mono[i] * gl;
            right[i] += mono[i] * gr;
        }
    }
    // A given duration may cut a note short: fade the last moment out.
    const std::size_t fade = std::min(frames, kEndFadeFrames);
    // k counts back from the end, so the last frame becomes 0 and the 64th from the end is scaled
    // by 63/64. Shorter sounds fade over their whole length.
    for (std::size_t k = 0; k < fade; ++k) {
        const double g = static_cast<double>(k) / static_cast<double>(fade);
        left[frames - 1 - k] *= g;
        right[frames - 1 - k] *= g;
    }
    Pcm pcm;
    pcm.samples.resize(frames * Pcm::kChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        pcm.samples[2 * i] = toSample(left[i]);
        pcm.samples[2 * i + 1] = toSample(right[i]);
    }
    return pcm;
}

double noteFrequency(const std::string& name)
{
    // Counted from C, because the octave number changes there and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return 0.0;
    }
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t pos = 1;
    // An accidental may leave the octave: "Cb4" becomes -1 + 60 = 59, the same as "B3".
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    if (pos >= name.size()) {
        return 0.0;
    }
    bool negative = false;
    if (name[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Exactly one digit must remain. The length is compared first, so "C-" is refused without
    // reading past its end.
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') {
        return 0.0;
    }
    const int octave = (negative ? -1 : 1) * (name[pos] - '0');
    // MIDI numbers put A4 at 69: "A4" gives 12 * 5 + 9 = 69 and so 440 Hz, while "C4" gives 60,
    // about 261.63 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

} // namespace platform
