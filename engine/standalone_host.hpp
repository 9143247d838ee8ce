#pragma once
// A host for running machines without the shell: the statistics tool and the
// engine's tests. It keeps the shared fields itself, the profile in memory, and
// records the shell operations the machine calls (in `calls`, one line each).
#include "engine/machine_host.hpp"

#include "platform/store.hpp"

#include <map>
#include <string>
#include <vector>

namespace engine {

// A key-value store in memory; `flushes` counts the flushes.
class MemoryStore final : public platform::KeyValueStore {
public:
    platform::StoreValue get(const std::string& key) const override;
    void set(const std::string& key, platform::StoreValue value) override { values_[key] = std::move(value); }
    void remove(const std::string& key) override { values_.erase(key); }
    bool flush() override
    {
        ++flushes;
        return true;
    }
    std::vector<std::string> keys() const override;
    int flushes = 0;

private:
    std::map<std::string, platform::StoreValue> values_;
};

class standaloneHost final : public machineHost {
public:
    int64_t balance = 0;
    int64_t inFlight = 0;
    int64_t spins = 0;
    bool high = false;
    bool doubleTimer = false;
    bool recordCalls = true;
    bool videoAvailable = true; // false: every video request finds no video
    MemoryStore profile;
    std::vector<std::string> calls;

    int64_t& balanceMoney() override { return balance; }
    int64_t& creditsInFlight() override { return inFlight; }
    int64_t& totalSpins() override { return spins; }
    bool highMode() const override { return high; }
    bool doubleTimerActive() const override { return doubleTimer; }
    platform::KeyValueStore& playerProfile() override { return profile; }

    void displayIncentivizedAd(int64_t beforeView, int64_t afterView, shell::machineSurface*) override
    {
        note("displayIncentivizedAd " + std::to_string(beforeView) + " " + std::to_string(afterView));
    }
    bool rewardedVideoPending() const override { return videoAvailable; }
    void creditsPaidOffScreen() override { note("creditsPaidOffScreen"); }
    void openSettingsPage(shell::machineSurface*) override { note("openSettingsPage"); }
    void openLobby(shell::machineSurface*, bool fromSettings) override
    {
        note(fromSettings ? "openLobby fromSettings" : "openLobby");
    }
    void showLeaderBoard() override { note("showLeaderBoard"); }
    void setTimeLeftForBonus() override { note("setTimeLeftForBonus"); }
    void remove2xTimer() override { note("remove2xTimer"); }
    void test1() override { note("test1"); }
    void hideBanner() override { note("hideBanner"); }
    void unHideBanner() override { note("unHideBanner"); }
    void loadInterAds() override { note("loadInterAds"); }
    void showInterAds() override { note("showInterAds"); }
    void adForMini(bool resultClosed) override { note(resultClosed ? "adForMini true" : "adForMini false"); }

private:
    void note(std::string line)
    {
        if (recordCalls) calls.push_back(std::move(line));
    }
};

} // namespace engine
