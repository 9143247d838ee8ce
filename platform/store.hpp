#pragma once
// Persistent key-value store with typed values (number, text, date-time) and
// an explicit flush. Reading a key that was never written gives an absent value.
// A value that changes often and costs little when lost may be set deferred:
// it is written with the next flush, or by the store's owner soon after.
#include "platform/datetime.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Log;

// One stored value. A number is 64-bit floating point, or a whole 64-bit
// number kept exact (credits past 2^53 stay what they were): `whole` makes
// one, and a whole number in a file reads as one. Numbers compare by value,
// whichever way they are held.
class StoreValue {
public:
    enum class Kind { Absent, Number, Text, Date };

    StoreValue() = default;
    static StoreValue number(double v);
    static StoreValue whole(int64_t v);
    static StoreValue text(std::string v);
    static StoreValue date(DateTime v);

    Kind kind() const { return kind_; }
    bool absent() const { return kind_ == Kind::Absent; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isDate() const { return kind_ == Kind::Date; }
    // A number that is a whole value within the 64-bit range (held exact, or a
    // floating-point number without fraction below 2^63 in size).
    bool isWhole() const;
    // Accessors return a neutral value (0, "", epoch) for another kind.
    double asNumber() const;
    // The number as a whole 64-bit value: exact when it is whole, otherwise
    // rounded to the nearest and saturated at the 64-bit limits (NaN gives 0).
    int64_t asWhole() const;
    const std::string& asText() const { return text_; }
    DateTime asDate() const { return kind_ == Kind::Date ? date_ : DateTime{}; }

    friend bool operator==(const StoreValue& a, const StoreValue& b);

private:
    Kind kind_ = Kind::Absent;
    bool exact_ = false; // a Number held in whole_
    double number_ = 0.0;
    int64_t whole_ = 0;
    std::string text_;
    DateTime date_{};
};

// The store as the game sees it.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual StoreValue get(const std::string& key) const = 0;
    virtual void set(const std::string& key, StoreValue value) = 0;
    // Sets a value whose write may wait: it goes to storage with the next flush,
    // or when the store's owner writes what waits (a store without an owner that
    // does so writes it with the next flush only).
    virtual void setDeferred(const std::string& key, StoreValue value) { set(key, std::move(value)); }
    virtual void remove(const std::string& key) = 0;
    // Writes the current contents to storage. Returns false when the write failed
    // (the contents stay in memory and the next flush tries again).
    virtual bool flush() = 0;
    // Flushes when a deferred value waits unwritten; true when nothing waits (any more).
    virtual bool flushDeferred() { return true; }
    virtual std::vector<std::string> keys() const = 0;
};

// Whether files can be written in `dir` (created if missing): writes, syncs
// and removes a small probe file. On failure `why` says what failed.
bool folderWritable(const std::filesystem::path& dir, std::string& why);

// A store kept as a small JSON file `<dir>/<name>.json`.
// Flush writes a temporary file, fsyncs it, keeps the previous file as
// `<name>.json.bak` and renames the temporary file into place, so an
// interrupted write always leaves a readable copy. Opening reads the file, else
// the previous copy, else starts empty; each fallback writes a debug line.
// Opening writes nothing. A deferred value waiting when the store is
// destroyed is written then.
class FileStore final : public KeyValueStore {
public:
    // How long a deferred value may wait for its write.
    static constexpr double kDeferredWaitMs = 1000.0;

    FileStore(std::filesystem::path dir, std::string name, Log& log);
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    StoreValue get(const std::string& key) const override;
    void set(const std::string& key, StoreValue value) override;
    void setDeferred(const std::string& key, StoreValue value) override;
    void remove(const std::string& key) override;
    bool flush() override;
    bool flushDeferred() override;
    std::vector<std::string> keys() const override;

    // The owner's clock tick: the first call that sees a deferred value waiting
    // notes the time, and a call kDeferredWaitMs after that flushes.
    void flushDeferredWhenDue(double nowMs);
    bool deferredWaiting() const { return deferred_; }

    int flushCount() const { return flushCount_; }
    std::filesystem::path filePath() const;
    std::filesystem::path backupPath() const;
    std::filesystem::path tempPath() const;

    // Test hook: makes flush stop right after step `step` of the write sequence,
    // leaving the files as a killed process would (0 turns it off). Steps:
    // 1 directory exists, 2 temp file created, 3 half the temp file written,
    // 4 temp file complete and synced, 5 old file moved to the backup,
    // 6 temp file renamed into place, 7 directory synced.
    void setInterruptAfterStepForTest(int step) { interruptAfterStep_ = step; }
    static constexpr int kFlushSteps = 7;

private:
    // Loads `file` into values_ when it holds a valid store (entries it had to
    // skip go to `notes`); otherwise leaves values_ alone and puts "missing" or
    // why the file is unreadable in `reason`.
    bool load(const std::filesystem::path& file, std::string& reason, std::vector<std::string>& notes);
    bool writeTemp(const std::string& text);
    bool interruptedAfter(int step);

    std::filesystem::path dir_;
    std::string name_;
    Log& log_;
    std::map<std::string, StoreValue> values_;
    int flushCount_ = 0;
    int interruptAfterStep_ = 0;
    bool deferred_ = false;       // a deferred value waits for its write
    double deferredSinceMs_ = -1; // when the owner first saw it waiting (-1: not yet)
};

} // namespace platform
