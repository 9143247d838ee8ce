// Every machine's exact return to player at each bet the statistics tool
// reports, as `quenmara-stats` prints it (the figures of tools/README.md): a
// changed pay value, strip map or reel rule that moves a machine's long-run
// return fails here, whatever the pay-table tests list.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct ExactReturn {
    const char* machine;
    int bet;
    double percent; // the exact return to player, in per cent of the bets
};

void PrintTo(const ExactReturn& c, std::ostream* os) { *os << c.machine << " at bet " << c.bet; }

// What the command writes (standard error included), and its exit status.
std::string output(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    status = ::pclose(pipe);
    return out;
}

class ExactReturns : public ::testing::TestWithParam<ExactReturn> {};

TEST_P(ExactReturns, AsTheStatisticsToolPrintsThem)
{
    const ExactReturn& c = GetParam();
    // One seeded spin is enough: the exact figures do not depend on the spins played.
    int status = 0;
    const std::string out = output(std::string(QUENMARA_STATS_TOOL) + " --machine " + c.machine + " --bet " +
                                       std::to_string(c.bet) + " --spins 1 --assets " + QUENMARA_ASSET_DIR,
                                   status);
    ASSERT_EQ(status, 0) << out;
    // The number that follows `label` in the tool's report, from `from` on
    // (empty: none).
    auto after = [&out](const std::string& label, size_t from = 0) {
        const size_t at = out.find(label, from);
        if (at == std::string::npos) return std::string();
        const size_t start = out.find_first_not_of(' ', at + label.size());
        const size_t end = start == std::string::npos ? start : out.find_first_not_of("0123456789.", start);
        return start == std::string::npos ? std::string() : out.substr(start, end - start);
    };
    const std::string bet = after("at bet ");
    ASSERT_FALSE(bet.empty()) << out;
    EXPECT_EQ(std::stoi(bet), c.bet) << out;
    const size_t exact = out.find("exact:");
    ASSERT_NE(exact, std::string::npos) << out;
    const std::string percent = after("return to player", exact);
    ASSERT_FALSE(percent.empty()) << out;
    EXPECT_NEAR(std::stod(percent), c.percent, 1e-4) << out;
}

// game5's return leaves its progressive jackpot out; game19's counts the crazy
// re-spins; the coin machines' top prizes are flat at the higher bets.
INSTANTIATE_TEST_SUITE_P(EveryMachine, ExactReturns,
                         ::testing::Values(ExactReturn{"game1", 50, 572.4124}, ExactReturn{"game22", 50, 125.0070},
                                           ExactReturn{"game3", 50, 8106.8113}, ExactReturn{"game20", 50, 322.6153},
                                           ExactReturn{"game5", 50, 76.5172}, ExactReturn{"game19", 50, 142.6335},
                                           ExactReturn{"game9", 50, 769.9561}, ExactReturn{"game10", 1, 264.6622},
                                           ExactReturn{"game10", 2, 264.6622}, ExactReturn{"game10", 3, 270.1819},
                                           ExactReturn{"game11", 50, 84.4134}, ExactReturn{"game13", 1, 415.2621},
                                           ExactReturn{"game13", 2, 415.2621}, ExactReturn{"game13", 3, 419.4255},
                                           ExactReturn{"game6", 1, 2142.6364}, ExactReturn{"game6", 2, 2142.6364},
                                           ExactReturn{"game6", 3, 2333.6941}, ExactReturn{"game7", 1, 1188.1850},
                                           ExactReturn{"game7", 2, 1299.4079}, ExactReturn{"game7", 3, 1521.8538},
                                           ExactReturn{"game17", 1, 401.3368}, ExactReturn{"game17", 2, 401.3368},
                                           ExactReturn{"game17", 3, 407.7053}, ExactReturn{"game2", 1, 484.5248},
                                           ExactReturn{"game2", 2, 484.5248}, ExactReturn{"game2", 3, 503.6306},
                                           ExactReturn{"game16", 50, 171.4225}, ExactReturn{"game8", 50, 152.6889},
                                           ExactReturn{"game14", 50, 3475.6214}, ExactReturn{"game15", 50, 193.5600},
                                           ExactReturn{"game21", 50, 1641.9227}, ExactReturn{"game4", 50, 1329.6291}),
                         [](const auto& info) {
                             return std::string(info.param.machine) + "_bet" + std::to_string(info.param.bet);
                         });

} // namespace
