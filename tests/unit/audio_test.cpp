// Sound recipes, the sound library and the timing-only audio backend.
#include "platform/audio/sound_library.hpp"
#include "platform/audio/synth.hpp"
#include "platform/event_queue.hpp"
#include "platform/headless/headless_audio.hpp"
#include "platform/log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string assetsDir()
{
    const char* dir = std::getenv("QUENMARA_ASSETS");
    // An empty variable counts as unset. The fallback is relative, so it finds the sounds just
    // when the tests run from the directory that holds `assets`.
    return dir && *dir ? dir : "assets";
}

// A single-voice recipe around one note, for tests that only vary a note.
std::string oneNote(const std::string& note, const std::string& voiceExtra = "")
{
    // Both arguments are pasted in as raw JSON. `voiceExtra` lands right after the wave, so it
    // must bring its own leading comma: `,"pan":2` gives `{"wave":"sine","pan":2,"notes":[...]}`.
    // `note` may hold several notes joined by commas.
    return R"({"voices":[{"wave":"sine")" + voiceExtra + R"(,"notes":[)" + note + "]}]}";
}

// Turns the thrown message into a value that can be compared. An exception of another type passes
// through and fails the test, and a recipe that is accepted returns a text without the expected
// file prefix, so it fails as well.
std::string parseError(const std::string& text, const std::string& source = "sounds/bad.json")
{
    try {
        SoundRecipe::parse(text, source);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

int peakOf(const Pcm& pcm)
{
    int peak = 0;
    // Covers both channels, since the samples are interleaved. The magnitude is taken as an int
    // because 32768, that of the lowest 16-bit sample, does not fit in 16 bits.
    for (int16_t s : pcm.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// Sign changes of one channel over a frame range: twice the frequency per second.
int crossings(const Pcm& pcm, std::size_t from, std::size_t to)
{
    int n = 0;
    // Reads the left channel, at the even indices, and compares each frame with the one before it,
    // hence the start at `from + 1`. Zero counts as positive, so touching zero from above adds
    // nothing. `to` may be at most the number of frames.
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((pcm.samples[2 * (i - 1)] < 0) != (pcm.samples[2 * i] < 0)) {
            ++n;
        }
    }
    return n;
}

// A scratch directory removed at the end of the test.
class ScratchDir {
public:
    ScratchDir()
    {
        // There is a current test only while one is running, so a ScratchDir has to be made inside
        // a test body. The test's name and the process id together keep parallel runs out of each
        // other's directory.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("quenmara_audio_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // loader opens it.
    void write(const std::string& file, const std::string& text) const { std::ofstream(path_ / file) << text; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// ---------------------------------------------------------------- validation

struct BadRecipe {
    // Also becomes the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* what;
    std::string text;
    std::string expected; // must appear in the message
};

// googletest finds this by the argument's namespace, so it has to stay beside `BadRecipe`. Without
// it, a failure would print the struct's raw bytes.
void PrintTo(const BadRecipe& r, std::ostream* os) { *os << r.what << ": \"" << r.expected << "\""; }

class RecipeValidation : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(RecipeValidation, NamesFileAndField)
{
    const std::string message = parseError(GetParam().text);
    // `rfind` with position 0 can match at the start alone, so this checks that the message begins
    // with the file's name. The second check accepts the expected text anywhere in the message.
    EXPECT_EQ(message.rfind("sounds/bad.json: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

// A valid note, so that a case built on it fails for the one fault it adds.
const std::string kNote = R"({"t":0,"len":0.1,"f":440})";

// Indices in the expected paths count from 0, so the bad third note is `notes[2]`. StepsPastTheTop
// starts at 10000 Hz and climbs 12 semitones, a doubling, per repeat: 10000, 20000, 40000, the
// last beyond the limit that already rejects 30000. TooLong ends at 29.5 + 1 = 30.5 s. TypoInNote
// and TopLevelTypo have a second fault each, a missing `f` and an empty voice list, and still
// expect the unknown field to be the one reported.
INSTANTIATE_TEST_SUITE_P(
    BadRecipes, RecipeValidation,
    ::testing::Values(
        BadRecipe{"NegativeFrequency",
                  oneNote(kNote + "," + kNote + R"(,{"t":0,"len":0.1,"f":-3})"),
                  "voices[0].notes[2].f: expected a positive number"},
        BadRecipe{"FrequencyAsBool", oneNote(R"({"t":0,"len":0.1,"f":true})"), "voices[0].notes[0].f: expected a positive number"},
        BadRecipe{"NotANoteName", oneNote(R"({"t":0,"len":0.1,"f":"H4"})"), "voices[0].notes[0].f: \"H4\""},
        BadRecipe{"SlideTargetBad", oneNote(R"({"t":0,"len":0.1,"f":440,"to":0})"), "voices[0].notes[0].to"},
        BadRecipe{"FrequencyTooHigh", oneNote(R"({"t":0,"len":0.1,"f":30000})"), "voices[0].notes[0].f: expected at most"},
        BadRecipe{"MissingFrequency", oneNote(R"({"t":0,"len":0.1})"), "voices[0].notes[0].f: missing"},
        BadRecipe{"ZeroLength", oneNote(R"({"t":0,"len":0,"f":440})"), "voices[0].notes[0].len"},
        BadRecipe{"NegativeStart", oneNote(R"({"t":-1,"len":0.1,"f":440})"), "voices[0].notes[0].t"},
        BadRecipe{"TypoInNote", oneNote(R"({"t":0,"len":0.1,"frq":440})"), "voices[0].notes[0].frq: unknown field"},
        BadRecipe{"RepeatWithoutEvery", oneNote(R"({"t":0,"len":0.1,"f":440,"repeat":3})"), "voices[0].notes[0].every"},
        BadRecipe{"FractionalRepeat", oneNote(R"({"t":0,"len":0.1,"f":440,"repeat":2.5,"every":0.2})"),
                  "voices[0].notes[0].repeat"},
        BadRecipe{"StepsPastTheTop", oneNote(R"({"t":0,"len":0.1,"f":10000,"repeat":3,"every":0.2,"step":12})"),
                  "voices[0].notes[0].step"},
        BadRecipe{"NoteVolumeNegative", oneNote(R"({"t":0,"len":0.1,"f":440,"v":-0.5})"), "voices[0].notes[0].v"},
        BadRecipe{"UnknownWave", R"({"voices":[{"wave":"organ","notes":[{"t":0,"len":0.1,"f":440}]}]})", "voices[0].wave"},
        BadRecipe{"MissingWave", R"({"voices":[{"notes":[{"t":0,"len":0.1,"f":440}]}]})", "voices[0].wave: missing"},
        BadRecipe{"PanOutOfRange", oneNote(kNote, R"(,"pan":2)"), "voices[0].pan"},
        BadRecipe{"DutyOutOfRange", oneNote(kNote, R"(,"duty":1)"), "voices[0].duty"},
        BadRecipe{"SustainAboveOne", oneNote(kNote, R"(,"envelope":{"sustain":1.5})"), "voices[0].envelope.sustain"},
        BadRecipe{"EnvelopeTypo", oneNote(kNote, R"(,"envelope":{"atack":0.1})"), "voices[0].envelope.atack: unknown field"},
        BadRecipe{"VibratoWithoutDepth", oneNote(kNote, R"(,"vibrato":{"rate":5})"), "voices[0].vibrato.depth"},
        BadRecipe{"TremoloTooDeep", oneNote(kNote, R"(,"tremolo":{"rate":5,"depth":2})"), "voices[0].tremolo.depth"},
        BadRecipe{"LowpassZero", oneNote(kNote, R"(,"lowpass":0)"), "voices[0].lowpass"},
        BadRecipe{"SecondVoiceBad",
                  R"({"voices":[{"wave":"sine","notes":[{"t":0,"len":0.1,"f":440}]},
                                {"wave":"saw","notes":[{"t":0,"len":"long","f":440}]}]})",
                  "voices[1].notes[0].len"},
        BadRecipe{"NotesNotAList", R"({"voices":[{"wave":"sine","notes":{}}]})", "voices[0].notes"},
        BadRecipe{"NoNotes", R"({"voices":[{"wave":"sine","notes":[]}]})", "voices[0].notes"},
        BadRecipe{"NoteNotAnObject", R"({"voices":[{"wave":"sine","notes":[440]}]})", "voices[0].notes[0]: expected an object"},
        BadRecipe{"MissingVoices", R"({"gain":1})", "voices: missing"},
        BadRecipe{"EmptyVoices", R"({"voices":[]})", "voices: expected a non-empty list"},
        BadRecipe{"GainAsText", R"({"gain":"loud","voices":[{"wave":"sine","notes":[{"t":0,"len":0.1,"f":440}]}]})", "gain"},
        BadRecipe{"ZeroDuration", R"({"duration":0,"voices":[{"wave":"sine","notes":[{"t":0,"len":0.1,"f":440}]}]})",
                  "duration"},
        BadRecipe{"TooLong", oneNote(R"({"t":29.5,"len":1,"f":440})"), "voices[0].notes[0].len: runs past 30 s"},
        BadRecipe{"TopLevelTypo", R"({"gian":1,"voices":[]})", "gian: unknown field"},
        BadRecipe{"NotAnObject", R"([1,2])", "expected an object"},
        BadRecipe{"NotJson", R"({"voices": [)", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RecipeFile, LoadErrorsNameTheFileAsGiven)
{
    ScratchDir dir;
    dir.write("winSound9.json", oneNote(R"({"t":0,"len":0.1,"f":-1})"));
    const std::string path = (dir.path() / "winSound9.json").string();
    try {
        SoundRecipe::load(path);
        FAIL() << "bad recipe loaded";
    } catch (const std::runtime_error& e) {
        // Compares the whole message, so the path must appear exactly as it was passed in,
        // directory included.
        EXPECT_EQ(std::string(e.what()), path + ": voices[0].notes[0].f: expected a positive number");
    }
    // A file that can't be opened raises the same type as a bad recipe, so callers need a single
    // handler.
    EXPECT_THROW(SoundRecipe::load((dir.path() / "missing.json").string()), std::runtime_error);
}

TEST(NoteNames, FrequenciesAndRejects)
{
    // Names follow equal temperament from A4 = 440 Hz. C4 is nine semitones lower: 440 * 2^(-9/12)
    // = 261.626. Octave numbers change at C, so B-1 is the semitone just below C0.
    EXPECT_DOUBLE_EQ(noteFrequency("A4"), 440.0);
    EXPECT_NEAR(noteFrequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(noteFrequency("C#5"), 554.365, 1e-3);
    EXPECT_NEAR(noteFrequency("Eb3"), 155.563, 1e-3);
    EXPECT_NEAR(noteFrequency("B-1"), 15.434, 1e-3);
    // A bad name gives 0, not an exception, so the caller has to check for it. The list pins the
    // accepted form: a capital letter from A to G, at most one accidental, a one-digit octave that
    // may be negative, and nothing after it.
    for (const char* bad : {"", "A", "H4", "a4", "A10", "A#", "C##4", "E4x"}) {
        EXPECT_EQ(noteFrequency(bad), 0.0) << bad;
    }
}

// ---------------------------------------------------------------- duration and repeats

TEST(RecipeDuration, DerivedFromTheLastRelease)
{
    struct Case {
        std::string text;
        double seconds;
    };
    // In the first case the saw voice ends at 0.6 plus its 2 ms tail, 0.602, so the sine voice's
    // 0.85 decides. In the repeat case the last start of 0.4 plus 0.1 of note and 0.05 of release
    // makes 0.55.
    const Case cases[] = {
        // 0.5 + 0.25 + release 0.1; the earlier, longer-lasting note in another voice does not win
        {R"({"voices":[{"wave":"sine","envelope":{"release":0.1},"notes":[{"t":0.5,"len":0.25,"f":440}]},
                       {"wave":"saw","envelope":{"release":0.0},"notes":[{"t":0,"len":0.6,"f":440}]}]})",
         0.85},
        // a release of 0 still gets its 2 ms tail
        {oneNote(R"({"t":0,"len":1,"f":440})", R"(,"envelope":{"release":0})"), 1.002},
        // the third repeat starts at 0.4
        {oneNote(R"({"t":0,"len":0.1,"f":440,"repeat":3,"every":0.2})", R"(,"envelope":{"release":0.05})"), 0.55},
        // a given duration wins, shorter or longer
        {R"({"duration":0.3,"voices":[{"wave":"sine","notes":[{"t":0,"len":1,"f":440}]}]})", 0.3},
        {R"({"duration":2,"voices":[{"wave":"sine","notes":[{"t":0,"len":0.1,"f":440}]}]})", 2.0},
    };
    for (const auto& c : cases) {
        const SoundRecipe r = SoundRecipe::parse(c.text, "t.json");
        EXPECT_NEAR(r.duration(), c.seconds, 1e-9) << c.text;
        // A part of a frame is rounded up so that the end is not cut off: 1.002 s at 44100 frames
        // a second is 44188.2, which renders as 44189 frames.
        EXPECT_EQ(r.render().frames(), static_cast<std::size_t>(std::ceil(c.seconds * Pcm::kSampleRate)));
    }
}

TEST(RecipeRepeats, StepAndFadeApplyPerRepeat)
{
    const SoundRecipe r = SoundRecipe::parse(
        oneNote(R"({"t":0.1,"len":0.05,"f":"A4","to":"A5","v":0.8,"repeat":3,"every":0.2,"step":12,"fade":0.5})"), "t.json");
    // Parsing unrolls a repeated note into separate notes, so the renderer gets plain notes with
    // their own start, pitch and volume.
    const auto& notes = r.voices().at(0).notes;
    ASSERT_EQ(notes.size(), 3u);
    // Index 2 is the third play, two repeats on: start 0.1 + 2 * 0.2 = 0.5, pitch 440 * 2 * 2 =
    // 1760, and volume 0.8 * 0.5 * 0.5 = 0.2. The slide target climbs with the pitch, from 880 to
    // 3520, so the slide keeps its interval.
    EXPECT_NEAR(notes[2].start, 0.5, 1e-12);
    EXPECT_NEAR(notes[2].frequency, 1760.0, 1e-9);
    EXPECT_NEAR(notes[2].slideTo, 3520.0, 1e-9);
    EXPECT_NEAR(notes[2].volume, 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(notes[0].frequency, 440.0);
}

// ---------------------------------------------------------------- rendering

const char* kEveryWave = R"({"gain":0.8,"voices":[
    {"wave":"sine","notes":[{"t":0,"len":0.2,"f":"C5","to":"C6"}],"vibrato":{"rate":6,"depth":0.5}},
    {"wave":"square","duty":0.3,"lowpass":3000,"notes":[{"t":0.05,"len":0.1,"f":"E5"}]},
    {"wave":"triangle","pan":-0.5,"tremolo":{"rate":8,"depth":0.5},"notes":[{"t":0.1,"len":0.1,"f":"G5"}]},
    {"wave":"saw","pan":0.5,"notes":[{"t":0.1,"len":0.1,"f":"C4"}]},
    {"wave":"noise","highpass":500,"notes":[{"t":0,"len":0.3,"f":8000,"to":2000}]}]})";

TEST(RecipeRender, DeterministicAndAudible)
{
    const SoundRecipe r = SoundRecipe::parse(kEveryWave, "t.json");
    const Pcm a = r.render();
    // Parses the text afresh instead of rendering `r` twice. The noise voice must therefore give
    // the same samples from a new recipe too, not just from a repeated render.
    const Pcm b = SoundRecipe::parse(kEveryWave, "t.json").render();
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_GT(peakOf(a), 3000);
    // Starts and ends at rest, so back-to-back plays do not click.
    EXPECT_EQ(a.samples.front(), 0);
    EXPECT_EQ(a.samples.back(), 0);
}

TEST(RecipeRender, OverloadIsLimitedNotWrapped)
{
    // 441 Hz is exactly 100 samples per cycle; gain and volume far past full scale.
    const Pcm pcm = SoundRecipe::parse(
        R"({"gain":4,"voices":[{"wave":"sine","volume":4,"notes":[{"t":0,"len":0.5,"f":441}]}]})", "t.json").render();
    // The lower bound is -32767 and not -32768, which keeps the range symmetric around zero.
    for (int16_t s : pcm.samples) {
        ASSERT_GE(s, -32767);
    }
    // Crests keep their sign (a wrapped sample would flip it) and sit near full scale.
    for (std::size_t cycle = 10; cycle < 200; ++cycle) {
        EXPECT_GT(pcm.samples[2 * (cycle * 100 + 25)], 30000) << cycle;
        EXPECT_LT(pcm.samples[2 * (cycle * 100 + 75)], -30000) << cycle;
    }
}

TEST(RecipeRender, SlideRaisesThePitch)
{
    const Pcm pcm = SoundRecipe::parse(oneNote(R"({"t":0,"len":1,"f":220,"to":880})"), "t.json").render();
    // A tenth of a second is 4410 frames. The last window ends at frame 44100, where the note
    // itself ends, so the release tail is not counted.
    const std::size_t tenth = Pcm::kSampleRate / 10;
    const int early = crossings(pcm, 0, tenth);
    const int late = crossings(pcm, 9 * tenth, 10 * tenth);
    // The pitch rises fourfold over the whole slide, but each window averages a tenth of it, which
    // brings the ratio somewhat under 4. A factor of 3 leaves room for that and still fails if the
    // pitch does not move enough.
    EXPECT_GT(late, 3 * early);
}

TEST(RecipeRender, PanSilencesTheFarSide)
{
    const Pcm pcm = SoundRecipe::parse(oneNote(kNote, R"(,"pan":-1)"), "t.json").render();
    int right = 0, left = 0;
    // Left samples are at even indices and right ones at odd. The right side has to be exactly 0,
    // not merely quiet, when the pan is fully left.
    for (std::size_t i = 0; i < pcm.frames(); ++i) {
        left = std::max(left, std::abs(static_cast<int>(pcm.samples[2 * i])));
        right = std::max(right, std::abs(static_cast<int>(pcm.samples[2 * i + 1])));
    }
    EXPECT_GT(left, 10000);
    EXPECT_EQ(right, 0);
}

// ---------------------------------------------------------------- authored sounds

TEST(AuthoredSounds, EveryGameSoundLoadsRendersAndHasItsLength)
{
    struct Expect {
        const char* name;
        // Both ends are inclusive. A sound may be retuned within its range without touching this
        // table, but a length outside it fails.
        double lo, hi; // seconds
    };
    const Expect expected[] = {
        {"winSound1", 1.0, 1.5},       {"winSound2", 1.0, 1.5},       {"winSound3", 1.5, 2.0},
        {"winStop1", 0.5, 1.0},        {"winStop2", 0.5, 1.0},        {"winStop3", 0.5, 1.0},
        {"reelStopSound", 0.1, 0.2},   {"thirdReelSound1", 3.3, 3.7}, {"thirdReelSound2", 3.3, 3.7},
        {"spinSound4", 1.5, 1.7},      {"spinSound5", 1.5, 1.7},      {"spinSoundV1", 1.5, 1.7},
        {"spinSoundV2", 1.5, 1.7},     {"spinSoundV3", 1.5, 1.7},     {"spinSoundCrazy", 1.5, 1.7},
        {"bigWinStop", 0.3, 0.5},      {"crazySound", 3.1, 3.5},      {"crazyPayout", 1.3, 1.7},
    };
    // Loads every recipe in the directory, so a broken one fails this test even if its name is not
    // in the table.
    const SoundLibrary library = SoundLibrary::fromDirectory(fs::path(assetsDir()) / "sounds");
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        // Stops the test at a missing sound, because `pcm` below throws for a name the library
        // does not know.
        ASSERT_TRUE(library.has(e.name));
        EXPECT_GE(library.duration(e.name), e.lo);
        EXPECT_LE(library.duration(e.name), e.hi);
        const Pcm& pcm = library.pcm(e.name);
        // Audible but with headroom: the soft limiter should not be what shapes them.
        EXPECT_GT(peakOf(pcm), 3000);
        EXPECT_LT(peakOf(pcm), 29000);
        // The last sample is at rest, so a sound that is cut to its length or followed by another
        // does not end in a click.
        EXPECT_EQ(pcm.samples.back(), 0);
    }
}

// ---------------------------------------------------------------- library

TEST(SoundLibraryDir, NamesAreFileStemsAndOtherFilesAreIgnored)
{
    ScratchDir dir;
    dir.write("zap.json", oneNote(kNote));
    dir.write("beep.json", oneNote(R"({"t":0,"len":0.5,"f":880})"));
    dir.write("README.md", "not a sound");
    const SoundLibrary library = SoundLibrary::fromDirectory(dir.path());
    // `zap` was written first but comes second: the names are sorted and do not follow the order
    // of the files.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"beep", "zap"}));
    EXPECT_FALSE(library.has("README"));
    // The note lasts 0.5 s, and a voice without an envelope still gets a release of 0.05 s.
    EXPECT_NEAR(library.duration("beep"), 0.55, 1e-9);
    // An unknown name gives a length of 0 and a null recipe, but asking for its samples throws, so
    // check `has` before calling `pcm`.
    EXPECT_EQ(library.duration("nothing"), 0.0);
    EXPECT_EQ(library.recipe("nothing"), nullptr);
    ASSERT_NE(library.recipe("zap"), nullptr);
    // Rendered once and kept.
    EXPECT_EQ(&library.pcm("zap"), &library.pcm("zap"));
    EXPECT_THROW(library.pcm("nothing"), std::out_of_range);
}

TEST(SoundLibraryDir, BadRecipeOrMissingDirectoryStopsLoading)
{
    ScratchDir dir;
    // A good recipe sits beside the bad one to show that loading is all or nothing: the bad file
    // is not skipped to leave a smaller library.
    dir.write("good.json", oneNote(kNote));
    dir.write("bad.json", oneNote(R"({"t":0,"len":0.1,"f":"X9"})"));
    try {
        SoundLibrary::fromDirectory(dir.path());
        FAIL() << "bad recipe loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind((dir.path() / "bad.json").string() + ": voices[0].notes[0].f", 0), 0u)
            << e.what();
    }
    // A missing directory is an error too, not an empty library.
    EXPECT_THROW(SoundLibrary::fromDirectory(dir.path() / "nope"), std::runtime_error);
}

// ---------------------------------------------------------------- headless audio

class HeadlessAudioTest : public ::testing::Test {
protected:
    HeadlessAudioTest()
    {
        log.setEcho(false);
        // Captured lines are what `log.contains` searches, so the check for the unknown sound's
        // debug line depends on this.
        log.setCapture(true);
        addSound("short", 0.1);
        addSound("medium", 0.25);
        addSound("long", 1.0);
    }

    void addSound(const std::string& name, double seconds)
    {
        // A given duration overrides the length worked out from the notes, so each sound lasts
        // exactly `seconds` although its note is 0.05 s long. The tests can then count on ends at
        // 100, 250 and 1000 ms.
        library.add(name, SoundRecipe::parse(R"({"duration":)" + std::to_string(seconds) +
                                                 R"(,"voices":[{"wave":"sine","notes":[{"t":0,"len":0.05,"f":440}]}]})",
                                             name + ".json"));
    }

    // Plays `name` and appends `label` to `done` when it completes.
    std::shared_ptr<SoundChannel> playTracked(const std::string& name, const std::string& label)
    {
        auto ch = audio.play(name);
        // `play` returns null for a sound it does not have, and there is then nothing to attach a
        // callback to.
        if (ch) {
            ch->onComplete([this, label] { done.push_back(label); });
        }
        return ch;
    }

    // One frame of the game: `poll` moves the clock and posts the ends that were reached, and
    // `drain` runs their callbacks. `nowMs` is the time on the clock, not the time passed since
    // the last step.
    void step(double nowMs)
    {
        audio.poll(nowMs, queue);
        queue.drain();
    }

    // `audio` is built from `library` and `log`, so those two must be declared above it; they are
    // then made before it and destroyed after it.
    SoundLibrary library;
    Log log;
    EventQueue queue;
    HeadlessAudio audio{library, log};
    std::vector<std::string> done;
};

TEST_F(HeadlessAudioTest, CompletesAtItsEndOnlyThroughTheQueue)
{
    // A play starts at the time of the latest poll, so this one runs from 1000 to 1100. It is
    // still playing at 1099 and ends at exactly 1100.
    step(1000);
    auto ch = playTracked("short", "short");
    ASSERT_TRUE(ch);
    EXPECT_TRUE(ch->playing());
    step(1099);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(ch->playing());

    audio.poll(1100, queue);
    EXPECT_TRUE(done.empty()) << "completion ran inside poll";
    EXPECT_FALSE(queue.empty());
    queue.drain();
    EXPECT_EQ(done, std::vector<std::string>{"short"});
    EXPECT_FALSE(ch->playing());

    // A much later poll must not post the same end again.
    step(5000);
    EXPECT_EQ(done.size(), 1u) << "completed twice";
}

TEST_F(HeadlessAudioTest, SeveralEndsInOnePollArriveInEndOrder)
{
    // The clock has not been polled yet, so all four start at 0 and end at 1000, 100, 250 and 100.
    // The step to 120 completes the two short ones, whose equal ends keep the order of play. The
    // step to 2000 passes both remaining ends at once, and medium comes before long although long
    // was started first.
    playTracked("long", "long");
    playTracked("short", "short-1");
    playTracked("medium", "medium");
    playTracked("short", "short-2");
    step(120);
    EXPECT_EQ(done, (std::vector<std::string>{"short-1", "short-2"}));
    step(2000);
    EXPECT_EQ(done, (std::vector<std::string>{"short-1", "short-2", "medium", "long"}));
    EXPECT_EQ(audio.activeCount(), 0u);
}

TEST_F(HeadlessAudioTest, StoppedPlaysNeverComplete)
{
    auto stoppedEarly = playTracked("short", "early");
    auto stoppedLate = playTracked("short", "late");
    auto kept = playTracked("short", "kept");
    stoppedEarly->stop();
    EXPECT_FALSE(stoppedEarly->playing());
    step(50);
    // Its end has been reached and posted, but it is stopped before the queue runs.
    audio.poll(100, queue);
    // The callback is already queued at this point, so a stop has to be honoured when the queue
    // runs as well as when the end is looked for.
    stoppedLate->stop();
    queue.drain();
    EXPECT_EQ(done, std::vector<std::string>{"kept"});
    kept->stop(); // after completion: harmless
    step(1000);
    EXPECT_EQ(done, std::vector<std::string>{"kept"});
}

TEST_F(HeadlessAudioTest, DroppedHandleStillCompletes)
{
    // The returned handle is dropped at once. The audio keeps the play going by itself, so callers
    // need a handle just to stop a sound or to ask about it.
    playTracked("short", "fire-and-forget");
    step(100);
    EXPECT_EQ(done, std::vector<std::string>{"fire-and-forget"});
}

TEST_F(HeadlessAudioTest, UnknownSoundIsNullWithADebugLine)
{
    EXPECT_EQ(audio.play("winSound99"), nullptr);
    EXPECT_TRUE(log.contains("winSound99"));
    // A play that never started is left out of the record as well, so counts there stand for
    // sounds that really ran.
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(audio.hasSound("winSound99"));
    EXPECT_EQ(audio.duration("winSound99"), 0.0);
}

TEST_F(HeadlessAudioTest, RecordsPlaysAndVolume)
{
    step(40);
    audio.play("short");
    step(75);
    audio.play("long");
    ASSERT_EQ(audio.plays().total(), 2u);
    EXPECT_EQ(audio.plays()[0].name, "short");
    // The recorded time is that of the latest poll, not of a wall clock, which makes it exact and
    // repeatable.
    EXPECT_EQ(audio.plays()[0].atMs, 40.0);
    EXPECT_EQ(audio.plays()[1].name, "long");
    EXPECT_EQ(audio.plays()[1].atMs, 75.0);
    EXPECT_TRUE(audio.hasSound("long"));
    EXPECT_DOUBLE_EQ(audio.duration("medium"), 0.25);

    // Volume is clamped to the range 0 to 1: -1 becomes 0 and 3 becomes 1. NaN becomes 0, which
    // needs care because every ordered comparison with it is false.
    for (auto [set, got] : {std::pair{0.4, 0.4}, {-1.0, 0.0}, {3.0, 1.0}, {NAN, 0.0}}) {
        audio.setGlobalVolume(set);
        EXPECT_EQ(audio.globalVolume(), got) << set;
    }
}

// A game left running plays sounds for hours: the record keeps the counts
// and the latest plays in order, and no more than its capacity of them.
TEST_F(HeadlessAudioTest, ALongPlayKeepsTheCountsAndTheLatestPlays)
{
    // Three times the capacity fills the record and pushes old plays out repeatedly; the extra 5
    // keeps the total from being just a multiple of the capacity.
    const size_t many = 3 * platform::HeadlessAudio::kKeptPlays + 5;
    for (size_t i = 0; i < many; ++i) {
        step(double(i));
        audio.play(i % 3 == 0 ? "short" : "long");
    }
    const auto& plays = audio.plays();
    EXPECT_EQ(plays.total(), many);
    // Plays 0, 3, 6 and so on are short, which is a third of them rounded up. With 5 plays, 0 and
    // 3 are short, and (5 + 2) / 3 = 2.
    EXPECT_EQ(audio.playCount("short"), int((many + 2) / 3));
    EXPECT_EQ(audio.playCount("long"), int(many - (many + 2) / 3));
    EXPECT_EQ(audio.playCount("medium"), 0);
    ASSERT_EQ(plays.oldest(), many - platform::HeadlessAudio::kKeptPlays);
    // A play's position is its number since the start, and it does not shift when older ones are
    // dropped. The loop checks that iterating and indexing by that number agree, and since play i
    // was made at i ms, the number also gives its time.
    size_t place = plays.oldest();
    for (const auto& p : plays) {
        EXPECT_EQ(p.name, place % 3 == 0 ? "short" : "long") << place;
        EXPECT_EQ(p.atMs, double(place)) << place;
        EXPECT_EQ(plays[place].atMs, double(place)) << place;
        ++place;
    }
    EXPECT_EQ(place, many);
    EXPECT_EQ(plays.back().atMs, double(many - 1));
}

TEST_F(HeadlessAudioTest, SilentSoundsStillRunAndComplete)
{
    // Completion follows the clock, not what can be heard. Game steps that wait for a sound to end
    // would hang if a muted sound never completed.
    audio.setGlobalVolume(0.0);
    playTracked("medium", "medium");
    step(249);
    EXPECT_TRUE(done.empty());
    step(250);
    EXPECT_EQ(done, std::vector<std::string>{"medium"});
}

} // namespace
