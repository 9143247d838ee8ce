/*
 * Runs argument lists through app::parseOptions, which answers with either the parsed app::Options
 * or an app::ExitRequest holding a status, a text and the stream to use. Three table tests cover
 * accepted lines, usage errors (status 2, stderr) and help or version requests (status 0, stdout).
 * Each builds its command line with the parse helper, then checks which alternative came back
 * before reading it. The last two tests look at the version and usage texts themselves.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::variant<app::Options, app::ExitRequest> parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "quenmara");
    // Collected only after the program name is inserted, because the insert moves the strings and
    // would leave earlier pointers stale. There is no closing null pointer as in main's argv, so
    // the parser has to go by the count.
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

// One command line with the options expected from it; a scale of nullopt means that no --scale was
// given.
struct Accepted {
    std::vector<std::string> args;
    bool fullscreen;
    std::optional<double> scale;
    bool mute;
    std::string dataDir;
    std::string assetDir; // empty: the default
};

TEST(ParseOptions, AcceptedCommandLines)
{
    // A value may be the next argument or follow "=". When flags conflict or repeat, the last one
    // wins: --scale 2 --scale 1 gives 1.0.
    const Accepted cases[] = {
        {{}, false, std::nullopt, false, "", ""},
        {{"--window"}, false, std::nullopt, false, "", ""},
        {{"--fullscreen"}, true, std::nullopt, false, "", ""},
        {{"--fullscreen", "--window"}, false, std::nullopt, false, "", ""},
        {{"--window", "--fullscreen"}, true, std::nullopt, false, "", ""},
        {{"--scale", "1.5"}, false, 1.5, false, "", ""},
        {{"--scale=0.75"}, false, 0.75, false, "", ""},
        {{"--scale", "2", "--scale", "1"}, false, 1.0, false, "", ""},
        {{"--mute"}, false, std::nullopt, true, "", ""},
        {{"--data-dir", "/tmp/q"}, false, std::nullopt, false, "/tmp/q", ""},
        {{"--data-dir=rel dir"}, false, std::nullopt, false, "rel dir", ""},
        {{"--assets", "/opt/q/assets", "--mute", "--fullscreen"}, true, std::nullopt, true, "", "/opt/q/assets"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        auto r = parse(c.args);
        // std::get throws on the wrong alternative, so this must stop the test first.
        ASSERT_TRUE(std::holds_alternative<app::Options>(r));
        const auto& o = std::get<app::Options>(r);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.scale, c.scale);
        EXPECT_EQ(o.mute, c.mute);
        // The path comes back as typed: "rel dir" stays relative.
        EXPECT_EQ(o.dataDir.string(), c.dataDir);
        EXPECT_EQ(o.assetDir.string(), c.assetDir.empty() ? app::defaultAssetDir() : c.assetDir);
    }
}

TEST(ParseOptions, UsageErrorsExitWithStatusTwoOnStderr)
{
    // A scale must be finite, above zero and a number to its last character, so "inf" and "1.5x"
    // both fail. A following flag is not taken as a value, and --mute refuses one.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-h"},
        {"game.json"},
        {"--mute=yes"},
        {"--bogus=1"},
        {"--scale"},
        {"--scale", "0"},
        {"--scale", "-1"},
        {"--scale", "abc"},
        {"--scale", "1.5x"},
        {"--scale", ""},
        {"--scale", "inf"},
        {"--scale", "nan"},
        {"--scale", "--mute"},
        {"--data-dir"},
        {"--data-dir="},
        {"--data-dir", "--mute"},
        {"--assets"},
        {"--mute", "--bogus", "--help"}, // the first problem wins
    };
    for (const auto& args : cases) {
        std::string joined;
        for (auto& a : args) joined += "[" + a + "]";
        // Brackets keep an empty argument visible in the trace: [--scale][].
        SCOPED_TRACE(joined);
        auto r = parse(args);
        ASSERT_TRUE(std::holds_alternative<app::ExitRequest>(r));
        const auto& e = std::get<app::ExitRequest>(r);
        EXPECT_EQ(e.status, 2);
        EXPECT_TRUE(e.toStderr);
        // Searched for, not compared whole, so the text may also say what was wrong.
        EXPECT_NE(e.text.find(app::usageText()), std::string::npos);
    }
}

TEST(ParseOptions, HelpAndVersionExitWithStatusZeroOnStdout)
{
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    // The first of --help and --version decides, and what follows is not examined: --bogus after
    // --help is no error, whereas before it, it is.
    const Case cases[] = {
        {{"--help"}, app::usageText()},
        {{"--mute", "--help", "--bogus"}, app::usageText()},
        {{"--version"}, app::versionText()},
        {{"--version", "--help"}, app::versionText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto r = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<app::ExitRequest>(r));
        const auto& e = std::get<app::ExitRequest>(r);
        EXPECT_EQ(e.status, 0);
        EXPECT_FALSE(e.toStderr);
        EXPECT_EQ(e.text, c.text);
    }
}

TEST(ParseOptions, VersionLineNamesTheProgram)
{
    const std::string v = app::versionText();
    // rfind from position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(v.rfind("quenmara ", 0), 0u);
    EXPECT_GT(v.size(), std::string("quenmara \n").size());
    EXPECT_EQ(v.back(), '\n');
    // The first newline is also the last character, so the text is a single line.
    EXPECT_EQ(v.find('\n'), v.size() - 1);
}

TEST(ParseOptions, UsageMentionsEveryFlag)
{
    const std::string u = app::usageText();
    // This list is kept by hand: a new flag is checked only once it is added here.
    for (const char* flag : {"--help", "--version", "--window", "--fullscreen", "--scale", "--data-dir", "--assets",
                             "--mute"}) {
        EXPECT_NE(u.find(flag), std::string::npos) << flag;
    }
}

} // namespace
