#pragma once
// A game on the headless backend with a stand-in machine to open, scripted ad
// networks and, on request, a loopback score service: the common ground of the
// reward, ad manager and score service tests.
#include "shell/Main.hpp"
#include "machines/catalogue.hpp"
#include "tools/scenario/loopback_server.hpp"
#include "tools/scenario/standin_machine.hpp"

#include "ads/adManager.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace rewardtest {

class RewardFixture : public testing::Test {
protected:
    static constexpr int kSplashFrames = 211; // the 3.5 s cover and one more frame

    void SetUp() override
    {
        options.assetDir = QUENMARA_ASSET_DIR;
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("quenmara-reward-test-" + std::to_string(::getpid()) + "-" +
                           testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(options.dataDir);
    }
    void TearDown() override
    {
        game.reset();
        hp.reset();
        server.reset();
        std::filesystem::remove_all(options.dataDir);
    }
    // Seeds the profile before the start (a profile with a score is not fresh).
    void seed(const std::string& key, platform::StoreValue v)
    {
        platform::Log quiet;
        quiet.setEcho(false);
        platform::FileStore store(options.dataDir, "myScoresObject", quiet);
        store.set(key, v);
        store.flush();
    }
    void useLoopbackService()
    {
        server = std::make_unique<scenario::LoopbackScoreServer>();
        ASSERT_TRUE(server->start());
        settings.scoreService = server->base();
        options.loopbackHttp = true;
    }
    void startGame()
    {
        hp = std::make_unique<platform::HeadlessPlatform>(options);
        hp->log().setEcho(false);
        hp->log().setCapture(true);
        game = std::make_shared<shell::Main>(hp->runtime(), settings);
        machines::registerMachines(*game);
        game->registerMachine("game13", &scenario::standinMachine::create);
        game->registerMachine("game2", &scenario::standinMachine::createWithCover);
        hp->runtime().stage().addChild(game);
    }
    void frames(int n) { hp->frames(n); }
    // Opens a stand-in machine from the lobby and lets its cover end.
    scenario::standinMachine& openMachine(const std::string& name = "game13")
    {
        game->openMachine(name);
        frames(kSplashFrames);
        auto* m = dynamic_cast<scenario::standinMachine*>(game->currentMachine().get());
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void backToLobby()
    {
        auto m = game->currentMachine();
        ASSERT_TRUE(m);
        hp->random().push(0.9); // no rate prompt
        game->openLobby(m.get(), false);
        frames(kSplashFrames);
    }
    // A real tap on the object's centre, which must reach it; then one frame.
    void tap(platform::DisplayObject* o)
    {
        ASSERT_NE(o, nullptr);
        auto centre = o->stageBounds().centre();
        bool reaches = false;
        for (auto* t = hp->runtime().stage().hitTest(centre); t != nullptr; t = t->parent()) reaches |= t == o;
        ASSERT_TRUE(reaches) << o->pathName() << " is covered or deaf";
        hp->runtime().postTap(centre);
        frames(1);
    }
    void tap(const std::string& path) { tap(game->findChild(path)); }
    double profileNumber(const std::string& key) const { return game->playerProfile.get(key).asNumber(); }
    bool logged(const std::string& text) const { return hp->log().contains(text); }
    int toasts() const
    {
        int n = 0;
        for (auto& c : game->children()) n += c->libraryName() == "noVideoToast" ? 1 : 0;
        return n;
    }

    platform::HeadlessPlatform::Options options;
    shell::GameSettings settings;
    std::unique_ptr<scenario::LoopbackScoreServer> server;
    std::unique_ptr<platform::HeadlessPlatform> hp;
    std::shared_ptr<shell::Main> game;
};

} // namespace rewardtest
