/*
 * Runs a script of one-line steps against the game on a headless platform and counts which pass.
 * Each line is split into words by tokenize, then step picks the action by the first word. Steps
 * that shape the start (profile, setting, clock, datafile) only gather options or write files, and
 * start turns them into a platform and a game; after that those steps are refused, and the rest
 * act on the live objects. Steps that post input also advance one frame, so the next line sees the
 * result. A failing step fills the shared error text and returns false, and the script goes on.
 */
#include "tools/scenario/scenario.hpp"

#include "shell/Main.hpp"
#include "shell/draw_consumers.hpp"

#include "machines/catalogue.hpp"
#include "tools/scenario/standin_machine.hpp"

#include "ads/adManager.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/clock.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace scenario {

using platform::DisplayObject;

// Splits a line at whitespace; quoted[i] tells whether words[i] stood in quotes, which parseValue
// needs to tell the text "5" from the number 5. The line profile name "a b" gives three words, of
// which only the last is marked quoted. An empty line succeeds with no words.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted)
{
    words.clear();
    quoted.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it is, so a quote or a backslash can
                // stand inside a quoted word; n alone is special and gives a line break. This test
                // must come after the one for the closing quote, and it consumes the escaped
                // character so that test never sees it.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    w += e == 'n' ? '\n' : e;
                } else {
                    w += c;
                }
            }
            // Running out of line inside quotes is the one way to fail. Words read before that
            // stay in the vectors, so a caller must not use them after false.
            if (!closed) return false;
            words.push_back(w);
            quoted.push_back(true);
            continue;
        }
        // A quote counts only at the start of a word. In ab"c d" it is an ordinary character, and
        // the result is the two words ab"c and d".
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        words.push_back(line.substr(i, j - i));
        quoted.push_back(false);
        i = j;
    }
    return true;
}

// True only if the whole word is a number: 12px stops strtod at p and is refused, though out
// already holds 12 by then. Callers must look at the result before they use out.
bool parseNumber(const std::string& w, double& out)
{
    // strtod reads nothing from an empty word and stops at its end, which the check below would
    // take for a complete number.
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// An object's own flag is not enough: one hidden ancestor hides it, and an object off the stage is
// not visible whatever its flags say. Opacity plays no part here.
bool effectivelyVisible(const DisplayObject& o)
{
    if (!o.onStage()) return false;
    for (const DisplayObject* p = &o; p != nullptr; p = p->parent()) {
        if (!p->visible()) return false;
    }
    return true;
}

Runner::Runner(Options options) : options_(std::move(options))
{
    // Filled in once here, so the steps can write to options_.out without testing it for null.
    if (!options_.out) options_.out = &std::cout;
    platformOptions_.dataDir = options_.dataDir;
    platformOptions_.assetDir = options_.assetDir;
    if (options_.fresh && !options_.dataDir.empty()) {
        // The error code form keeps remove_all from throwing, for instance when there is no such
        // folder yet. An empty dataDir never gets this far.
        std::error_code ec;
        std::filesystem::remove_all(options_.dataDir, ec);
    }
}

Runner::~Runner()
{
    // The game was built on the platform's runtime, so its handle is given up while the platform
    // still exists.
    game_.reset();
    platform_.reset();
}

// The order decides the type: a quoted word is text whatever it looks like, then a date and time
// is tried, then a number. An unquoted word that is neither gives nullopt, so plain text without
// quotes is an error for the caller to report.
std::optional<Value> Runner::parseValue(const std::string& word, bool quoted) const
{
    if (quoted) return Value{platform::StoreValue::text(word), word};
    platform::CalendarFields f;
    if (platform::parseDateTimeText(word, f)) {
        return Value{platform::StoreValue::date(platform::utcFromFields(f)), word};
    }
    double n = 0;
    if (parseNumber(word, n)) return Value{platform::StoreValue::number(n), word};
    return std::nullopt;
}

// Reads to the end whatever fails, so one run reports every failing line. The return value is the
// number of failures, 0 when all steps passed.
int Runner::run(std::istream& script)
{
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank lines and comments are counted too, so the number in a failure report matches the
        // script as an editor shows it.
        ++number;
        runLine(number, line);
    }
    *options_.out << passed_ << " passed, " << failed_ << " failed" << std::endl;
    return failed_;
}

bool Runner::runLine(int lineNumber, const std::string& line)
{
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string error;
    bool ok = true;
    if (!tokenize(line, words, quoted)) {
        ok = false;
        error = "unclosed quote";
    } else if (words.empty() || words[0].starts_with("#")) {
        // Blank lines and comments return before the counting below, so they add to neither
        // passed_ nor failed_.
        return true;
    } else {
        ok = step(words, quoted, error);
    }
    if (ok) {
        ++passed_;
    } else {
        ++failed_;
        *options_.out << "line " << lineNumber << ": FAILED: " << line << "\n    " << error << std::endl;
    }
    return ok;
}

bool Runner::start(std::string& error)
{
    if (platform_) {
        error = "the game has already started";
        return false;
    }
    try {
        platform_ = std::make_unique<platform::HeadlessPlatform>(platformOptions_);
    } catch (const std::exception& e) {
        error = std::string("cannot start: ") + e.what();
        return false;
    }
    platform_->log().setEcho(options_.echoLog);
    platform_->log().setCapture(true);
    // The draws are queued before the game is constructed, so that even a draw made during its
    // construction can use them. They are then cleared; otherwise a restart would queue them a
    // second time.
    for (const auto& [consumer, d] : pendingDraws_) platform_->random().push(d, consumer);
    pendingDraws_.clear();
    soundFrom_ = soundTo_ = 0;
    soundFrame_ = -1;
    game_ = std::make_shared<shell::Main>(platform_->runtime(), gameSettings_);
    // Machines are registered before the game goes on the stage, so the full list is there from
    // the first frame.
    machines::registerMachines(*game_);
    for (const auto& name : standins_) game_->registerMachine(name, &standinMachine::create);
    for (const auto& name : coverStandins_) game_->registerMachine(name, &standinMachine::createWithCover);
    platform_->runtime().stage().addChild(game_);
    return true;
}

// Handles the steps that are valid only while platform_ is null, since the options they change are
// read when the platform is constructed. The last lines give the error for every other step that
// needs a running game.
bool Runner::stepBeforeStart(const std::vector<std::string>& w, const std::vector<bool>& q, std::string& error)
{
    const std::string& cmd = w[0];
    if (cmd == "profile") {
        if (w.size() != 3) {
            error = "usage: profile KEY VALUE";
            return false;
        }
        auto v = parseValue(w[2], q[2]);
        if (!v) {
            error = "not a value: " + w[2];
            return false;
        }
        // Writes straight to the store file in dataDir, under the same store name that monkey
        // reads at its end. Each profile step opens the store anew, so the flush must succeed here
        // for the value to outlast the step.
        platform::Log quiet;
        quiet.setEcho(false);
        platform::FileStore store(options_.dataDir, "myScoresObject", quiet);
        store.set(w[1], v->store);
        if (!store.flush()) {
            error = "cannot write the profile in " + options_.dataDir.string();
            return false;
        }
        return true;
    }
    if (cmd == "datafile") {
        // The content must be quoted, which lets it hold spaces and line breaks and keeps it from
        // being cut into several words. An existing file of that name is replaced.
        if (w.size() != 3 || !q[2]) {
            error = "usage: datafile NAME \"CONTENT\"";
            return false;
        }
        std::filesystem::create_directories(options_.dataDir);
        std::ofstream f(options_.dataDir / w[1], std::ios::binary | std::ios::trunc);
        f << w[2];
        return static_cast<bool>(f);
    }
    if (cmd == "setting") {
        if (w.size() != 3) {
            error = "usage: setting KEY VALUE";
            return false;
        }
        const std::string& key = w[1];
        const std::string& val = w[2];
        // Sets the error text itself, so each on/off setting below is a single return. The field
        // keeps its old value when the word is wrong.
        auto onOff = [&](bool& field) {
            if (val != "on" && val != "off") {
                error = "expected on or off";
                return false;
            }
            field = val == "on";
            return true;
        };
        if (key == "architecture") {
            platformOptions_.architecture = val;
            return true;
        }
        if (key == "notifications") return onOff(platformOptions_.notificationsSupported);
        if (key == "social") return onOff(platformOptions_.socialSupported);
        if (key == "facebook") return onOff(platformOptions_.facebookSupported);
        if (key == "standin-machine") {
            // Only the name is kept here; start registers it with the game. The step may be
            // repeated to add several machines.
            standins_.push_back(val);
            return true;
        }
        if (key == "standin-machine-cover") {
            coverStandins_.push_back(val);
            return true;
        }
        if (key == "score-service") {
            if (val != "loopback") {
                error = "expected: setting score-service loopback";
                return false;
            }
            if (!server_) server_ = std::make_unique<LoopbackScoreServer>();
            if (!server_->start()) {
                error = "cannot start the loopback score service";
                return false;
            }
            // The address contains the port, which is known only once the server listens, so
            // base() is read after start(). The server belongs to the runner and stays up through
            // a restart, so the address in gameSettings_ still holds.
            gameSettings_.scoreService = server_->base();
            platformOptions_.loopbackHttp = true;
            return true;
        }
        if (key == "admob") return onOff(platformOptions_.admobSupported);
        auto fill = [&](bool& field) {
            if (val != "filled" && val != "empty") {
                error = "expected filled or empty";
                return false;
            }
            field = val == "filled";
            return true;
        };
        if (key == "ads-vungle") return fill(platformOptions_.vungleFilled);
        if (key == "ads-admob-video") return fill(platformOptions_.admobVideoFilled);
        if (key == "ads-interstitial") return fill(platformOptions_.interstitialFilled);
        if (key == "seed") {
            double n = 0;
            if (!parseNumber(val, n) || n < 0) {
                error = "expected a seed number";
                return false;
            }
            platformOptions_.seed = static_cast<uint64_t>(n);
            return true;
        }
        error = "unknown setting " + key;
        return false;
    }
    if (cmd == "clock") {
        // Whole seconds, or with milliseconds: YYYY-MM-DDTHH:MM:SS.mmm
        platform::CalendarFields f;
        std::string text = w.size() == 2 ? w[1] : "";
        int ms = 0;
        // The fraction must be exactly three digits: .250 gives 250 ms, while .25 is refused
        // rather than read as 25 ms. A bad fraction empties the text, leaving the parse below to
        // refuse it with the one usage message.
        if (auto dot = text.find('.'); dot != std::string::npos) {
            std::string frac = text.substr(dot + 1);
            if (frac.size() != 3 || frac.find_first_not_of("0123456789") != std::string::npos) text.clear();
            else ms = std::atoi(frac.c_str());
            text = text.substr(0, dot);
        }
        if (!platform::parseDateTimeText(text, f)) {
            error = "usage: clock YYYY-MM-DDTHH:MM:SS[.mmm]";
            return false;
        }
        platformOptions_.start = platform::utcFromFields(f);
        // The calendar text is parsed without its fraction, so the milliseconds are added to the
        // finished time.
        platformOptions_.start.epochMs += ms;
        return true;
    }
    error = "'" + cmd + "' needs the game started (use start first)";
    return false;
}

// The order of the tests matters. start, restart, random and server work with or without a running
// game; from the platform_ check on, everything may use platform_ and game_ without testing them.
bool Runner::step(const std::vector<std::string>& w, const std::vector<bool>& q, std::string& error)
{
    const std::string& cmd = w[0];
    if (cmd == "start") return start(error);
    if (cmd == "restart") {
        // The app is closed and opened again on the same data folder.
        if (!platform_) {
            error = "the game has not started";
            return false;
        }
        // The game leaves the stage before its handle is dropped, and the platform goes last,
        // because the game was built on its runtime. Only then can start pass its own check that
        // no platform exists.
        if (game_) platform_->runtime().stage().removeChild(game_.get());
        game_.reset();
        platform_.reset();
        return start(error);
    }
    if (cmd == "random") {
        // A first word naming a consumer keeps the draws for it alone.
        std::string consumer;
        // Index of the first draw: random 0.5 starts at word 1, random lobby 0.5 at word 2. With
        // random lobby alone, first is 2 and so is the word count, which gives the usage error.
        size_t first = 1;
        if (w.size() > 1) {
            for (std::string_view c : {shell::draws::kMachine, shell::draws::kLobby, shell::draws::kTournament}) {
                if (w[1] == c) consumer = c;
            }
            if (!consumer.empty()) first = 2;
        }
        if (w.size() <= first) {
            error = "usage: random [machine|lobby|tournament] V...";
            return false;
        }
        // All draws are checked before one is queued, so a line with a bad value changes nothing.
        // 1 itself is refused, as the range is half open.
        std::vector<double> draws;
        for (size_t i = first; i < w.size(); ++i) {
            double d = 0;
            if (!parseNumber(w[i], d) || d < 0 || d >= 1) {
                error = "a draw must be a number in [0, 1): " + w[i];
                return false;
            }
            draws.push_back(d);
        }
        for (double d : draws) {
            // Before the start there is no random source to push to, so the draws wait, in order
            // and with their consumer, until start hands them over.
            if (platform_) platform_->random().push(d, consumer);
            else pendingDraws_.emplace_back(consumer, d);
        }
        return true;
    }
    if (cmd == "server") return serverStep(w, error);
    if (!platform_) return stepBeforeStart(w, q, error);
    if (cmd == "profile" || cmd == "setting" || cmd == "clock" || cmd == "datafile") {
        error = "'" + cmd + "' must come before start";
        return false;
    }

    if (cmd == "frames" || cmd == "wait") {
        double n = 0;
        if (w.size() != 2 || !parseNumber(w[1], n) || n < 0) {
            error = "usage: " + cmd + (cmd == "frames" ? " N" : " SECONDS");
            return false;
        }
        // frames drops a fraction, while wait rounds to the nearest frame: at 60 frames a second,
        // wait 0.51 is 30.6 and so runs 31 frames.
        int count = cmd == "frames" ? static_cast<int>(n)
                                    : static_cast<int>(std::llround(n * platform::Runtime::kFramesPerSecond));
        platform_->frames(count);
        return true;
    }
    if (cmd == "tap") {
        double px = 0, py = 0;
        // The word count and the numbers together choose the form: three words with two numbers
        // are a bare point, four words a path with a point on it. With two words the second is
        // taken as a path, even if it is a number.
        if (w.size() == 3 && parseNumber(w[1], px) && parseNumber(w[2], py)) return tapPoint({px, py}, error);
        if (w.size() == 4 && parseNumber(w[2], px) && parseNumber(w[3], py)) return tap(w[1], error, platform::Point{px, py});
        if (w.size() != 2) {
            error = "usage: tap PATH [X Y] | tap X Y";
            return false;
        }
        return tap(w[1], error);
    }
    if (cmd == "key") {
        if (w.size() != 2 || (w[1] != "back" && w[1] != "other")) {
            error = "usage: key back|other";
            return false;
        }
        platform::KeyEvent e;
        e.key = w[1] == "back" ? platform::Key::Back : platform::Key::Other;
        e.code = w[1] == "back" ? 27 : 65;
        platform_->runtime().postKey(e);
        platform_->frames(1);
        return true;
    }
    if (cmd == "activate" || cmd == "deactivate") {
        platform_->runtime().postActivation(cmd == "activate");
        platform_->frames(1);
        return true;
    }
    if (cmd == "notify") {
        platform::LocalNotification n;
        n.id = w.size() > 1 ? std::atoi(w[1].c_str()) : 1234;
        n.title = "Quenmara";
        platform_->notifications().deliverNow(n, platform_->runtime().queue());
        platform_->frames(1);
        return true;
    }
    if (cmd == "dialog") {
        if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) {
            error = "usage: dialog yes|no";
            return false;
        }
        platform_->dialog().answer(w[1] == "yes");
        platform_->frames(1);
        return true;
    }
    if (cmd == "monkey") {
        double seed = 0, actions = 0;
        if (w.size() != 3 || !parseNumber(w[1], seed) || !parseNumber(w[2], actions) || seed < 0 || actions < 1) {
            error = "usage: monkey SEED ACTIONS";
            return false;
        }
        return monkey(static_cast<uint64_t>(seed), static_cast<int>(actions), error);
    }
    if (cmd == "expect") return expect(w, q, error);
    if (cmd == "ads") return adsStep(w, error);
    if (cmd == "await") return serverStep(w, error);
    if (cmd == "screenshot") {
        if (w.size() != 2) {
            error = "usage: screenshot FILE.png";
            return false;
        }
        std::filesystem::path file = w[1];
        // A relative name goes under shotDir when one is set; an absolute path is used as given.
        // Missing folders are created first, since the script may name a subfolder.
        if (file.is_relative() && !options_.shotDir.empty()) file = options_.shotDir / file;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        if (!platform_->screenshot(file)) {
            error = "cannot write " + file.string();
            return false;
        }
        return true;
    }
    // Tested before the general dump, so the word notifications is never looked up as an object
    // path.
    if (cmd == "dump" && w.size() == 2 && w[1] == "notifications") {
        *options_.out << dumpNotifications();
        return true;
    }
    if (cmd == "dump") {
        // Without a path the whole game is dumped, starting at its root object.
        const DisplayObject* root = game_.get();
        if (w.size() == 2) {
            root = find(w[1]);
            if (!root) {
                error = "no object at " + w[1];
                return false;
            }
        }
        *options_.out << dump(*root);
        return true;
    }
    error = "unknown step '" + cmd + "'";
    return false;
}

// Paths start at the game object, not at the stage. Null means either no such object or no game
// yet.
DisplayObject* Runner::find(const std::string& path) const
{
    if (!game_) return nullptr;
    return game_->findChild(path);
}

// The screen is the first child of the game that is not the ad selector, which is skipped because
// it is a child without being a screen. Gives an empty text when nothing else is there.
std::string Runner::currentScreen() const
{
    if (!game_) return {};
    for (auto& child : game_->children()) {
        if (child == game_->adSelector) continue;
        return child->pathName();
    }
    return {};
}

namespace {
// A player's finger reaches only the screen.
bool onScreen(platform::Point p)
{
    // The right and bottom edges are excluded: a point at x equal to kDesignWidth is already off
    // the screen, one at 0 is still on it.
    return p.x >= 0.0 && p.y >= 0.0 && p.x < platform::Runtime::kDesignWidth && p.y < platform::Runtime::kDesignHeight;
}
std::string pointText(platform::Point p)
{
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}
} // namespace

// Asks only that the point is on the screen, not that something there takes taps, so a tap on bare
// ground passes. Use the form with a path to have the target checked.
bool Runner::tapPoint(platform::Point at, std::string& error)
{
    if (!onScreen(at)) {
        error = pointText(at) + " lies off the screen";
        return false;
    }
    platform_->runtime().postTap(at);
    platform_->frames(1);
    return true;
}

// Taps an object only if a player could: it must exist, be visible with all its ancestors, have
// the tapped point on the screen and not be covered there. Without a point of its own the tap goes
// to the centre of the object's bounds.
bool Runner::tap(const std::string& path, std::string& error, std::optional<platform::Point> at)
{
    DisplayObject* obj = find(path);
    if (!obj) {
        error = "no object at " + path;
        return false;
    }
    if (!effectivelyVisible(*obj)) {
        error = path + " is not visible";
        return false;
    }
    platform::Point centre = at ? *at : obj->stageBounds().centre();
    if (!onScreen(centre)) {
        error = path + (at ? " at " : "'s centre ") + pointText(centre) + " lies off the screen";
        return false;
    }
    DisplayObject* target = game_->stage()->hitTest(centre);
    bool reaches = false;
    // The hit may be the object itself or something inside it, so the walk goes up from the hit
    // and looks for the object among its ancestors.
    for (const DisplayObject* t = target; t != nullptr; t = t->parent()) {
        if (t == obj) reaches = true;
    }
    // A label inside a button is the opposite case: the hit is the button that contains it, and
    // tapping the label means tapping that button. This is allowed for leaves only; a container
    // must be hit itself or through a descendant.
    bool leaf = dynamic_cast<platform::Container*>(obj) == nullptr;
    if (!reaches && leaf && target != nullptr) {
        auto* c = dynamic_cast<platform::Container*>(target);
        reaches = c != nullptr && c->contains(obj);
    }
    if (!reaches) {
        error = path + " is covered at " + (at ? "that point" : "its centre") + " by " + (target ? target->pathName() + " (" + target->kindName() + ")" : "nothing that takes taps");
        return false;
    }
    // The tap is posted as a point, not sent to the object, so it takes the same way through the
    // runtime as tapPoint's.
    platform_->runtime().postTap(centre);
    platform_->frames(1);
    return true;
}


// Needs a started platform. Prints one line per scheduled notification, with the repeat turned
// from milliseconds into seconds: 90000 prints as 90 s.
std::string Runner::dumpNotifications() const
{
    std::ostringstream out;
    for (const auto& n : platform_->notifications().scheduled()) {
        out << "notification " << n.id << " title \"" << n.title << "\" text \"" << n.body << "\" action \""
            << n.actionLabel << "\" payload " << n.payloadJson << " first "
            << platform::formatDateTimeText(platform::utcFields(n.firstAt)) << " repeat " << n.repeatMs / 1000 << " s\n";
    }
    // An empty schedule gets a line of its own, so the output is never blank.
    if (platform_->notifications().scheduled().empty()) out << "no notifications scheduled\n";
    return out.str();
}

std::string Runner::dump(const DisplayObject& root) const
{
    std::ostringstream out;
    // A local struct rather than a lambda, because it has to call itself for the children. It
    // holds the stream by reference, so all levels write into the one text in drawing-tree order,
    // parent before children.
    struct Walk {
        std::ostringstream& out;
        void operator()(const DisplayObject& o, int depth)
        {
            // Two spaces per level: an object three levels below the root is indented by six.
            out << std::string(static_cast<size_t>(depth) * 2, ' ') << (o.pathName().empty() ? "(unnamed)" : o.pathName())
                << " [" << o.kindName() << "]";
            // Shows the object's own flag only. A child of a hidden container is printed without
            // the word hidden, so read upwards to learn whether it can be seen; effectivelyVisible
            // does that for tap.
            if (!o.visible()) out << " hidden";
            if (!o.mouseEnabled()) out << " no-input";
            if (auto* c = dynamic_cast<const platform::Clip*>(&o)) {
                out << " frame " << c->currentFrame();
                auto label = c->currentLabel();
                if (!label.empty()) out << " \"" << label << "\"";
            }
            if (auto* t = dynamic_cast<const platform::TextField*>(&o)) {
                out << " text \"" << t->text() << "\" size " << t->format().size;
            }
            out << " at (" << o.x() << ", " << o.y() << ") width " << o.width() << " height " << o.height()
                << " alpha " << o.alpha() << "\n";
            if (auto* c = dynamic_cast<const platform::Container*>(&o)) {
                for (auto& k : c->children()) (*this)(*k, depth + 1);
            }
        }
    };
    Walk{out}(root, 0);
    return out.str();
}

} // namespace scenario
