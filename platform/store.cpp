/*
 * Keeps typed values in memory as a sorted key map and saves them as one JSON file that survives a
 * write cut short at any step. The constructor fills the map from the main file, else from the
 * temp file, else from the backup, and each candidate passes through readFile and decodeStore
 * before it replaces anything. Changes touch only the map until flush encodes all of it, writes
 * and syncs the temp file, renames main to backup and temp to main, then syncs the directory.
 * Deferred changes raise a flag that the timed flush, flushDeferred and the destructor act on.
 */
#include "platform/store.hpp"

#include "platform/log.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// decodeStore refuses a file whose tag or version differs from these, so changing either makes
// every file already on disk unreadable to the constructor.
constexpr const char* kFormatTag = "quenmara-store";
constexpr int kFormatVersion = 1;
// The constructor compares load's reason with this text to tell an absent file from a damaged one,
// so no other failure may use it.
constexpr const char* kMissing = "missing";

// A profile is a few kilobytes; anything far bigger is not ours and is refused
// before parsing so a stray file cannot eat the memory.
constexpr std::size_t kMaxFileBytes = 8u * 1024u * 1024u;
// Our files nest three levels deep; a generous cap keeps hostile input cheap.
constexpr int kMaxNesting = 64;

// Text tokens for numbers JSON cannot hold.
constexpr const char* kNaN = "NaN";
constexpr const char* kPosInf = "Infinity";
constexpr const char* kNegInf = "-Infinity";

// Takes the error number as an argument because errno can change in any call made between the
// failure and the message.
std::string errnoText(int err)
{
    return std::error_code(err, std::generic_category()).message();
}

// Shortens untrusted text for a debug line without splitting a UTF-8 sequence.
std::string clip(const std::string& s)
{
    constexpr std::size_t kMax = 60;
    if (s.size() <= kMax) {
        return s;
    }
    std::size_t cut = kMax;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first byte.
    // With a three-byte character at 59 to 61, s[60] is a continuation, cut becomes 59 and the
    // whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    return s.substr(0, cut) + "...";
}

Json encodeNumber(const StoreValue& n)
{
    const double v = n.asNumber();
    // Whole numbers within the 64-bit range are written as integers (15000,
    // not 15000.0), exactly; -0.0 keeps its sign as a float.
    if (n.isWhole() && !(v == 0.0 && std::signbit(v))) {
        return n.asWhole();
    }
    // NaN and the infinities go out as strings, which decodeEntry accepts under type "number" and
    // turns back into the same values.
    if (std::isnan(v)) {
        return kNaN;
    }
    if (std::isinf(v)) {
        return v > 0 ? kPosInf : kNegInf;
    }
    return v;
}

std::string encodeStore(const std::map<std::string, StoreValue>& values)
{
    // The ordered JSON type keeps insertion order, so the file starts with format and version, and
    // the entries follow the map's key order. Equal contents therefore give equal text.
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        nlohmann::ordered_json entry;
        switch (value.kind()) {
        case StoreValue::Kind::Number:
            entry["type"] = "number";
            entry["value"] = encodeNumber(value);
            break;
        case StoreValue::Kind::Text:
            entry["type"] = "text";
            entry["value"] = value.asText();
            break;
        case StoreValue::Kind::Date:
            entry["type"] = "date";
            entry["value"] = value.asDate().epochMs;
            break;
        case StoreValue::Kind::Absent:
            // This continues the loop over the map, not the switch, so an absent value leaves no
            // entry at all.
            continue;
        }
        entries[key] = std::move(entry);
    }
    nlohmann::ordered_json root;
    root["format"] = kFormatTag;
    root["version"] = kFormatVersion;
    root["values"] = std::move(entries);
    // Text is UTF-8; stray invalid bytes become U+FFFD instead of failing the write.
    return root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Cheap scan ahead of the parser: rejects inputs nested deeper than `limit`.
bool nestingWithin(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string are text and do not count. The escape flag keeps a \" from
        // ending the string early, and a second backslash clears it again.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket passes and the 65th is refused. Mismatched
            // brackets are left for the parser to report.
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// A number too large for a double (1e400 or 400 digits, written by hand) would fail the
// whole file; it is read as the text token of infinity instead, so only its
// own entry is affected.
std::string tameOverflowingNumbers(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // String contents are copied untouched, so a text value such as "1e400" stays as it was
        // written.
        if (inString) {
            out += c;
            ++i;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t j = i + 1;
            // Takes every character that can occur in a number without checking the grammar. A
            // malformed token such as 1-2 is copied as it stands and the parser rejects it.
            while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                                       text[j] == 'e' || text[j] == 'E' || text[j] == '+' || text[j] == '-')) {
                ++j;
            }
            const std::string token = text.substr(i, j - i);
            // For -1e400 strtod gives minus infinity, so the output gets "-Infinity" in quotes. A
            // tiny number such as 1e-400 does not become infinite and is copied unchanged.
            if (std::isinf(std::strtod(token.c_str(), nullptr))) {
                out += '"';
                out += token[0] == '-' ? kNegInf : kPosInf;
                out += '"';
            } else {
                out += token;
            }
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Decodes one `{"type":..., "value":...}` entry; on failure `why` says what was wrong.
bool decodeEntry(const Json& entry, StoreValue& out, std::string& why)
{
    if (!entry.is_object()) {
        why = std::string("entry is ") + entry.type_name() + ", not an object";
        return false;
    }
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) {
        why = "no type";
        return false;
    }
    const auto value = entry.find("value");
    if (value == entry.end()) {
        why = "no value";
        return false;
    }
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "number") {
        // Whole numbers are read exactly; beyond the 64-bit range they are read
        // as floating point (which the game's own checks refuse for amounts).
        if (value->is_number_unsigned()) {
            // The parser stores non-negative integers as unsigned, and is_number_integer is true
            // for those too, so this case must come first. 9223372036854775807 stays exact, while
            // 9223372036854775808 becomes the double 2^63.
            const uint64_t u = value->get<uint64_t>();
            out = u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                      ? StoreValue::whole(static_cast<int64_t>(u))
                      : StoreValue::number(static_cast<double>(u));
            return true;
        }
        if (value->is_number_integer()) {
            out = StoreValue::whole(value->get<int64_t>());
            return true;
        }
        // Only floating point is left here. 15000.0 is kept as a double, yet isWhole still reports
        // it as whole, so the next write puts it out as 15000.
        if (value->is_number()) {
            out = StoreValue::number(value->get<double>());
            return true;
        }
        // Accepts the three tokens exactly as spelled, whether encodeNumber wrote them or
        // tameOverflowingNumbers put them in. Other strings fall through to the error.
        if (value->is_string()) {
            const std::string& token = value->get_ref<const std::string&>();
            if (token == kNaN) {
                out = StoreValue::number(std::numeric_limits<double>::quiet_NaN());
                return true;
            }
            if (token == kPosInf || token == kNegInf) {
                const double inf = std::numeric_limits<double>::infinity();
                out = StoreValue::number(token == kPosInf ? inf : -inf);
                return true;
            }
        }
        why = std::string("number value is ") + value->type_name();
        return false;
    }
    if (t == "text") {
        if (value->is_string()) {
            out = StoreValue::text(value->get<std::string>());
            return true;
        }
        why = std::string("text value is ") + value->type_name();
        return false;
    }
    if (t == "date") {
        if (value->is_number_unsigned()) {
            const uint64_t u = value->get<uint64_t>();
            // A date has no floating-point fallback as numbers do: past the signed 64-bit range
            // the entry is refused.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                why = "date out of range";
                return false;
            }
            out = StoreValue::date(DateTime{static_cast<int64_t>(u)});
            return true;
        }
        if (value->is_number_integer()) {
            out = StoreValue::date(DateTime{value->get<int64_t>()});
            return true;
        }
        if (value->is_number_float()) {
            // Accept whole milliseconds written as a float by another tool.
            const double d = value->get<double>();
            constexpr double kLimit = 9223372036854775808.0; // 2^63
            // The upper bound is exclusive because 2^63 itself does not fit in int64_t, and
            // casting an out-of-range double is undefined. 1500.0 passes, 1500.5 does not.
            if (std::isfinite(d) && d == std::trunc(d) && d >= -kLimit && d < kLimit) {
                out = StoreValue::date(DateTime{static_cast<int64_t>(d)});
                return true;
            }
            why = "date is not whole milliseconds";
            return false;
        }
        why = std::string("date value is ") + value->type_name();
        return false;
    }
    why = "unknown type '" + clip(t) + "'";
    return false;
}

// Parses a whole store file. Entries that cannot be used are left out and
// described in `skipped`; a file of the wrong shape fails with `reason`.
bool decodeStore(const std::string& text, std::map<std::string, StoreValue>& out,
                 std::vector<std::string>& skipped, std::string& reason)
{
    if (text.empty()) {
        reason = "empty";
        return false;
    }
    if (!nestingWithin(text, kMaxNesting)) {
        reason = "nested too deeply";
        return false;
    }
    Json root;
    try {
        // The nesting check has to run before this call, and the number rewrite has to wrap its
        // input, since an overflowing number would make the parser throw and lose every entry.
        root = Json::parse(tameOverflowingNumbers(text));
    } catch (const Json::parse_error& e) {
        reason = "parse error at byte " + std::to_string(e.byte);
        return false;
    } catch (const Json::exception&) {
        reason = "parse error";
        return false;
    }
    if (!root.is_object()) {
        reason = "not a store: top level is not an object";
        return false;
    }
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormatTag) {
        reason = "not a store: wrong format tag";
        return false;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer()) {
        reason = "not a store: no version";
        return false;
    }
    // Compares in the type the parser stored, so a huge unsigned or a negative version is not
    // converted into something that matches by accident.
    if (version->is_number_unsigned() ? version->get<uint64_t>() != kFormatVersion
                                      : version->get<int64_t>() != kFormatVersion) {
        reason = "unsupported version " + version->dump();
        return false;
    }
    const auto values = root.find("values");
    if (values == root.end() || !values->is_object()) {
        reason = "not a store: no values object";
        return false;
    }
    // A bad entry costs only its own key. The file still counts as loaded even when every entry
    // was skipped, so the constructor does not go on to an older copy.
    for (const auto& [key, entry] : values->items()) {
        StoreValue v;
        std::string why;
        if (decodeEntry(entry, v, why)) {
            out[key] = std::move(v);
        } else {
            skipped.push_back("key '" + clip(key) + "' skipped (" + why + ")");
        }
    }
    return true;
}

// Missing is kept apart from Failed because an absent temp or backup file is normal and is not
// logged, while an unreadable one is.
enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file whole. Never blocks on a FIFO or reads a directory.
ReadResult readFile(const fs::path& path, std::string& out, std::string& reason)
{
    // O_NONBLOCK lets the open of a FIFO return at once, and the file type is then checked on the
    // open descriptor, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return ReadResult::Missing;
        }
        reason = "cannot open: " + errnoText(err);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = "cannot stat: " + errnoText(errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    out.clear();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = "read error: " + errnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
        // Checked while reading rather than from the reported size, so a file that grows meanwhile
        // is bounded too. Memory exceeds the cap by at most one 16384-byte buffer.
        if (out.size() > kMaxFileBytes) {
            reason = "too large";
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// Makes the renames in `dir` durable. Filesystems that cannot sync a
// directory report EINVAL; that is as good as it gets there.
bool syncDirectory(const fs::path& dir, std::string& why)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open directory: " + errnoText(errno);
        return false;
    }
    bool ok = true;
    // Both EINVAL and ENOTSUP count as success; other errors make flush report failure.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        why = "cannot sync directory: " + errnoText(errno);
        ok = false;
    }
    ::close(fd);
    return ok;
}

} // namespace

namespace {
// 2^63, the first double above the int64_t range. The largest int64_t has no exact double, so
// range checks use "less than" this value.
constexpr double kTwoPow63 = 9223372036854775808.0;
} // namespace

// Keeps v as a double even when it is whole. Number(5.0) and whole(5) differ inside but compare
// equal.
StoreValue StoreValue::number(double v)
{
    StoreValue s;
    s.kind_ = Kind::Number;
    s.number_ = v;
    return s;
}

// Stores the integer itself, because a double cannot hold every integer past 2^53:
// 9007199254740993 would turn into 9007199254740992.
StoreValue StoreValue::whole(int64_t v)
{
    StoreValue s;
    s.kind_ = Kind::Number;
    s.exact_ = true;
    s.whole_ = v;
    return s;
}

// True for an exact integer, or for a double with no fraction from -2^63 up to but not including
// 2^63. NaN and the infinities give false.
bool StoreValue::isWhole() const
{
    if (kind_ != Kind::Number) return false;
    if (exact_) return true;
    return std::isfinite(number_) && number_ == std::trunc(number_) && number_ >= -kTwoPow63 && number_ < kTwoPow63;
}

double StoreValue::asNumber() const
{
    if (kind_ != Kind::Number) return 0.0;
    return exact_ ? static_cast<double>(whole_) : number_;
}

// Never fails: a value that is not a number and NaN give 0, and doubles out of range clamp to the
// nearest limit. The clamps come before llround, whose result is unspecified when it does not fit.
// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int64_t StoreValue::asWhole() const
{
    if (kind_ != Kind::Number) return 0;
    if (exact_) return whole_;
    if (std::isnan(number_)) return 0;
    if (number_ >= kTwoPow63) return std::numeric_limits<int64_t>::max();
    if (number_ <= -kTwoPow63) return std::numeric_limits<int64_t>::min();
    return std::llround(number_);
}

// Values of different kinds are never equal, and a NaN number is not equal even to itself. A mixed
// pair is compared as integers, so whole(9007199254740993) differs from
// number(9007199254740992.0), although both are the same once converted to double.
bool operator==(const StoreValue& a, const StoreValue& b)
{
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case StoreValue::Kind::Absent:
        return true;
    case StoreValue::Kind::Number:
        if (a.exact_ && b.exact_) return a.whole_ == b.whole_;
        if (!a.exact_ && !b.exact_) return a.number_ == b.number_;
        // One exact, one floating point: equal when the latter is that whole value.
        return a.exact_ ? b.isWhole() && b.asWhole() == a.whole_ : a.isWhole() && a.asWhole() == b.whole_;
    case StoreValue::Kind::Text:
        return a.text_ == b.text_;
    case StoreValue::Kind::Date:
        return a.date_ == b.date_;
    }
    return false;
}

StoreValue StoreValue::text(std::string v)
{
    StoreValue s;
    s.kind_ = Kind::Text;
    s.text_ = std::move(v);
    return s;
}

StoreValue StoreValue::date(DateTime v)
{
    StoreValue s;
    s.kind_ = Kind::Date;
    s.date_ = v;
    return s;
}

FileStore::FileStore(std::filesystem::path dir, std::string name, Log& log)
    : dir_(std::move(dir)), name_(std::move(name)), log_(log)
{
    // Order: the file; the temp file, which is complete only when a write died
    // after finishing it and is then newer than the backup; the backup.
    std::vector<std::string> notes;
    std::string reason;
    if (load(filePath(), reason, notes)) {
        for (const auto& n : notes) {
            log_.debug("store " + filePath().filename().string() + ": " + n);
        }
        return;
    }
    // The main file's failure is logged even when it is just missing, so a first start logs
    // "missing, starting empty".
    std::vector<std::pair<fs::path, std::string>> failures{{filePath(), reason}};
    std::string outcome = "starting empty";
    fs::path used;
    if (load(tempPath(), reason, notes)) {
        used = tempPath();
        outcome = "using " + used.filename().string() + " left by an interrupted write";
    } else {
        if (reason != kMissing) {
            failures.emplace_back(tempPath(), reason);
        }
        if (load(backupPath(), reason, notes)) {
            used = backupPath();
            outcome = "using previous copy " + used.filename().string();
        } else if (reason != kMissing) {
            failures.emplace_back(backupPath(), reason);
        }
    }
    // Logging waits until every candidate has been tried, so each line can also say which copy was
    // used in the end.
    for (const auto& [path, why] : failures) {
        log_.debug("store " + path.filename().string() + " " + why + ", " + outcome);
    }
    // If nothing could be loaded, used is empty, but so is notes, since load fills it only on
    // success.
    for (const auto& n : notes) {
        log_.debug("store " + used.filename().string() + ": " + n);
    }
}

// Changes values_ and notes only on success, which lets the constructor try one file after another
// without leftovers from a failed one. On failure reason is either kMissing or "unreadable (...)".
bool FileStore::load(const std::filesystem::path& file, std::string& reason, std::vector<std::string>& notes)
{
    std::string text;
    std::string why;
    switch (readFile(file, text, why)) {
    case ReadResult::Missing:
        reason = kMissing;
        return false;
    case ReadResult::Failed:
        reason = "unreadable (" + why + ")";
        return false;
    case ReadResult::Ok:
        break;
    }
    std::map<std::string, StoreValue> values;
    std::vector<std::string> skipped;
    try {
        if (!decodeStore(text, values, skipped, why)) {
            reason = "unreadable (" + why + ")";
            return false;
        }
    } catch (const std::exception& e) {
        reason = std::string("unreadable (") + e.what() + ")";
        return false;
    }
    values_ = std::move(values);
    notes = std::move(skipped);
    return true;
}

StoreValue FileStore::get(const std::string& key) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? StoreValue{} : it->second;
}

// Changes memory only and does not mark the store as deferred, so the value reaches the disk with
// the next successful flush, and neither flushDeferred nor the destructor writes on its account
// alone.
void FileStore::set(const std::string& key, StoreValue value)
{
    // Setting an absent value is the same as removing the key.
    if (value.absent()) {
        values_.erase(key);
        return;
    }
    values_[key] = std::move(value);
}

void FileStore::setDeferred(const std::string& key, StoreValue value)
{
    set(key, std::move(value));
    // Set for an absent value too, because a removal must also reach the disk.
    deferred_ = true;
}

void FileStore::remove(const std::string& key)
{
    values_.erase(key);
}

// Returns true when nothing is waiting. When it does write, the whole map goes out, including
// changes made by plain set or remove.
bool FileStore::flushDeferred()
{
    return !deferred_ || flush();
}

void FileStore::flushDeferredWhenDue(double nowMs)
{
    if (!deferred_) return;
    // A negative value means the wait has not started. It starts at the first call that sees a
    // deferred change and later changes do not restart it, so steady changes cannot put off the
    // write forever. Times passed in must not be negative.
    if (deferredSinceMs_ < 0) deferredSinceMs_ = nowMs;
    if (nowMs - deferredSinceMs_ < kDeferredWaitMs) return;
    // A failed write waits another while before it is tried again.
    if (!flush()) deferredSinceMs_ = nowMs;
}

// Writes deferred changes a last time. The result cannot be returned from here, but flush logs its
// own failures.
FileStore::~FileStore()
{
    flushDeferred();
}

std::vector<std::string> FileStore::keys() const
{
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back(key);
    }
    return out;
}

std::filesystem::path FileStore::filePath() const
{
    return dir_ / (name_ + ".json");
}

std::filesystem::path FileStore::backupPath() const
{
    return dir_ / (name_ + ".json.bak");
}

// Lies in the same directory as the main file because rename replaces a file in one step only
// within one filesystem.
std::filesystem::path FileStore::tempPath() const
{
    return dir_ / (name_ + ".json.tmp");
}

// Steps: 1 before the temp file exists, 2 temp empty, 3 temp half written, 4 temp complete, 5 main
// moved to backup, 6 new file in place, 7 directory synced. On true the caller returns at once and
// cleans nothing up, leaving the disk as a process that died there would.
bool FileStore::interruptedAfter(int step)
{
    if (interruptAfterStep_ != step) {
        return false;
    }
    log_.debug("store " + filePath().filename().string() + " write stopped after step " + std::to_string(step)
               + " (test hook)");
    return true;
}

bool FileStore::writeTemp(const std::string& text)
{
    const fs::path tmp = tempPath();
    const std::string where = "store " + tmp.filename().string();
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) {
        log_.debug(where + " cannot be created: " + errnoText(errno));
        return false;
    }
    if (interruptedAfter(2)) {
        std::fclose(f);
        return false;
    }
    // Written in two parts so that step 3 can stop with a truncated file: 101 bytes go out as 50
    // and then 51.
    const std::size_t half = text.size() / 2;
    bool ok = std::fwrite(text.data(), 1, half, f) == half;
    if (ok && interruptAfterStep_ == 3) {
        std::fflush(f);
        std::fclose(f);
        interruptedAfter(3);
        return false;
    }
    const std::size_t rest = text.size() - half;
    ok = ok && std::fwrite(text.data() + half, 1, rest, f) == rest;
    ok = ok && std::fflush(f) == 0;
    // The data must be on the disk before flush renames the file. Otherwise a power loss could
    // keep the rename but not the contents.
    ok = ok && ::fsync(::fileno(f)) == 0;
    // Saved before fclose, which can overwrite errno. fclose runs even after a failure so the
    // handle is released, and its own error counts only if all went well before.
    int err = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // The partial temp file is removed, since the constructor would otherwise try it ahead of the
    // backup.
    if (!ok) {
        log_.debug(where + " write failed: " + errnoText(err));
        ::unlink(tmp.c_str());
        return false;
    }
    return !interruptedAfter(4);
}

// Returns true only after every step has succeeded. Any failure leaves the map and the deferred
// flag as they were, so a later call can try again with the same or newer values.
bool FileStore::flush()
{
    const std::string where = "store " + filePath().filename().string();
    std::string text;
    try {
        text = encodeStore(values_);
    } catch (const std::exception& e) {
        log_.debug(where + " flush failed: " + e.what());
        return false;
    }

    // The directory is made here, never at open, so opening writes nothing.
    if (!dir_.empty()) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec || !fs::is_directory(dir_, ec)) {
            log_.debug(where + " flush failed: cannot create directory " + dir_.string()
                       + (ec ? ": " + ec.message() : std::string()));
            return false;
        }
    }
    if (interruptedAfter(1) || !writeTemp(text)) {
        return false;
    }

    const fs::path main = filePath();
    struct stat st {};
    // lstat does not follow a symbolic link, so only a regular file becomes the backup. On the
    // first write there is no main file and this step is skipped.
    if (::lstat(main.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (::rename(main.c_str(), backupPath().c_str()) != 0) {
            log_.debug(where + " flush failed: cannot keep previous copy: " + errnoText(errno));
            return false;
        }
    }
    // Between the two renames there is no main file. The constructor then finds the temp file,
    // complete and synced by now, and prefers it to the older backup.
    if (interruptedAfter(5)) {
        return false;
    }
    if (::rename(tempPath().c_str(), main.c_str()) != 0) {
        log_.debug(where + " flush failed: cannot move new copy into place: " + errnoText(errno));
        return false;
    }
    if (interruptedAfter(6)) {
        return false;
    }
    std::string why;
    // An empty dir_ means the current directory, which must be given as "." because opening an
    // empty path fails.
    if (!syncDirectory(dir_.empty() ? fs::path(".") : dir_, why)) {
        log_.debug(where + " flush failed: " + why);
        return false;
    }
    if (interruptedAfter(7)) {
        return false;
    }
    // The deferred state is cleared only here, so a write that failed or stopped at any step still
    // counts as waiting.
    ++flushCount_;
    deferred_ = false;
    deferredSinceMs_ = -1;
    return true;
}

// Tests the folder by really writing to it, since permission bits alone would not reveal a full
// disk or a read-only filesystem. Creates the folder if needed and leaves it there; on false, why
// holds the reason.
bool folderWritable(const fs::path& dir, std::string& why)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        why = "cannot create it: " + ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        why = "it is not a folder";
        return false;
    }
    // The process id in the name keeps two running processes from using and deleting each other's
    // probe.
    const fs::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot write in it: " + errnoText(errno);
        return false;
    }
    const char byte = 'q';
    // fsync is part of the test because some write errors only show up when the data is forced to
    // the disk.
    const bool written = ::write(fd, &byte, 1) == 1 && ::fsync(fd) == 0;
    // Saved before close and remove can change errno. The probe is removed whether or not the
    // write worked, and a failed removal does not affect the answer.
    const int err = errno;
    ::close(fd);
    fs::remove(probe, ec);
    if (!written) {
        why = "cannot write in it: " + errnoText(err);
        return false;
    }
    return true;
}

} // namespace platform
