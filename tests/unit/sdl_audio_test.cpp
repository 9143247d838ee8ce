// The SDL_mixer backend, on SDL's dummy audio driver (no sound card needed) and
// on its timing-only fallback. With the dummy driver the mixer consumes sound in
// real time, so those tests wait for completions by polling in small sleeps.
#include "platform/audio/sound_library.hpp"
#include "platform/desktop/sdl_audio.hpp"
#include "platform/event_queue.hpp"
#include "platform/log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the previous value back.
class AudioDriverSetting {
public:
    explicit AudioDriverSetting(const char* driver)
    {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            previous_ = old;
            hadPrevious_ = true;
        }
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverSetting()
    {
        if (hadPrevious_) {
            ::setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

SoundRecipe blip(double seconds)
{
    return SoundRecipe::parse(R"({"duration":)" + std::to_string(seconds) +
                                  R"(,"voices":[{"wave":"triangle","notes":[{"t":0,"len":0.02,"f":880}]}]})",
                              "blip.json");
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.setEcho(false);
        log.setCapture(true);
        library.add("blip", blip(0.03));
        library.add("long", blip(0.4));
    }

    // Plays `name`; `label` is appended to `done` when it completes.
    std::shared_ptr<SoundChannel> playTracked(Audio& audio, const std::string& name, const std::string& label)
    {
        auto ch = audio.play(name);
        if (ch) {
            ch->onComplete([this, label] { done.push_back(label); });
        }
        return ch;
    }

    // Polls with a fake clock advancing 10 ms per round (and sleeps 10 ms so a
    // real mixer moves on too) until `until` holds; at most a few seconds.
    bool run(Audio& audio, const std::function<bool()>& until)
    {
        for (int round = 0; round < 500; ++round) {
            nowMs += 10.0;
            audio.poll(nowMs, queue);
            queue.drain();
            if (until()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Keeps polling for `rounds` more rounds, to let any stray completion show up.
    void settle(Audio& audio, int rounds)
    {
        int left = rounds;
        run(audio, [&] { return --left <= 0; });
    }

    bool has(const std::string& label) const
    {
        return std::find(done.begin(), done.end(), label) != done.end();
    }

    SoundLibrary library;
    Log log;
    EventQueue queue;
    std::vector<std::string> done;
    double nowMs = 0.0;
};

// Runs on the dummy driver; if that is missing on this machine the same checks
// run on the fallback, which must behave the same.
class SdlAudioDummyDevice : public SdlAudioTest {
protected:
    AudioDriverSetting driver{"dummy"};
};

TEST_F(SdlAudioDummyDevice, PlaysCompleteOnceThroughTheQueue)
{
    SdlAudio audio(library, log);
    std::printf("sound device: %s\n", audio.hasDevice() ? "dummy" : "none");
    if (!audio.hasDevice()) {
        std::printf("dummy audio driver unavailable, checking the fallback: %s\n",
                    log.lines().empty() ? "" : log.lines().front().c_str());
    }
    auto ch = playTracked(audio, "blip", "blip");
    ASSERT_TRUE(ch);
    EXPECT_TRUE(ch->playing());
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(run(audio, [&] { return !done.empty(); }));
    EXPECT_FALSE(ch->playing());
    // Nothing more arrives for it.
    playTracked(audio, "blip", "later");
    ASSERT_TRUE(run(audio, [&] { return has("later"); }));
    EXPECT_EQ(done, (std::vector<std::string>{"blip", "later"}));
}

TEST_F(SdlAudioDummyDevice, CompletionIsPostedNotRunInsidePoll)
{
    SdlAudio audio(library, log);
    playTracked(audio, "blip", "blip");
    bool posted = false;
    for (int round = 0; round < 500 && !posted; ++round) {
        nowMs += 10.0;
        audio.poll(nowMs, queue);
        ASSERT_TRUE(done.empty()) << "completion ran inside poll";
        posted = !queue.empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(posted);
    queue.drain();
    EXPECT_EQ(done, std::vector<std::string>{"blip"});
}

TEST_F(SdlAudioDummyDevice, StoppedPlayNeverCompletes)
{
    SdlAudio audio(library, log);
    auto stopped = playTracked(audio, "long", "stopped");
    auto finishedFirst = playTracked(audio, "blip", "blip");
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    // Its channel is reused right away: the stopped play's finish must not
    // complete the new one (a 30 ms sound cannot have ended yet).
    playTracked(audio, "blip", "reuse");
    audio.poll(nowMs, queue);
    queue.drain();
    EXPECT_TRUE(done.empty());
    // A later, longer play finishing shows the stopped one had all the time it needed.
    playTracked(audio, "long", "witness");
    ASSERT_TRUE(run(audio, [&] { return has("witness"); }));
    EXPECT_FALSE(has("stopped"));
    EXPECT_TRUE(has("blip"));
    EXPECT_TRUE(has("reuse"));
    stopped->stop(); // again: harmless
    finishedFirst->stop();
}

TEST_F(SdlAudioDummyDevice, OverlappingPlaysBeyondTheFirstChannelsAllComplete)
{
    SdlAudio audio(library, log);
    const int plays = 40; // more than the channels allocated up front
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < plays; ++i) {
        channels.push_back(playTracked(audio, "long", std::string("p").append(std::to_string(i))));
        ASSERT_TRUE(channels.back());
    }
    ASSERT_TRUE(run(audio, [&] { return done.size() >= static_cast<std::size_t>(plays); }));
    settle(audio, 20);
    EXPECT_EQ(done.size(), static_cast<std::size_t>(plays));
}

TEST_F(SdlAudioDummyDevice, UnknownSoundVolumeAndShutdown)
{
    auto audio = std::make_unique<SdlAudio>(library, log);
    EXPECT_EQ(audio->play("noSuchSound"), nullptr);
    EXPECT_TRUE(log.contains("noSuchSound"));
    EXPECT_TRUE(audio->hasSound("long"));
    EXPECT_NEAR(audio->duration("long"), 0.4, 1e-9);
    audio->setGlobalVolume(0.25);
    EXPECT_EQ(audio->globalVolume(), 0.25);
    audio->setGlobalVolume(7.0);
    EXPECT_EQ(audio->globalVolume(), 1.0);

    // A channel that outlives its audio can still be stopped.
    auto ch = audio->play("long");
    ASSERT_TRUE(ch);
    audio.reset();
    ch->stop();
    // And the mixer can be opened again afterwards.
    SdlAudio again(library, log);
    playTracked(again, "blip", "again");
    EXPECT_TRUE(run(again, [&] { return has("again"); }));
}

TEST_F(SdlAudioDummyDevice, SecondAudioRunsTimingOnly)
{
    SdlAudio first(library, log);
    SdlAudio second(library, log);
    EXPECT_FALSE(second.hasDevice());
    playTracked(second, "blip", "second");
    EXPECT_TRUE(run(second, [&] { return has("second"); }));
}

// No usable driver at all: timing-only, exactly like the headless audio.
class SdlAudioNoDevice : public SdlAudioTest {
protected:
    AudioDriverSetting driver{"quenmara-no-such-driver"};
};

TEST_F(SdlAudioNoDevice, FallsBackToTimingWithOneDebugLine)
{
    testing::internal::CaptureStderr();
    SdlAudio audio(library, log);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(audio.hasDevice());
    EXPECT_EQ(log.lines().size(), 1u);
    // Said once, plainly, on standard error.
    EXPECT_TRUE(said.starts_with("quenmara: warning: no sound device, the game runs without sound")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    audio.poll(1000, queue);
    auto ch = playTracked(audio, "long", "long");
    auto stopped = playTracked(audio, "blip", "stopped");
    playTracked(audio, "blip", "blip");
    stopped->stop();
    audio.poll(1029, queue);
    queue.drain();
    EXPECT_TRUE(done.empty());
    audio.poll(1030, queue);
    EXPECT_TRUE(done.empty()) << "completion ran inside poll";
    queue.drain();
    EXPECT_EQ(done, std::vector<std::string>{"blip"});
    audio.poll(1400, queue);
    queue.drain();
    EXPECT_EQ(done, (std::vector<std::string>{"blip", "long"}));
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(audio.play("noSuchSound"), nullptr);
    EXPECT_TRUE(log.contains("noSuchSound"));
}

// ALSA without a sound card writes a screen of its own complaints while SDL
// probes it; the player sees only the game's one line.
class SdlAudioAlsaWithoutCard : public SdlAudioTest {
protected:
    AudioDriverSetting driver{"alsa"};
};

TEST_F(SdlAudioAlsaWithoutCard, SaysOnceThatSoundIsOffAndNothingElse)
{
    testing::internal::CaptureStderr();
    auto audio = std::make_unique<SdlAudio>(library, log);
    const std::string said = testing::internal::GetCapturedStderr();
    if (audio->hasDevice()) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_TRUE(said.starts_with("quenmara: warning: no sound device")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace
