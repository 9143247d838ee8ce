/*
 * Checks a key-value store kept as one JSON file, p.json, mostly by writing through one FileStore
 * and reading through a second one opened on the same folder, so that the values compared have
 * really been on disk. A flush goes through p.json.tmp and keeps the previous contents in
 * p.json.bak. The recovery tests lay these three files out by hand, or cut a flush short, and
 * check which copy a newly opened store picks and what it logs. Tests share a fixture with a fresh
 * folder and a captured log, and tables of cases drive the recovery, bad entry, interruption and
 * failure tests.
 */
#include "platform/store.hpp"

#include "platform/log.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::DateTime;
using platform::FileStore;
using platform::Log;
using platform::StoreValue;

namespace {

// Writes the bytes unchanged, including zero bytes and line ends, and replaces what was there. The
// folder has to exist already, which is why tests call create_directories first.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected contents fails rather than throws.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A minimal valid store whose one key "from" names where it came from.
std::string validStore(const std::string& from)
{
    // `from` is pasted in without escaping, so it must not contain quotes or backslashes. The
    // tests pass plain words such as "bak".
    return R"({"format":"quenmara-store","version":1,"values":{"from":{"type":"text","value":")" + from
           + R"("}}})";
}

// memcpy is the well-defined way to look at a double's bits; reading it through a uint64_t pointer
// would break the aliasing rules. 0.0 and -0.0 are equal under == but differ here in the sign bit.
uint64_t bitsOf(double d)
{
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Same value, with numbers compared bit for bit (keeps -0.0 apart, NaN equal to NaN).
::testing::AssertionResult sameValue(const StoreValue& expected, const StoreValue& actual)
{
    // Kinds come first because an accessor for the wrong kind gives a neutral value: a text read
    // as a number is 0.0, and would otherwise match a stored zero.
    if (expected.kind() != actual.kind()) {
        return ::testing::AssertionFailure() << "kind differs";
    }
    if (expected.isNumber()) {
        const double e = expected.asNumber();
        const double a = actual.asNumber();
        // NaN is compared by being NaN and not by its bits, since the file records just that it is
        // one, not its payload.
        const bool same = std::isnan(e) ? std::isnan(a) : bitsOf(e) == bitsOf(a);
        if (!same) {
            std::ostringstream os;
            // 17 significant digits tell any two doubles apart. With the default of six,
            // 10000000.01 and 10000000 would both print as 1e+07 and the message would explain
            // nothing.
            os.precision(17);
            os << "number " << e << " came back as " << a;
            return ::testing::AssertionFailure() << os.str();
        }
        return ::testing::AssertionSuccess();
    }
    if (!(expected == actual)) {
        return ::testing::AssertionFailure() << "text '" << actual.asText() << "' / date "
                                             << actual.asDate().epochMs << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Each test gets its own directory under the system temp dir; the store lives
// two not-yet-existing levels below it so lazy, recursive creation is exercised.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string id = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have slashes in their names, as in EveryStep/StoreInterruptTest.
        // Left in, they would turn into extra folder levels.
        for (char& c : id) {
            if (c == '/') {
                c = '_';
            }
        }
        root_ = fs::temp_directory_path() / ("quenmara_store_" + std::to_string(::getpid()) + "_" + id);
        // Clears what an earlier process with the same id may have left. Just the root is created
        // afterwards; dir() stays absent until a store or a test makes it.
        fs::remove_all(root_);
        fs::create_directories(root_);
        log_.setEcho(false);
        // Many tests compare the captured lines, or their exact number, with what the store should
        // have said.
        log_.setCapture(true);
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not turn a passing test into a failing one.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path dir() const { return root_ / "games" / "profile"; }
    fs::path mainFile() const { return dir() / "p.json"; }
    // These names have to match what a store called "p" uses itself.
    // FlushKeepsThePreviousCopyAndCounts compares the main and backup paths with the store's own.
    fs::path tmpFile() const { return dir() / "p.json.tmp"; }
    fs::path bakFile() const { return dir() / "p.json.bak"; }

    // Replaces the stored contents with `values` through a store and flushes.
    void flushValues(const std::vector<std::pair<std::string, StoreValue>>& values)
    {
        // A new store starts with what is on disk, so the old keys have to be removed before the
        // given ones are set; otherwise they would survive the flush.
        FileStore store(dir(), "p", log_);
        for (const auto& k : store.keys()) {
            store.remove(k);
        }
        for (const auto& [k, v] : values) {
            store.set(k, v);
        }
        // ASSERT returns from this helper alone, so after a failed flush the calling test carries
        // on with the failure already recorded.
        ASSERT_TRUE(store.flush());
    }

    fs::path root_;
    Log log_;
};

TEST_F(StoreTest, EveryKindRoundTripsExactly)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Values a trip through JSON could easily damage: the sign of zero, fractions with no exact
    // binary form, the extremes of double, whole numbers around 2^53 where doubles stop holding
    // each integer, non-finite numbers, text that looks like a number token or like JSON, dates at
    // both 64-bit limits, and an empty key.
    const std::vector<std::pair<std::string, StoreValue>> cases = {
        {"zero", StoreValue::number(0.0)},
        {"negZero", StoreValue::number(-0.0)},
        {"whole", StoreValue::number(15000.0)},
        {"cents", StoreValue::number(10000000.01)},
        {"tenth", StoreValue::number(0.1)},
        {"third", StoreValue::number(1.0 / 3.0)},
        {"negative", StoreValue::number(-1.5)},
        {"big", StoreValue::number(1e300)},
        {"max", StoreValue::number(std::numeric_limits<double>::max())},
        {"lowest", StoreValue::number(std::numeric_limits<double>::lowest())},
        {"min", StoreValue::number(std::numeric_limits<double>::min())},
        {"denorm", StoreValue::number(std::numeric_limits<double>::denorm_min())},
        {"twoPow53", StoreValue::number(9007199254740992.0)},
        {"twoPow53Minus1", StoreValue::number(-9007199254740991.0)},
        {"twoPow53Plus2", StoreValue::number(9007199254740994.0)},
        {"twoPow64", StoreValue::number(18446744073709551616.0)},
        {"nan", StoreValue::number(std::numeric_limits<double>::quiet_NaN())},
        {"inf", StoreValue::number(inf)},
        {"negInf", StoreValue::number(-inf)},
        {"emptyText", StoreValue::text("")},
        {"soundStatus", StoreValue::text("off")},
        {"quotes", StoreValue::text("say \"hi\" \\ back\\slash / done")},
        {"controls", StoreValue::text("tab\tnl\ncr\rnul\0bell\x07"s)},
        {"unicode", StoreValue::text("Ünïcødé ✓ 🎰 日本")},
        {"textLikeToken", StoreValue::text("NaN")},
        {"textLikeJson", StoreValue::text(std::string(200, '[') + "{\"")},
        {"epoch", StoreValue::date(DateTime{0})},
        {"lastPlayed", StoreValue::date(DateTime{1767225600000})},
        {"before1970", StoreValue::date(DateTime{-86400001})},
        {"dateMax", StoreValue::date(DateTime{std::numeric_limits<int64_t>::max()})},
        {"dateMin", StoreValue::date(DateTime{std::numeric_limits<int64_t>::min()})},
        {"", StoreValue::text("empty key")},
        {"ключ \"q\"", StoreValue::number(2.5)},
    };
    flushValues(cases);

    // Drops the lines from writing, such as the one about a missing p.json, so the next check
    // concerns reopening alone.
    log_.clear();
    FileStore reopened(dir(), "p", log_);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(reopened.keys().size(), cases.size());
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(sameValue(value, reopened.get(key))) << "key '" << key << "'";
    }
    // JSON has no non-finite numbers; they must not degrade to null.
    EXPECT_EQ(readFile(mainFile()).find("null"), std::string::npos);
}

TEST_F(StoreTest, WritesTheDocumentedLayout)
{
    flushValues({{"score", StoreValue::number(15000)},
                 {"soundStatus", StoreValue::text("off")},
                 {"lastPlayed", StoreValue::date(DateTime{1767225600000})}});
    // Parsed instead of compared as text, so that indentation and the order of keys do not matter.
    const auto root = nlohmann::json::parse(readFile(mainFile()));
    EXPECT_EQ(root.at("format"), "quenmara-store");
    EXPECT_EQ(root.at("version"), 1);
    const auto& values = root.at("values");
    EXPECT_EQ(values.at("score"), nlohmann::json::parse(R"({"type":"number","value":15000})"));
    // Needed besides the comparison above, because the JSON library treats 15000 and 15000.0 as
    // equal. This makes sure a whole amount is written without a fraction.
    EXPECT_TRUE(values.at("score").at("value").is_number_integer());
    EXPECT_EQ(values.at("soundStatus"), nlohmann::json::parse(R"({"type":"text","value":"off"})"));
    EXPECT_EQ(values.at("lastPlayed"), nlohmann::json::parse(R"({"type":"date","value":1767225600000})"));
}

TEST_F(StoreTest, ReadsAHandWrittenFile)
{
    fs::create_directories(dir());
    // Uses forms the store itself need not write: an exponent, an escaped letter, an integer far
    // beyond 64 bits, and the word NaN as the value of a number entry.
    writeFile(mainFile(), R"({"format":"quenmara-store","version":1,"values":{
        "score":{"type":"number","value":15000},
        "rate":{"type":"number","value":2.5e-3},
        "huge":{"type":"number","value":123456789012345678901234567890},
        "nan":{"type":"number","value":"NaN"},
        "soundStatus":{"type":"text","value":"\u00fcber \"x\""},
        "lastPlayed":{"type":"date","value":1767225600000}}})");
    FileStore store(dir(), "p", log_);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(store.get("score"), StoreValue::number(15000));
    EXPECT_EQ(store.get("rate"), StoreValue::number(0.0025));
    // Thirty digits do not fit a 64-bit integer, so the value is read as the nearest double.
    EXPECT_EQ(store.get("huge"), StoreValue::number(1.2345678901234568e29));
    EXPECT_TRUE(std::isnan(store.get("nan").asNumber()));
    EXPECT_EQ(store.get("soundStatus"), StoreValue::text("über \"x\""));
    EXPECT_EQ(store.get("lastPlayed"), StoreValue::date(DateTime{1767225600000}));
}

TEST_F(StoreTest, AbsentKeysAndNeutralAccessors)
{
    FileStore store(dir(), "p", log_);
    const StoreValue missing = store.get("neverWritten");
    EXPECT_TRUE(missing.absent());
    // An absent value can be read as any kind without a check; it gives zero, an empty text or the
    // zero date.
    EXPECT_EQ(missing.asNumber(), 0.0);
    EXPECT_EQ(missing.asText(), "");
    EXPECT_EQ(missing.asDate(), DateTime{});

    // No conversion between kinds takes place: the text "5" read as a number is 0.0, not 5.
    store.set("t", StoreValue::text("5"));
    EXPECT_EQ(store.get("t").asNumber(), 0.0);
    EXPECT_EQ(store.get("t").asDate(), DateTime{});
    store.set("n", StoreValue::number(5));
    EXPECT_EQ(store.get("n").asText(), "");
}

TEST_F(StoreTest, RemovedKeysStayRemovedAfterReopen)
{
    FileStore store(dir(), "p", log_);
    store.set("a", StoreValue::number(1));
    store.set("b", StoreValue::number(2));
    store.set("c", StoreValue::number(3));
    store.set("d", StoreValue::number(4));
    ASSERT_TRUE(store.flush());
    // The key is already on disk from the first flush, so the removal has to reach the file and
    // not just the memory. Removing a key that does not exist changes nothing.
    store.remove("b");
    store.remove("notThere");
    store.set("d", StoreValue{}); // setting an absent value removes the key
    // A key is not bound to the kind it was first given; the new value replaces the number.
    store.set("a", StoreValue::text("changed kind"));
    ASSERT_TRUE(store.flush());

    FileStore reopened(dir(), "p", log_);
    EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(reopened.get("b").absent());
    EXPECT_TRUE(reopened.get("d").absent());
    EXPECT_EQ(reopened.get("a"), StoreValue::text("changed kind"));
}

TEST_F(StoreTest, OpeningWritesNothing)
{
    {
        // The store goes out of scope without a flush. A value given with set is then dropped and
        // not even the folder is created, unlike a value given with setDeferred, which is written
        // when the store goes.
        FileStore store(dir(), "p", log_);
        store.set("unsaved", StoreValue::number(1));
    }
    EXPECT_FALSE(fs::exists(dir()));

    // Recovery reads the previous copy but must not repair anything on disk.
    fs::create_directories(dir());
    writeFile(mainFile(), "garbage");
    writeFile(tmpFile(), "{\"torn");
    writeFile(bakFile(), validStore("bak"));
    // The time stamp can reveal a rewrite with identical bytes, which comparing the contents would
    // miss.
    const auto mtime = fs::last_write_time(bakFile());
    {
        // The main file is garbage and the temp file is torn, so the value has to come from the
        // backup.
        FileStore store(dir(), "p", log_);
        EXPECT_EQ(store.get("from"), StoreValue::text("bak"));
    }
    EXPECT_EQ(readFile(mainFile()), "garbage");
    EXPECT_EQ(readFile(tmpFile()), "{\"torn");
    EXPECT_EQ(readFile(bakFile()), validStore("bak"));
    EXPECT_EQ(fs::last_write_time(bakFile()), mtime);
    // Exactly the three files placed above: opening has added no lock, no copy and no renamed
    // leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 3);
}

TEST_F(StoreTest, FlushKeepsThePreviousCopyAndCounts)
{
    FileStore store(dir(), "p", log_);
    // The counter covers flushes that reached the disk. The interruption and failure tests rely on
    // it staying 0 after an unsuccessful one.
    EXPECT_EQ(store.flushCount(), 0);
    store.set("from", StoreValue::text("first"));
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(bakFile())); // nothing to keep on the first write
    store.set("from", StoreValue::text("second"));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 2);
    EXPECT_FALSE(fs::exists(tmpFile()));
    EXPECT_EQ(store.filePath(), mainFile());
    EXPECT_EQ(store.backupPath(), bakFile());

    // A second store on the same folder reads the file, while `store` above still holds its own
    // copy in memory.
    FileStore current(dir(), "p", log_);
    EXPECT_EQ(current.get("from"), StoreValue::text("second"));
    // With the main file gone and no temp file left, the next store has to fall back to
    // p.json.bak, which holds the contents from before the second flush.
    fs::remove(mainFile());
    FileStore previous(dir(), "p", log_);
    EXPECT_EQ(previous.get("from"), StoreValue::text("first"));
}

// Whole amounts are kept exact over the whole 64-bit range, on storage as
// plain integers; one beyond it reads as floating point.
TEST_F(StoreTest, WholeNumbersStayExactOverTheWhole64BitRange)
{
    // 9,007,199,254,740,993 is 2^53 + 1, the first whole number a double cannot hold; going
    // through a double would turn it into ...992. The 64-bit limits are lost in the same way, as a
    // double rounds INT64_MAX up to 2^63.
    const int64_t cases[] = {0, -1, 15000, 9'007'199'254'740'993, -9'007'199'254'740'993, INT64_MAX, INT64_MIN};
    std::vector<std::pair<std::string, StoreValue>> values;
    for (int64_t v : cases) values.emplace_back(std::to_string(v), StoreValue::whole(v));
    flushValues(values);
    const std::string text = readFile(mainFile());
    // Looks at the raw text to see the digits themselves. The space after the colon belongs to the
    // indented form the store writes, so a change of formatting has to be followed here.
    EXPECT_NE(text.find(R"("value": 9007199254740993)"), std::string::npos) << text;
    FileStore reopened(dir(), "p", log_);
    for (int64_t v : cases) {
        const StoreValue got = reopened.get(std::to_string(v));
        EXPECT_TRUE(got.isWhole()) << v;
        EXPECT_EQ(got.asWhole(), v);
        EXPECT_EQ(got, StoreValue::whole(v));
    }
    // Guards the comparison itself: if == went through double, these two neighbours would count as
    // equal and the checks above would prove little.
    EXPECT_NE(reopened.get("9007199254740993"), StoreValue::whole(9'007'199'254'740'992));
    // What files written before hold reads the same; past the range is not whole.
    writeFile(mainFile(), R"({"format":"quenmara-store","version":1,"values":{
        "old":{"type":"number","value":15000},"max":{"type":"number","value":9223372036854775807},
        "past":{"type":"number","value":9223372036854775808},"float":{"type":"number","value":1.5e3}}})");
    FileStore old(dir(), "p", log_);
    // A whole amount and a floating point number of the same value compare equal, so code that
    // expects number(15000.0) still works with an integer from the file.
    EXPECT_EQ(old.get("old"), StoreValue::number(15000.0));
    EXPECT_EQ(old.get("max").asWhole(), INT64_MAX);
    // 9223372036854775808 is INT64_MAX + 1, so it is held as floating point.
    EXPECT_FALSE(old.get("past").isWhole());
    EXPECT_EQ(old.get("past").asWhole(), INT64_MAX); // held at the limit when asked for a whole amount
    // What counts is the value, not the spelling: 1.5e3 is written as floating point but equals
    // 1500.
    EXPECT_TRUE(old.get("float").isWhole());
    EXPECT_EQ(old.get("float").asWhole(), 1500);
}

// A deferred value waits for the next flush or for its while, whichever
// comes first, and is not lost when the store goes.
TEST_F(StoreTest, ADeferredValueWaitsForTheNextFlushOrASecond)
{
    // Reads a key through a new store, so it shows what has reached the disk and not what `store`
    // holds in memory. It has its own log, because the line about a missing p.json should not end
    // up in log_.
    auto onDisk = [&](const std::string& key) {
        Log quiet;
        quiet.setEcho(false);
        return FileStore(dir(), "p", quiet).get(key);
    };
    {
        FileStore store(dir(), "p", log_);
        store.setDeferred("jackpot", StoreValue::number(1.01));
        EXPECT_TRUE(store.deferredWaiting());
        // The first call just notes the time. Counted from 5000, the call at 5999 is 999 ms later
        // and does nothing, while the one at 6000 completes the 1000 ms and flushes.
        store.flushDeferredWhenDue(5000.0); // first seen waiting
        store.flushDeferredWhenDue(5999.0);
        EXPECT_EQ(store.flushCount(), 0);
        EXPECT_TRUE(onDisk("jackpot").absent());
        store.flushDeferredWhenDue(6000.0);
        EXPECT_EQ(store.flushCount(), 1);
        EXPECT_EQ(onDisk("jackpot"), StoreValue::number(1.01));

        // Any other flush takes it along; then nothing waits.
        store.setDeferred("jackpot", StoreValue::number(1.02));
        // An ordinary set and flush; the deferred 1.02 has to go out in the same write.
        store.set("score", StoreValue::whole(7));
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(onDisk("jackpot"), StoreValue::number(1.02));
        // With nothing waiting this succeeds without writing. The call at 9000 does nothing
        // either, so the count stays at the two flushes so far.
        EXPECT_TRUE(store.flushDeferred());
        store.flushDeferredWhenDue(9000.0);
        EXPECT_EQ(store.flushCount(), 2);

        // Neither a flush nor a due time follows; the closing brace destroys the store, and that
        // has to write the value.
        store.setDeferred("jackpot", StoreValue::number(1.03));
    }
    EXPECT_EQ(onDisk("jackpot"), StoreValue::number(1.03));
}

// --- Recovery: which copy is read for every mix of file states -------------

enum class FileState { Missing, Valid, Garbage, Empty, Torn, WrongShape, JsonArray, NewerVersion, Directory, Deep, Huge };

// One row of the recovery table: the state of the three files before opening, the copy that should
// be read, and what should be logged.
struct RecoveryCase {
    // Also becomes part of the test's name, so it may hold letters, digits and underscores and
    // must not repeat within the table.
    const char* label;
    FileState main, tmp, bak;
    const char* expectedFrom; // "main", "tmp", "bak", or "" for an empty store
    // Parts of log lines, not whole ones. A part that begins with "p.json" stands for one line and
    // is counted; any other part is a further piece of a line already listed. mainGarbage has two
    // parts but expects one line.
    std::vector<std::string> expectedLines;
};

// The test framework finds this by argument lookup and prints the label, in place of a dump of the
// struct's bytes.
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.label; }

class StoreRecoveryTest : public StoreTest, public ::testing::WithParamInterface<RecoveryCase> {
protected:
    // Puts one of the three files into the given state. `from` goes into the contents, so the
    // value read back tells which file it came from.
    void place(const fs::path& path, FileState state, const std::string& from)
    {
        const std::string valid = validStore(from);
        switch (state) {
        case FileState::Missing: return;
        case FileState::Valid: writeFile(path, valid); return;
        // The s suffix makes this a std::string that keeps its leading zero byte. As a plain
        // character pointer it would end before its first byte and the file would be empty.
        case FileState::Garbage: writeFile(path, "\x00\xff\xfe{\"format\x01\x80"s); return;
        case FileState::Empty: writeFile(path, ""); return;
        // Cut in the middle, as after a write that stopped halfway: the beginning is right but the
        // JSON does not close.
        case FileState::Torn: writeFile(path, valid.substr(0, valid.size() / 2)); return;
        case FileState::WrongShape: writeFile(path, R"({"format":"other","version":1,"values":{}})"); return;
        case FileState::JsonArray: writeFile(path, "[1,2,3]"); return;
        case FileState::NewerVersion:
            writeFile(path, R"({"format":"quenmara-store","version":2,"values":{}})");
            return;
        case FileState::Directory: fs::create_directories(path / "inside"); return;
        // Correctly closed JSON that is refused for its depth alone. Parsing 200,000 nested arrays
        // by recursion could exhaust the stack, which would end the test run instead of failing
        // one case.
        case FileState::Deep: writeFile(path, std::string(200000, '[') + std::string(200000, ']')); return;
        // JSON allows trailing spaces, so this would parse as a valid store. The 9 MiB of padding
        // (9 * 1,048,576 = 9,437,184 bytes) make its size the one reason to refuse it.
        case FileState::Huge: writeFile(path, valid + std::string(9u << 20, ' ')); return;
        }
    }
};

TEST_P(StoreRecoveryTest, ReadsTheNewestUsableCopy)
{
    const RecoveryCase& c = GetParam();
    fs::create_directories(dir());
    place(mainFile(), c.main, "main");
    place(tmpFile(), c.tmp, "tmp");
    place(bakFile(), c.bak, "bak");

    // Held by pointer so that the store can be built inside ASSERT_NO_THROW and still be used
    // after it.
    std::unique_ptr<FileStore> store;
    ASSERT_NO_THROW(store = std::make_unique<FileStore>(dir(), "p", log_));
    if (std::string(c.expectedFrom).empty()) {
        EXPECT_TRUE(store->keys().empty());
    } else {
        // "from" has to be the single key: contents are taken from one copy and not merged from
        // several.
        EXPECT_EQ(store->keys(), std::vector<std::string>{"from"});
        EXPECT_EQ(store->get("from"), StoreValue::text(c.expectedFrom));
    }
    std::string all;
    for (const auto& l : log_.lines()) {
        all += "\n  " + l;
    }
    for (const auto& want : c.expectedLines) {
        EXPECT_TRUE(log_.contains(want)) << "missing '" << want << "' in:" << all;
    }
    // One line per copy that was passed over (a missing temp or backup is normal).
    const std::size_t fallbacks = std::count_if(c.expectedLines.begin(), c.expectedLines.end(),
                                                [](const std::string& l) { return l.rfind("p.json", 0) == 0; });
    // An exact count, so an extra line fails as much as a missing one. allBroken lists three parts
    // that begin with "p.json" and so expects three lines; mainValid lists none and expects
    // silence.
    EXPECT_EQ(log_.lines().size(), fallbacks) << all;
}

using FS = FileState;
// The rows fix the order of choice. A usable main file wins even beside a complete temp file.
// Without one, a complete temp file wins over the backup, since it holds newer contents, and the
// backup comes last. If none can be read the store starts empty and does not throw. A missing main
// file is logged, while a missing temp or backup file is not.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreRecoveryTest,
    ::testing::Values(
        RecoveryCase{"mainValid", FS::Valid, FS::Missing, FS::Valid, "main", {}},
        RecoveryCase{"mainBeatsCompleteTemp", FS::Valid, FS::Valid, FS::Valid, "main", {}},
        RecoveryCase{"mainBeatsTornTemp", FS::Valid, FS::Torn, FS::Missing, "main", {}},
        RecoveryCase{"firstRun", FS::Missing, FS::Missing, FS::Missing, "", {"p.json missing, starting empty"}},
        RecoveryCase{"diedBetweenRenames", FS::Missing, FS::Valid, FS::Valid, "tmp",
                     {"p.json missing, using p.json.tmp"}},
        RecoveryCase{"tornTempSkipped", FS::Missing, FS::Torn, FS::Valid, "bak",
                     {"p.json missing, using previous copy p.json.bak",
                      "p.json.tmp unreadable (parse error at byte"}},
        RecoveryCase{"onlyBackup", FS::Missing, FS::Missing, FS::Valid, "bak",
                     {"p.json missing, using previous copy p.json.bak"}},
        RecoveryCase{"mainGarbage", FS::Garbage, FS::Missing, FS::Valid, "bak",
                     {"p.json unreadable (parse error at byte", "using previous copy p.json.bak"}},
        RecoveryCase{"mainEmpty", FS::Empty, FS::Missing, FS::Valid, "bak",
                     {"p.json unreadable (empty), using previous copy p.json.bak"}},
        RecoveryCase{"mainTorn", FS::Torn, FS::Missing, FS::Valid, "bak", {"p.json unreadable (parse error"}},
        RecoveryCase{"mainWrongShape", FS::WrongShape, FS::Missing, FS::Valid, "bak",
                     {"p.json unreadable (not a store"}},
        RecoveryCase{"mainArray", FS::JsonArray, FS::Missing, FS::Valid, "bak", {"p.json unreadable (not a store"}},
        RecoveryCase{"mainNewerVersion", FS::NewerVersion, FS::Missing, FS::Valid, "bak",
                     {"p.json unreadable (unsupported version 2)"}},
        RecoveryCase{"mainIsDirectory", FS::Directory, FS::Missing, FS::Valid, "bak",
                     {"p.json unreadable (not a regular file)"}},
        RecoveryCase{"mainDeeplyNested", FS::Deep, FS::Missing, FS::Valid, "bak",
                     {"p.json unreadable (nested too deeply)"}},
        RecoveryCase{"mainHuge", FS::Huge, FS::Missing, FS::Valid, "bak", {"p.json unreadable (too large)"}},
        RecoveryCase{"garbageMainCompleteTemp", FS::Garbage, FS::Valid, FS::Valid, "tmp",
                     {"p.json unreadable (parse error at byte 1), using p.json.tmp"}},
        RecoveryCase{"emptyMainEmptyTemp", FS::Empty, FS::Empty, FS::Valid, "bak",
                     {"p.json unreadable (empty)", "p.json.tmp unreadable (empty), using previous copy"}},
        RecoveryCase{"garbageMainNoCopies", FS::Garbage, FS::Missing, FS::Missing, "",
                     {"p.json unreadable (parse error at byte 1), starting empty"}},
        RecoveryCase{"allBroken", FS::Garbage, FS::Empty, FS::WrongShape, "",
                     {"p.json unreadable (parse error", "p.json.tmp unreadable (empty), starting empty",
                      "p.json.bak unreadable (not a store: wrong format tag), starting empty"}},
        RecoveryCase{"allDirectories", FS::Directory, FS::Directory, FS::Directory, "",
                     {"p.json unreadable", "p.json.tmp unreadable", "p.json.bak unreadable (not a regular file)"}}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) { return std::string(info.param.label); });

// --- Entries of the wrong shape are skipped one by one ---------------------

struct BadEntryCase {
    const char* label;
    // Raw JSON, pasted in as the value of the key "bad". It has to be well formed by itself, or
    // the whole file would be unreadable and not just this entry.
    const char* entry;
    // A part of the log line that says why the entry was skipped.
    const char* reason;
};

void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.label; }

class StoreBadEntryTest : public StoreTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(StoreBadEntryTest, SkipsOnlyThatKey)
{
    fs::create_directories(dir());
    // The bad entry stands between two good ones, so the test shows that reading goes on after it
    // and that what was read before it is kept.
    writeFile(mainFile(), std::string(R"({"format":"quenmara-store","version":1,"values":{)")
                              + R"("good":{"type":"number","value":7},"bad":)" + GetParam().entry
                              + R"(,"alsoGood":{"type":"text","value":"ok"}}})");
    FileStore store(dir(), "p", log_);
    EXPECT_EQ(store.get("good"), StoreValue::number(7));
    EXPECT_EQ(store.get("alsoGood"), StoreValue::text("ok"));
    EXPECT_TRUE(store.get("bad").absent());
    // One line for the one skipped key; the good entries cause none.
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.contains("p.json: key 'bad' skipped")) << log_.lines()[0];
    EXPECT_TRUE(log_.contains(GetParam().reason)) << log_.lines()[0];
}

// The date rows need care. 18446744073709551615 is 2^64 - 1, an integer but too large for signed
// 64-bit milliseconds. -1e400 is beyond a double and arrives at the type check as a string, hence
// "date value is string" and not "out of range". 1.5 is refused rather than rounded.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreBadEntryTest,
    ::testing::Values(BadEntryCase{"unknownType", R"({"type":"blob","value":1})", "unknown type 'blob'"},
                      BadEntryCase{"numberAsWord", R"({"type":"number","value":"abc"})", "number value is string"},
                      BadEntryCase{"numberAsBool", R"({"type":"number","value":true})", "number value is boolean"},
                      BadEntryCase{"numberAsNull", R"({"type":"number","value":null})", "number value is null"},
                      BadEntryCase{"textAsNumber", R"({"type":"text","value":5})", "text value is number"},
                      BadEntryCase{"textAsArray", R"({"type":"text","value":["a"]})", "text value is array"},
                      BadEntryCase{"dateAsText", R"({"type":"date","value":"2026-01-01"})", "date value is string"},
                      BadEntryCase{"dateFraction", R"({"type":"date","value":1.5})", "not whole milliseconds"},
                      BadEntryCase{"dateTooBig", R"({"type":"date","value":18446744073709551615})", "out of range"},
                      BadEntryCase{"dateOverflow", R"({"type":"date","value":-1e400})", "date value is string"},
                      BadEntryCase{"notAnObject", "42", "not an object"},
                      BadEntryCase{"noType", R"({"value":1})", "no type"},
                      BadEntryCase{"typeNotText", R"({"type":7,"value":1})", "no type"},
                      BadEntryCase{"noValue", R"({"type":"number"})", "no value"}),
    [](const ::testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.label); });

TEST_F(StoreTest, AFolderIsWritableOrSaysWhyNot)
{
    std::string why;
    // The check creates missing folders, parents included, so dir() exists from here on and the
    // file below can be written into it.
    EXPECT_TRUE(platform::folderWritable(dir() / "new" / "deeper", why)) << why;
    EXPECT_TRUE(fs::is_directory(dir() / "new" / "deeper"));
    EXPECT_TRUE(fs::is_empty(dir() / "new" / "deeper")); // the probe is gone
    writeFile(dir() / "file", "x");
    EXPECT_FALSE(platform::folderWritable(dir() / "file", why));
    EXPECT_FALSE(why.empty());
    // Nothing can be created underneath a regular file, so this fails one stage earlier than the
    // call above and gives its own reason.
    EXPECT_FALSE(platform::folderWritable(dir() / "file" / "under", why));
    EXPECT_TRUE(why.starts_with("cannot create it")) << why;
}

// A number beyond a double, written by hand, spoils only its own entry: it
// reads as infinity (which the game's own checks refuse), the rest is kept.
TEST_F(StoreTest, ANumberBeyondADoubleSpoilsNothingElse)
{
    fs::create_directories(dir());
    // 1e400 and a run of 400 nines are both above the largest double, about 1.8e308, one with an
    // exponent and one without. The text "1e400" looks the same but stands in quotes and has to
    // come back unchanged.
    writeFile(mainFile(), std::string(R"({"format":"quenmara-store","version":1,"values":{)") +
                              R"("big":{"type":"number","value":1e400},"digits":{"type":"number","value":)" +
                              std::string(400, '9') + R"(},"note":{"type":"text","value":"1e400"},)" +
                              R"("good":{"type":"number","value":7}}})");
    FileStore store(dir(), "p", log_);
    EXPECT_EQ(store.get("big"), StoreValue::number(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(store.get("digits"), StoreValue::number(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(store.get("note"), StoreValue::text("1e400"));
    EXPECT_EQ(store.get("good"), StoreValue::number(7));
}

// --- A write that dies after any step leaves the old or the new contents ----

struct InterruptCase {
    // Counts from 1 to FileStore::kFlushSteps; the flush stops once this step is done.
    int step;
    bool firstWrite; // no earlier file exists
};

void PrintTo(const InterruptCase& c, std::ostream* os)
{
    *os << "step " << c.step << (c.firstWrite ? ", first write" : ", overwrite");
}

class StoreInterruptTest : public StoreTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(StoreInterruptTest, ReopenSeesOldOrNewNeverLess)
{
    // For an overwrite two generations are flushed first, then a third is cut short. The test then
    // opens a new store as a restarted game would, and compares everything it holds with either
    // the old or the new set.
    const auto [step, firstWrite] = GetParam();
    using Values = std::vector<std::pair<std::string, StoreValue>>;
    const Values older = {{"score", StoreValue::number(100)}, {"gen", StoreValue::text("older")}};
    const Values old = {{"score", StoreValue::number(200)}, {"gen", StoreValue::text("old")}};
    const Values fresh = {{"score", StoreValue::number(10000000.01)},
                          {"gen", StoreValue::text("new")},
                          {"when", StoreValue::date(DateTime{1767225600000})}};
    // Two flushes, so that p.json holds `old` and p.json.bak holds `older`. A reader that fell
    // back too far would return a score of 100 instead of 200 and be noticed.
    if (!firstWrite) {
        flushValues(older);
        flushValues(old);
    }
    {
        // The writer is gone before the reader opens, and destroying it must not finish the
        // interrupted write.
        FileStore writer(dir(), "p", log_);
        for (const auto& [k, v] : fresh) {
            writer.set(k, v);
        }
        writer.setInterruptAfterStepForTest(step);
        // False is expected for every step in the table, including those after which the new
        // contents can already be read. A false result therefore does not mean that the old
        // contents are still in place.
        EXPECT_FALSE(writer.flush());
        EXPECT_EQ(writer.flushCount(), 0);
    }
    if (step == 3) {
        // The hook must really leave a torn temp file behind.
        ASSERT_TRUE(fs::exists(tmpFile()));
        EXPECT_GT(fs::file_size(tmpFile()), 0u);
    }

    // Up to a complete, synced temp file the old file is untouched; from the
    // moment it is moved away (or when there was none) the complete temp file wins.
    const bool expectNew = step >= 5 || (firstWrite && step == 4);
    // The conditional produces a temporary copy, and binding it to a const reference keeps it
    // alive until the end of the test.
    const Values& expected = expectNew ? fresh : (firstWrite ? Values{} : old);
    log_.clear();
    FileStore reader(dir(), "p", log_);
    // The size is compared too, so a leftover or half-applied key fails even when the expected
    // ones are right.
    ASSERT_EQ(reader.keys().size(), expected.size()) << "step " << step;
    for (const auto& [k, v] : expected) {
        EXPECT_TRUE(sameValue(v, reader.get(k))) << "step " << step << " key " << k;
    }
    if (step == 5 || (firstWrite && step == 4)) {
        EXPECT_TRUE(log_.contains("p.json missing, using p.json.tmp"));
    }

    // The next flush from whatever was read goes through cleanly.
    reader.set("after", StoreValue::number(1));
    // Whatever the interruption left behind, a stray temp file or a missing main file, must not
    // get in the way of the next flush, and the temp file has to be gone after it.
    ASSERT_TRUE(reader.flush());
    FileStore again(dir(), "p", log_);
    EXPECT_EQ(again.keys().size(), expected.size() + 1);
    EXPECT_FALSE(fs::exists(tmpFile()));
}

// Takes the number of steps from the store, so an added step is covered at once. The test body
// refers to steps 3, 4 and 5 by number, however, and has to be adapted if the steps are
// renumbered.
std::vector<InterruptCase> allInterruptCases()
{
    std::vector<InterruptCase> out;
    for (int step = 1; step <= FileStore::kFlushSteps; ++step) {
        out.push_back({step, false});
        out.push_back({step, true});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StoreInterruptTest, ::testing::ValuesIn(allInterruptCases()),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                             // Gives names such as step3_overwrite and step3_firstWrite. Both
                             // parts are needed, as test names must be unique.
                             return "step" + std::to_string(info.param.step)
                                    + (info.param.firstWrite ? "_firstWrite" : "_overwrite");
                         });

// --- Flush failures are reported, not thrown, and retried later ------------

struct FailureCase {
    const char* label;
    // Puts an obstacle in the store's way, which the function below clears again. Both are plain
    // function pointers, so the lambdas in the table cannot capture anything and receive the
    // folder as an argument.
    void (*block)(const fs::path& dir);
    void (*unblock)(const fs::path& dir);
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class StoreFlushFailureTest : public StoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StoreFlushFailureTest, ReturnsFalseKeepsValuesAndRetries)
{
    const FailureCase& c = GetParam();
    // The obstacle is there before the store opens, so opening has to cope with it as well.
    c.block(dir());
    FileStore store(dir(), "p", log_);
    store.set("score", StoreValue::number(42));
    // Opening may already have logged something about the obstacle. Clearing here makes sure the
    // line checked below comes from the flush.
    log_.clear();
    // Starts as true, so that the next check also fails if flush throws before it returns a value.
    bool ok = true;
    EXPECT_NO_THROW(ok = store.flush());
    EXPECT_FALSE(ok);
    EXPECT_EQ(store.flushCount(), 0);
    EXPECT_FALSE(log_.lines().empty());
    EXPECT_EQ(store.get("score"), StoreValue::number(42));

    c.unblock(dir());
    // No set comes in between, so this passes only if the failed flush left the value marked as
    // unsaved; otherwise there would be nothing to write.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 1);
    FileStore reopened(dir(), "p", log_);
    EXPECT_EQ(reopened.get("score"), StoreValue::number(42));
}

// Two rows keep the folder from being created, because a file stands in its place or in its
// parent's. The other two put a non-empty directory where the temp or the main file belongs, so
// the failure comes at a later point of the flush.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreFlushFailureTest,
    ::testing::Values(
        FailureCase{"dirIsAFile",
                    [](const fs::path& d) {
                        // The parent has to exist first, since writeFile does not create folders.
                        fs::create_directories(d.parent_path());
                        writeFile(d, "x");
                    },
                    [](const fs::path& d) { fs::remove(d); }},
        FailureCase{"parentIsAFile", [](const fs::path& d) { writeFile(d.parent_path(), "x"); },
                    [](const fs::path& d) { fs::remove(d.parent_path()); }},
        FailureCase{"tempPathIsADirectory", [](const fs::path& d) { fs::create_directories(d / "p.json.tmp" / "x"); },
                    [](const fs::path& d) { fs::remove_all(d / "p.json.tmp"); }},
        FailureCase{"mainPathIsADirectory", [](const fs::path& d) { fs::create_directories(d / "p.json" / "x"); },
                    [](const fs::path& d) { fs::remove_all(d / "p.json"); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

} // namespace
