// The score service against a real HTTP server on 127.0.0.1: the rank query
// at lobby builds and its pop-up, the score submission and the leaderboard
// page, and every way a request can fail.
#include "reward_fixture.hpp"

#include "shell/score_service.hpp"

#include "platform/net/curl_http.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using platform::StoreValue;
using rewardtest::RewardFixture;

// Adds the steps of the score service to the reward fixture. Requests travel in real time while
// the game moves in frames, so a test first waits for the replies and then runs frames to let the
// game act on them.
class ScoreServiceTest : public RewardFixture {
protected:
    // The service and the profile come before startGame, because the first lobby build of the run
    // already decides from them whether to ask for a rank.
    void startWithScore(double score, double level = 12)
    {
        useLoopbackService();
        seed("score", StoreValue::number(score));
        seed("levelNumber", StoreValue::number(level));
        startGame();
    }
    // Lets the replies on their way arrive (real time), then delivers them.
    void awaitReplies()
    {
        // A failed assertion here leaves only this helper; the calling test goes on and its own
        // checks run as well.
        ASSERT_TRUE(hp->settleHttp(5000));
        frames(1);
    }
    // The pop-up can exist before the player sees it, so its presence alone does not count as
    // shown.
    bool rankShown() const { return game->leaderPopUp && game->leaderPopUp->onStage() && game->leaderPopUp->visible(); }
    std::string rankText() const
    {
        // With no pop-up or no text field the answer is empty, so a comparison fails cleanly
        // instead of following a null pointer.
        auto* t = game->leaderPopUp ? game->leaderPopUp->find<platform::TextField>("rankNumber") : nullptr;
        return t ? t->text() : "";
    }
    // Coming back from a machine builds the lobby again, which is the moment a rank may be asked
    // for.
    void lobbyAgain()
    {
        openMachine();
        backToLobby();
    }
    std::string deviceId() const { return options.deviceId; }
};

TEST_F(ScoreServiceTest, TheThreeRequests)
{
    // The rank reply is awaited before the leaderboard opens, which fixes the order: the GET is
    // first and the POST second. The test's web view only records the address, so the page itself
    // adds no request until the client below fetches it.
    startWithScore(20000, 12);
    awaitReplies();
    game->showLeaderBoard();
    awaitReplies();

    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/get/vorlix/currentrank/20000/");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/post/vorlix/score/");
    const auto& f = requests[1].fields;
    EXPECT_EQ(f.size(), 4u);
    EXPECT_EQ(f.at("status"), "postScore");
    EXPECT_EQ(f.at("deviceID"), deviceId());
    EXPECT_EQ(f.at("score"), "20000");
    // The text is compared character by character, including the blank, and then parsed to show
    // that it is valid JSON too.
    EXPECT_EQ(f.at("userData"), "{\"levelNumber\": 12}");
    EXPECT_EQ(nlohmann::json::parse(f.at("userData")), (nlohmann::json{{"levelNumber", 12}}));

    // The page: exactly this address, over its view port, kept on the service.
    auto& web = hp->webView();
    ASSERT_TRUE(web.isOpen());
    const std::string page = server->base() + "/get/vorlix/webviewleaderboard/alltime/20000/" + deviceId();
    EXPECT_EQ(web.currentUrl(), page);
    EXPECT_EQ(web.opened().back().allowedOrigin, server->base());
    auto vp = web.currentViewPort();
    EXPECT_EQ(vp.x, 40);
    EXPECT_EQ(vp.y, 70);
    EXPECT_EQ(vp.w, 400);
    EXPECT_EQ(vp.h, 640);
    // Fetched as a web view would, it reaches the service's page.
    platform::CurlHttpClient client({}, nullptr);
    platform::HttpReply got;
    platform::HttpRequest get;
    get.url = page;
    ASSERT_TRUE(client.send(get, [&got](const platform::HttpReply& r) { got = r; }));
    // The reply handler writes into got by reference, so got has to live until the queue is
    // drained. The loop gives up after 5000 polls of at least a millisecond each rather than hang
    // on a lost reply.
    platform::EventQueue queue;
    for (int i = 0; i < 5000 && client.inFlight() > 0; ++i) {
        client.poll(queue);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    queue.drain();
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(server->requests().back().path, "/get/vorlix/webviewleaderboard/alltime/20000/" + deviceId());
}

TEST_F(ScoreServiceTest, TheRankPopUpWaitsForTheSplashCover)
{
    // The reply comes in while the splash still covers the lobby. The pop-up is built and filled
    // at once but stays hidden until the splash frames have passed.
    startWithScore(20000);
    awaitReplies();
    ASSERT_TRUE(game->leaderPopUp);
    EXPECT_TRUE(game->leaderPopped);
    EXPECT_FALSE(rankShown());
    EXPECT_EQ(rankText(), "7");
    frames(kSplashFrames);
    EXPECT_TRUE(rankShown());
    // Its OK closes it; a second tap is harmless and no query follows.
    auto* ok = game->leaderPopUp->findChild("okBtn");
    tap(ok);
    EXPECT_FALSE(game->leaderPopUp->onStage());
    lobbyAgain();
    awaitReplies();
    EXPECT_EQ(server->requestCount(), 1u);
}

// Replies that are no rank: nothing shows and the next lobby build asks again.
TEST_F(ScoreServiceTest, FailedRankQueriesChangeNothing)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        int delayMs;
    };
    // The first two bodies would be valid ranks, so only the status can reject them. The others
    // arrive with status 200 and fail by their content, except the last, which fails by time.
    const Case cases[] = {
        {"server error", 500, "7", 0},
        {"not found", 404, "7", 0},
        {"garbage", 200, "<html>rank", 0},
        {"a JSON array", 200, "[1, 2]", 0},
        {"null", 200, "null", 0},
        {"a long text", 200, std::string("\"").append(40, 'x').append("\""), 0},
        {"a huge body", 200, std::string(4000, '1'), 0},
        {"a negative rank", 200, "-5", 0},
        {"rank 0", 200, "0", 0},
        {"a fraction", 200, "3.75", 0},
        {"thirty digits", 200, std::string(30, '9'), 0},
        {"thirty digits as text", 200, std::string("\"").append(30, '9').append("\""), 0},
        {"words", 200, "\"12th\"", 0},
        {"a float beyond a whole number", 200, "1e300", 0},
        {"too slow", 200, "7", 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new fixture. The framework has already called SetUp once and will call
        // TearDown at the end, so undoing first and setting up again keeps the calls paired.
        TearDown();
        SetUp();
        // The limit of 400 ms lies below the 1200 ms of the slow case, which therefore times out,
        // while the undelayed replies have ample time.
        options.httpTimeoutMs = 400;
        useLoopbackService();
        server->setRankReply(c.status, c.body, std::chrono::milliseconds(c.delayMs));
        seed("score", StoreValue::number(20000));
        startGame();
        awaitReplies();
        EXPECT_FALSE(game->leaderPopped);
        EXPECT_FALSE(game->leaderPopUp);
        // The mark for a query on its way must be cleared on failure too. Left set, it would hold
        // back the query that the next lobby build is expected to send.
        EXPECT_FALSE(game->rankQueryInFlight);
        frames(kSplashFrames);
        // A rank sent as JSON text is accepted like a number and is shown without its quotes.
        server->setRankReply(200, "\"31\"");
        lobbyAgain();
        awaitReplies();
        frames(kSplashFrames);
        EXPECT_TRUE(rankShown());
        EXPECT_EQ(rankText(), "31");
    }
}

TEST_F(ScoreServiceTest, AtMostOneRankQueryOnItsWay)
{
    // The reply is held back for 300 ms while two more lobby builds go by. If each build asked for
    // itself, the server would count three requests instead of one.
    useLoopbackService();
    server->setRankReply(200, "12", std::chrono::milliseconds(300));
    seed("score", StoreValue::number(20000));
    startGame();
    frames(kSplashFrames);
    lobbyAgain(); // a second build while the first query waits
    lobbyAgain();
    awaitReplies();
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(rankText(), "12");
}

TEST_F(ScoreServiceTest, AFreshProfileAsksNothingInItsFirstRun)
{
    // Nothing is seeded, so the run starts from a fresh profile. Even its second lobby build must
    // stay silent: the rule holds for the whole run, not just for the first build.
    useLoopbackService();
    startGame();
    frames(kSplashFrames);
    lobbyAgain();
    awaitReplies();
    EXPECT_EQ(server->requestCount(), 0u);
    // The next run asks at its first lobby build.
    game.reset();
    // The game goes before hp, whose HTTP, web view and ads it uses. The server and the stored
    // profile stay, so the second start finds a profile that is no longer fresh.
    hp.reset();
    startGame();
    awaitReplies();
    EXPECT_EQ(server->requestCount(), 1u);
}

// A score the game cannot hold reads as a fresh profile: 15,000 credits, which
// is what the service is then told.
TEST_F(ScoreServiceTest, AnOddScoreIsReadAsAFreshProfile)
{
    // A fraction, a number far too large and a negative fraction are each refused outright, with
    // no rounding or clamping: 1500.5 does not become 1500.
    for (double score : {1500.5, 1e300, -0.25}) {
        SCOPED_TRACE(score);
        TearDown();
        SetUp();
        startWithScore(score);
        frames(1);
        EXPECT_EQ(profileNumber("score"), 15000);
        game->showLeaderBoard();
        awaitReplies();
        auto requests = server->requests();
        ASSERT_EQ(requests.size(), 1u); // a fresh profile's run asks no rank
        EXPECT_EQ(requests[0].fields.at("score"), "15000");
    }
}

TEST_F(ScoreServiceTest, TheLeaderboardPageOpensOnceAndItsClosingsAlternate)
{
    startWithScore(20000);
    awaitReplies();
    frames(kSplashFrames);
    game->closeLeadPopUp();
    // Ads may already have been loaded or shown by now, so the checks compare against these counts
    // and not against zero.
    const int loads = hp->admob().callCount("loadInterstitial");
    const int shows = hp->admob().callCount("showInterstitial");
    tap("lobby.lobbyLeaderBoard");
    ASSERT_TRUE(game->leaderBoardOn);
    ASSERT_TRUE(game->leaderClose);
    EXPECT_DOUBLE_EQ(game->leaderClose->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(game->closeButtonMc->x(), 240);
    EXPECT_DOUBLE_EQ(game->closeButtonMc->y(), 40);
    // Had this call gone through, it would have submitted the score again as well, and the request
    // count at the end would be 4 instead of 3.
    game->showLeaderBoard(); // a second open changes nothing
    EXPECT_EQ(hp->webView().opened().size(), 1u);

    tap(game->closeButtonMc.get());
    EXPECT_FALSE(game->leaderBoardOn);
    EXPECT_FALSE(hp->webView().isOpen());
    EXPECT_EQ(hp->admob().callCount("loadInterstitial"), loads + 1);
    // The first close loads an interstitial and the second shows one. A repeated close must not
    // count as a turn, or the next real close would load again instead of showing.
    game->removeLeaderBoard(); // closing twice is harmless
    EXPECT_EQ(hp->admob().callCount("loadInterstitial"), loads + 1);
    EXPECT_EQ(hp->admob().callCount("showInterstitial"), shows);

    tap("lobby.lobbyLeaderBoard");
    tap(game->leaderClose.get()); // the backdrop closes it too
    EXPECT_EQ(hp->admob().callCount("showInterstitial"), shows + 1);
    awaitReplies();
    EXPECT_EQ(server->requestCount(), 3u); // the rank query and two submissions
}

TEST_F(ScoreServiceTest, AMachinesLobbyButtonFirstClosesThePage)
{
    startWithScore(20000);
    awaitReplies();
    frames(kSplashFrames);
    game->closeLeadPopUp();
    auto& m = openMachine();
    tap(m.findChild("leaderBoardBtn"));
    ASSERT_TRUE(hp->webView().isOpen());
    // With the page open, the request to leave is spent on closing the page, and the machine stays
    // the current one.
    game->openLobby(&m, false);
    EXPECT_FALSE(hp->webView().isOpen());
    EXPECT_EQ(game->currentMachine().get(), &m);
}

// --- the requests' parts --------------------------------------------------------

TEST(ScoreServiceParts, AddressesAreEncodedPartByPart)
{
    // The trailing slash is cut because the address builders start their own part with one;
    // keeping it would give a double slash.
    const std::string base = shell::serviceBase("https://scores.example/");
    EXPECT_EQ(base, "https://scores.example");
    EXPECT_EQ(shell::rankQueryUrl(base, 15000), "https://scores.example/get/vorlix/currentrank/15000/");
    EXPECT_EQ(shell::rankQueryUrl(base, -5), "https://scores.example/get/vorlix/currentrank/-5/");
    // The device id must stay one part of the path. Unencoded, its slash would split it in two and
    // its question mark would start a query.
    EXPECT_EQ(shell::leaderboardUrl(base, 7, "a/b c?d"),
              "https://scores.example/get/vorlix/webviewleaderboard/alltime/7/a%2Fb%20c%3Fd");
    EXPECT_EQ(shell::scoreSubmitUrl(base), "https://scores.example/post/vorlix/score/");
}

// The blank after the colon is part of the expected text. A compact JSON dump would leave it out,
// so the exact string is compared.
TEST(ScoreServiceParts, UserDataIsOneMemberWithOneBlank)
{
    EXPECT_EQ(shell::levelUserData(1), "{\"levelNumber\": 1}");
    EXPECT_EQ(shell::levelUserData(125), "{\"levelNumber\": 125}");
}

TEST(ScoreServiceParts, PlainHttpServices)
{
    // Only plain http to another machine yields an origin, with the port kept and a trailing slash
    // dropped. Both https and the loopback address give an empty string.
    EXPECT_EQ(shell::plainHttpServiceOrigin("http://scores.example.org/"), "http://scores.example.org");
    EXPECT_EQ(shell::plainHttpServiceOrigin("http://scores.example.org:8080"), "http://scores.example.org:8080");
    EXPECT_EQ(shell::plainHttpServiceOrigin("https://scores.example.org"), "");
    EXPECT_EQ(shell::plainHttpServiceOrigin("http://127.0.0.1:9000"), ""); // a test service on this machine
}

// A plain-http service is honoured with one warning; https says nothing.
TEST_F(ScoreServiceTest, APlainHttpServiceIsWarnedOfOnce)
{
    for (const char* base : {"http://scores.example.org", "https://scores.example.org"}) {
        SCOPED_TRACE(base);
        TearDown();
        SetUp();
        settings.scoreService = base;
        // The profile is fresh, so this run sends no rank query and the test needs no reachable
        // server behind either address.
        startGame();
        frames(kSplashFrames);
        int warnings = 0;
        // Only one word of the warning is looked for, so its wording may change as long as that
        // word stays in exactly one line.
        for (const auto& l : hp->log().lines()) warnings += l.find("unencrypted") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, std::string(base).starts_with("http:") ? 1 : 0);
    }
}

TEST(ScoreServiceParts, WhatCountsAsARank)
{
    struct Case {
        std::string body;
        std::optional<std::string> rank;
    };
    // A rank is a whole number from 1 to 1000000000, both ends included. As a JSON number it may
    // have blanks around it or a zero fraction, so 120.0 reads as 120. As JSON text it must be
    // bare digits without a leading zero or a blank. The largest unsigned 64-bit value is listed
    // because a careless conversion to a signed type would turn it into -1.
    const Case cases[] = {
        {"7", "7"},
        {" 42\n", "42"},
        {"1", "1"},
        {"1000000000", "1000000000"},
        {"1000000001", std::nullopt},
        {"3.75", std::nullopt},
        {"120.0", "120"},
        {"-1", std::nullopt},
        {"-5", std::nullopt},
        {"0", std::nullopt},
        {"-0.0", std::nullopt},
        {std::string(30, '9'), std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"\"12\"", "12"},
        {"\"012\"", std::nullopt},
        {"\"12th\"", std::nullopt},
        {"\" 12\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"" + std::string(25, 'a') + "\"", std::nullopt},
        {"\"a\\nb\"", std::nullopt},
        {"1e400", std::nullopt},
        {"true", std::nullopt},
        {"{\"rank\": 3}", std::nullopt},
        {"7 8", std::nullopt},
        {"", std::nullopt},
        {std::string(2000, '1'), std::nullopt},
    };
    // The body is cut to 40 characters in the message so that the 2000-digit case does not flood
    // the output.
    for (const auto& c : cases) EXPECT_EQ(shell::rankText(c.body), c.rank) << c.body.substr(0, 40);
}

} // namespace
