// The scenario driver's seeded random play (`monkey SEED ACTIONS`): the lobby
// and then every machine the game can open, as the machine catalogue lists
// them at run time, each given ACTIONS random inputs (taps on what takes taps
// and on bare points, the back key and others, focus changes, ad-network
// reports, dialogs answered "no", frames passing). Credits must never go
// negative; at the end, back in the lobby with every count finished, the
// stored score must equal the shown credits.
#include "tools/scenario/scenario.hpp"

#include "machines/catalogue.hpp"
#include "shell/Main.hpp"
#include "shell/lobby.hpp"

#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/store.hpp"

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

namespace scenario {

namespace {
using platform::DisplayObject;

bool shown(const DisplayObject& o)
{
    if (!o.onStage()) return false;
    for (const DisplayObject* p = &o; p != nullptr; p = p->parent()) {
        if (!p->visible()) return false;
    }
    return true;
}

// Every object on the stage a tap could reach: it takes taps and its centre
// lies on the screen.
void tappables(const DisplayObject& o, std::vector<platform::Point>& out)
{
    if (!o.visible()) return;
    if (o.takesTaps() && o.hasListeners(platform::EventType::Tap) && shown(o)) {
        const auto c = o.stageBounds().centre();
        if (c.x >= 0 && c.y >= 0 && c.x < platform::Runtime::kDesignWidth && c.y < platform::Runtime::kDesignHeight) {
            out.push_back(c);
        }
    }
    if (auto* box = dynamic_cast<const platform::Container*>(&o)) {
        for (const auto& k : box->children()) tappables(*k, out);
    }
}

// "1,234,567" -> 1234567; false for anything else.
bool creditsOf(const std::string& text, int64_t& out)
{
    std::string digits;
    for (char c : text) {
        if (c == ',') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    if (digits.empty() || digits.size() > 18) return false;
    out = std::stoll(digits);
    return true;
}
} // namespace

bool Runner::monkey(uint64_t seed, int actions, std::string& error)
{
    std::mt19937_64 rng(seed);
    auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; };
    auto pick = [&rng](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    auto& rt = platform_->runtime();
    auto& admob = platform_->admob();
    auto& vungle = platform_->vungle();
    std::ostringstream trail; // the last actions, for a failure's report

    auto creditsSane = [&](const std::string& where) {
        const auto stored = game_->playerProfile.get("score");
        if (game_->balanceMoney < 0 || (stored.isNumber() && stored.asNumber() < 0) || game_->machineCreditsInFlight < 0) {
            std::ostringstream s;
            s << "credits went negative " << where << ": balance " << game_->balanceMoney << ", stored "
              << stored.asNumber() << ", in flight " << game_->machineCreditsInFlight;
            error = s.str();
            return false;
        }
        return true;
    };

    auto act = [&](const std::string& machine) {
        const double r = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
        auto* spin = game_->currentMachine() ? game_->currentMachine()->findChild("spin_btn") : nullptr;
        if (platform_->dialog().isOpen()) {
            platform_->dialog().answer(false); // "YES" would end the run
        } else if (r < 0.2 && spin && shown(*spin)) {
            rt.postTap(spin->stageBounds().centre()); // play on
        } else if (r < 0.55) {
            std::vector<platform::Point> targets;
            tappables(rt.stage(), targets);
            if (!targets.empty()) rt.postTap(targets[pick(targets.size())]);
        } else if (r < 0.70) {
            std::uniform_real_distribution<double> x(0.0, platform::Runtime::kDesignWidth - 1e-6);
            std::uniform_real_distribution<double> y(0.0, platform::Runtime::kDesignHeight - 1e-6);
            rt.postTap({x(rng), y(rng)});
        } else if (r < 0.72) {
            platform::KeyEvent e;
            // The back key leaves a machine; in the lobby it opens the exit dialog.
            const bool back = chance(0.5);
            e.key = back ? platform::Key::Back : platform::Key::Other;
            e.code = back ? 27 : 65;
            rt.postKey(e);
        } else if (r < 0.74) {
            rt.postActivation(chance(0.5));
        } else if (r < 0.84) {
            if (vungle.videoPlaying() || admob.videoPlaying()) {
                const bool complete = chance(0.6);
                if (vungle.videoPlaying()) {
                    if (complete) vungle.videoWatchedToEnd();
                    vungle.closeVideo();
                } else {
                    if (complete) admob.videoWatchedToEnd();
                    admob.closeVideo();
                }
            } else if (admob.interstitialShown()) {
                admob.dismissInterstitial();
            } else if (chance(0.2)) {
                // A stray or late report.
                switch (pick(4)) {
                case 0: vungle.raiseFinished(chance(0.5)); break;
                case 1: admob.raise(platform::AdMobEvent::Rewarded); break;
                case 2: admob.raise(platform::AdMobEvent::RewardedClosed); break;
                default: admob.raise(platform::AdMobEvent::InterstitialDismissed); break;
                }
            } else if (chance(0.1)) {
                const bool on = chance(0.7);
                vungle.setFill(on);
                admob.setVideoFill(chance(0.7));
            }
        }
        const int frames = chance(0.1) ? 60 + static_cast<int>(pick(240)) : 1 + static_cast<int>(pick(20));
        platform_->frames(frames);
        // Left by the back key or the lobby button: the machine is opened again.
        if (!machine.empty() && !game_->currentMachine() && !game_->loadingPageScreen) {
            game_->openMachine(machine);
        }
    };

    auto toLobby = [&] {
        for (int i = 0; i < 10 && game_->currentMachine(); ++i) {
            if (game_->settingsOn) game_->removeSettings();
            if (game_->leaderBoardOn) game_->removeLeaderBoard();
            game_->openLobby(game_->currentMachine().get(), true);
            platform_->frames(1);
        }
    };

    // The lobby first, then each machine the catalogue lists and the game can open.
    std::vector<std::string> visits{""};
    for (const auto& name : machines::machineNames()) {
        if (game_->hasMachine(name)) visits.push_back(name);
    }
    for (const auto& machine : visits) {
        toLobby();
        platform_->frames(220); // the splash cover
        if (!machine.empty()) {
            game_->openMachine(machine);
            platform_->frames(1);
            if (!game_->currentMachine()) {
                error = "cannot open " + machine;
                return false;
            }
        }
        for (int i = 0; i < actions; ++i) {
            act(machine);
            if (!creditsSane(machine.empty() ? "in the lobby" : "on " + machine)) return false;
        }
        ++monkeyVisits_;
    }

    // Every video and interstitial ends, every count finishes (off screen too).
    for (int i = 0; i < 5; ++i) {
        if (vungle.videoPlaying()) vungle.closeVideo();
        if (admob.videoPlaying()) admob.closeVideo();
        if (admob.interstitialShown()) admob.dismissInterstitial();
        if (platform_->dialog().isOpen()) platform_->dialog().answer(false);
        platform_->frames(60);
    }
    toLobby();
    game_->removeLobbySettingsPage();
    game_->closeLeadPopUp();
    platform_->frames(60 * 60);
    if (game_->currentMachine() || !game_->lobbyPage) {
        error = "the run did not end in the lobby";
        return false;
    }
    if (!creditsSane("at the end")) return false;
    // Every machine left has finished what it ran off screen: none may linger.
    if (game_->machinesAlive() != 0) {
        error = std::to_string(game_->machinesAlive()) + " machine screens are still alive at the end";
        return false;
    }
    // The lobby's credits text is rebuilt from the profile at each return; the
    // last one shows what the game holds.
    platform::Log quiet;
    quiet.setEcho(false);
    platform::FileStore disk(options_.dataDir, "myScoresObject", quiet);
    const auto stored = disk.get("score");
    auto* shownText = game_->lobbyPage->find<platform::TextField>("totalCredits");
    int64_t onScreen = -1;
    if (!shownText || !creditsOf(shownText->text(), onScreen)) {
        error = "the lobby shows no credits";
        return false;
    }
    if (!stored.isNumber() || stored.asNumber() != static_cast<double>(onScreen) || game_->balanceMoney != onScreen ||
        game_->machineCreditsInFlight != 0) {
        std::ostringstream s;
        s.precision(17);
        s << "the stored score " << stored.asNumber() << " is not the shown " << shownText->text() << " (balance "
          << game_->balanceMoney << ", in flight " << game_->machineCreditsInFlight << ")";
        error = s.str();
        return false;
    }
    *options_.out << "random play: " << visits.size() << " screens, " << game_->totalSpins << " spins, credits "
                  << shownText->text() << "\n";
    return true;
}

} // namespace scenario
