#include "tools/scenario/scenario.hpp"

#include "shell/Main.hpp"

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
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    w += e == 'n' ? '\n' : e;
                } else {
                    w += c;
                }
            }
            if (!closed) return false;
            words.push_back(w);
            quoted.push_back(true);
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        words.push_back(line.substr(i, j - i));
        quoted.push_back(false);
        i = j;
    }
    return true;
}

namespace {
bool parseNumber(const std::string& w, double& out)
{
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return end != nullptr && *end == '\0';
}

std::string describe(const platform::StoreValue& v)
{
    switch (v.kind()) {
    case platform::StoreValue::Kind::Absent:
        return "absent";
    case platform::StoreValue::Kind::Number: {
        std::ostringstream s;
        s.precision(17);
        s << v.asNumber();
        return s.str();
    }
    case platform::StoreValue::Kind::Text:
        return "\"" + v.asText() + "\"";
    case platform::StoreValue::Kind::Date:
        return platform::formatDateTimeText(platform::utcFields(v.asDate()));
    }
    return "?";
}

bool effectivelyVisible(const DisplayObject& o)
{
    if (!o.onStage()) return false;
    for (const DisplayObject* p = &o; p != nullptr; p = p->parent()) {
        if (!p->visible()) return false;
    }
    return true;
}
} // namespace

Runner::Runner(Options options) : options_(std::move(options))
{
    if (!options_.out) options_.out = &std::cout;
    platformOptions_.dataDir = options_.dataDir;
    platformOptions_.assetDir = options_.assetDir;
    if (options_.fresh && !options_.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(options_.dataDir, ec);
    }
}

Runner::~Runner()
{
    game_.reset();
    platform_.reset();
}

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

int Runner::run(std::istream& script)
{
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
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
    for (double d : pendingDraws_) platform_->random().push(d);
    pendingDraws_.clear();
    game_ = std::make_shared<shell::Main>(platform_->runtime(), gameSettings_);
    machines::registerMachines(*game_);
    for (const auto& name : standins_) game_->registerMachine(name, &standinMachine::create);
    for (const auto& name : coverStandins_) game_->registerMachine(name, &standinMachine::createWithCover);
    platform_->runtime().stage().addChild(game_);
    return true;
}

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
        platformOptions_.start.epochMs += ms;
        return true;
    }
    error = "'" + cmd + "' needs the game started (use start first)";
    return false;
}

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
        if (game_) platform_->runtime().stage().removeChild(game_.get());
        game_.reset();
        platform_.reset();
        return start(error);
    }
    if (cmd == "random") {
        if (w.size() < 2) {
            error = "usage: random V...";
            return false;
        }
        for (size_t i = 1; i < w.size(); ++i) {
            double d = 0;
            if (!parseNumber(w[i], d) || d < 0 || d >= 1) {
                error = "a draw must be a number in [0, 1): " + w[i];
                return false;
            }
            if (platform_) platform_->random().push(d);
            else pendingDraws_.push_back(d);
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
        int count = cmd == "frames" ? static_cast<int>(n)
                                    : static_cast<int>(std::llround(n * platform::Runtime::kFramesPerSecond));
        platform_->frames(count);
        return true;
    }
    if (cmd == "tap") {
        double px = 0, py = 0;
        if (w.size() == 4 && parseNumber(w[2], px) && parseNumber(w[3], py)) return tap(w[1], error, platform::Point{px, py});
        if (w.size() != 2) {
            error = "usage: tap PATH [X Y]";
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
    if (cmd == "expect") return expect(w, q, error);
    if (cmd == "ads") return adsStep(w, error);
    if (cmd == "await") return serverStep(w, error);
    if (cmd == "screenshot") {
        if (w.size() != 2) {
            error = "usage: screenshot FILE.png";
            return false;
        }
        std::filesystem::path file = w[1];
        if (file.is_relative() && !options_.scriptDir.empty()) file = options_.scriptDir / file;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        if (!platform_->screenshot(file)) {
            error = "cannot write " + file.string();
            return false;
        }
        return true;
    }
    if (cmd == "dump" && w.size() == 2 && w[1] == "notifications") {
        *options_.out << dumpNotifications();
        return true;
    }
    if (cmd == "dump") {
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

DisplayObject* Runner::find(const std::string& path) const
{
    if (!game_) return nullptr;
    return game_->findChild(path);
}

std::string Runner::currentScreen() const
{
    if (!game_) return {};
    for (auto& child : game_->children()) {
        if (child == game_->adSelector) continue;
        return child->pathName();
    }
    return {};
}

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
    DisplayObject* target = game_->stage()->hitTest(centre);
    bool reaches = false;
    for (const DisplayObject* t = target; t != nullptr; t = t->parent()) {
        if (t == obj) reaches = true;
    }
    bool leaf = dynamic_cast<platform::Container*>(obj) == nullptr;
    if (!reaches && leaf && target != nullptr) {
        auto* c = dynamic_cast<platform::Container*>(target);
        reaches = c != nullptr && c->contains(obj);
    }
    if (!reaches) {
        error = path + " is covered at " + (at ? "that point" : "its centre") + " by " + (target ? target->pathName() + " (" + target->kindName() + ")" : "nothing that takes taps");
        return false;
    }
    platform_->runtime().postTap(centre);
    platform_->frames(1);
    return true;
}

bool Runner::expect(const std::vector<std::string>& w, const std::vector<bool>& q, std::string& error)
{
    if (w.size() < 3) {
        error = "usage: expect PATH WHAT [VALUE] | expect profile KEY VALUE | expect screen NAME | expect log TEXT";
        return false;
    }
    bool handled = false;
    bool ok = expectServices(w, error, handled);
    if (handled) return ok;
    if (w[1] == "screen" && w.size() == 3) {
        std::string s = currentScreen();
        if (s != w[2]) {
            error = "screen is " + (s.empty() ? std::string("none") : s);
            return false;
        }
        return true;
    }
    if (w[1] == "log" && w.size() == 3) {
        if (!platform_->log().contains(w[2])) {
            error = "no debug line contains \"" + w[2] + "\"";
            return false;
        }
        return true;
    }
    if (w[1] == "logcount" && w.size() == 4) {
        double want = 0;
        if (!parseNumber(w[3], want)) {
            error = "not a number: " + w[3];
            return false;
        }
        int n = 0;
        for (const auto& l : platform_->log().lines()) n += l.find(w[2]) != std::string::npos ? 1 : 0;
        if (n != static_cast<int>(want)) {
            error = std::to_string(n) + " debug lines contain \"" + w[2] + "\"";
            return false;
        }
        return true;
    }
    if (w[1] == "nolog" && w.size() == 3) {
        if (platform_->log().contains(w[2])) {
            error = "a debug line contains \"" + w[2] + "\"";
            return false;
        }
        return true;
    }
    if (w[1] == "url" && w.size() == 3) {
        const auto& r = platform_->urls().requests();
        if (r.empty() || r.back().url != w[2]) {
            error = r.empty() ? "no address was opened" : "the last address opened was \"" + r.back().url + "\"";
            return false;
        }
        return true;
    }
    if (w[1] == "notification" && w.size() == 4 && (w[3] == "scheduled" || w[3] == "none")) {
        int id = std::atoi(w[2].c_str());
        bool found = false;
        for (const auto& n : platform_->notifications().scheduled()) found = found || n.id == id;
        if (found != (w[3] == "scheduled")) {
            error = "notification " + w[2] + (found ? " is scheduled" : " is not scheduled") + "\n" + dumpNotifications();
            return false;
        }
        return true;
    }
    if (w[1] == "volume" && w.size() == 3) {
        double v = 0;
        if (!parseNumber(w[2], v)) {
            error = "not a number: " + w[2];
            return false;
        }
        double actual = platform_->audio().globalVolume();
        if (std::abs(actual - v) > 0.01) {
            error = "volume is " + std::to_string(actual);
            return false;
        }
        return true;
    }
    if (w[1] == "dialog" && w.size() == 3 && (w[2] == "open" || w[2] == "closed")) {
        bool open = platform_->dialog().isOpen();
        if (open != (w[2] == "open")) {
            error = std::string("the dialog is ") + (open ? "open" : "closed");
            return false;
        }
        return true;
    }
    if (w[1] == "dialog" && w.size() == 4 && w[2] == "title") {
        const auto& r = platform_->dialog().requests();
        if (r.empty() || r.back().title != w[3]) {
            error = r.empty() ? "no dialog was shown" : "the last dialog was \"" + r.back().title + "\"";
            return false;
        }
        return true;
    }
    if (w[1] == "exit" && w.size() == 3 && (w[2] == "requested" || w[2] == "none")) {
        bool asked = platform_->device().exitRequested();
        if (asked != (w[2] == "requested")) {
            error = asked ? "the game asked to exit" : "the game did not ask to exit";
            return false;
        }
        return true;
    }
    if (w[1] == "profile" && w.size() == 4) {
        // Read what is on storage, not what the game holds in memory.
        platform::Log quiet;
        quiet.setEcho(false);
        platform::FileStore store(options_.dataDir, "myScoresObject", quiet);
        auto actual = store.get(w[2]);
        if (!q[3] && w[3] == "absent") {
            if (!actual.absent()) {
                error = w[2] + " is " + describe(actual);
                return false;
            }
            return true;
        }
        auto v = parseValue(w[3], q[3]);
        if (!v) {
            error = "not a value: " + w[3];
            return false;
        }
        bool same = actual.kind() == v->store.kind() &&
                    (actual.isNumber() ? std::abs(actual.asNumber() - v->store.asNumber()) < 1e-9
                                       : actual == v->store);
        if (!same) {
            error = w[2] + " is " + describe(actual);
            return false;
        }
        return true;
    }

    const std::string& path = w[1];
    const std::string& what = w[2];
    DisplayObject* obj = find(path);
    if (what == "absent") {
        if (obj) {
            error = path + " exists";
            return false;
        }
        return true;
    }
    if (!obj) {
        error = "no object at " + path;
        return false;
    }
    if (what == "visible" || what == "hidden") {
        bool vis = effectivelyVisible(*obj);
        if (vis != (what == "visible")) {
            error = path + " is " + (vis ? "visible" : "hidden");
            return false;
        }
        return true;
    }
    if (what == "enabled" || what == "disabled") {
        bool on = obj->takesTaps();
        if (on != (what == "enabled")) {
            error = path + (on ? " takes taps" : " takes no taps");
            return false;
        }
        return true;
    }
    if (what == "text" && w.size() == 4) {
        auto* t = dynamic_cast<platform::TextField*>(obj);
        if (!t) {
            error = path + " is not a text field";
            return false;
        }
        if (t->text() != w[3]) {
            error = path + " shows \"" + t->text() + "\"";
            return false;
        }
        return true;
    }
    if (what == "playing" || what == "stopped") {
        auto* c = dynamic_cast<platform::Clip*>(obj);
        if (!c) {
            error = path + " is not a clip";
            return false;
        }
        if (c->isPlaying() != (what == "playing")) {
            error = path + (c->isPlaying() ? " is playing" : " is stopped") + " on frame " + std::to_string(c->currentFrame());
            return false;
        }
        return true;
    }
    if (w.size() != 4) {
        error = "expect " + path + " " + what + " needs a value";
        return false;
    }
    if (what == "tint") {
        // "none", or the colour every pixel takes at full strength: #RRGGBB.
        const auto& t = obj->tint();
        if (w[3] == "none") {
            if (!t.none()) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "#%06X at %.2f", t.rgb, t.amount);
                error = path + " is tinted " + buf;
                return false;
            }
            return true;
        }
        unsigned rgb = 0;
        if (w[3].size() != 7 || w[3][0] != '#' || std::sscanf(w[3].c_str() + 1, "%6x", &rgb) != 1) {
            error = "a tint is none or #RRGGBB: " + w[3];
            return false;
        }
        if (t.none() || t.rgb != rgb || t.amount < 1.0) {
            char buf[48];
            if (t.none()) std::snprintf(buf, sizeof buf, "not tinted");
            else std::snprintf(buf, sizeof buf, "tinted #%06X at %.2f", t.rgb, t.amount);
            error = path + " is " + buf;
            return false;
        }
        return true;
    }
    if (what == "frame" || what == "label") {
        auto* c = dynamic_cast<platform::Clip*>(obj);
        if (!c) {
            error = path + " is not a clip";
            return false;
        }
        if (what == "frame") {
            double n = 0;
            if (!parseNumber(w[3], n) || c->currentFrame() != static_cast<int>(n)) {
                error = path + " is on frame " + std::to_string(c->currentFrame());
                return false;
            }
            return true;
        }
        if (c->currentLabel() != w[3]) {
            error = path + " is on frame " + std::to_string(c->currentFrame()) + " label \"" + c->currentLabel() + "\"";
            return false;
        }
        return true;
    }
    double expected = 0;
    if (!parseNumber(w[3], expected)) {
        error = "not a number: " + w[3];
        return false;
    }
    double actual = 0;
    if (what == "x") actual = obj->x();
    else if (what == "y") actual = obj->y();
    else if (what == "alpha") actual = obj->alpha();
    else if (what == "scaleX") actual = obj->scaleX();
    else if (what == "scaleY") actual = obj->scaleY();
    else if (what == "rotation") actual = obj->rotation();
    else {
        error = "unknown expectation '" + what + "'";
        return false;
    }
    if (std::abs(actual - expected) > 0.01) {
        std::ostringstream s;
        s << path << " " << what << " is " << actual;
        error = s.str();
        return false;
    }
    return true;
}

std::string Runner::dumpNotifications() const
{
    std::ostringstream out;
    for (const auto& n : platform_->notifications().scheduled()) {
        out << "notification " << n.id << " title \"" << n.title << "\" text \"" << n.body << "\" action \""
            << n.actionLabel << "\" payload " << n.payloadJson << " first "
            << platform::formatDateTimeText(platform::utcFields(n.firstAt)) << " repeat " << n.repeatMs / 1000 << " s\n";
    }
    if (platform_->notifications().scheduled().empty()) out << "no notifications scheduled\n";
    return out.str();
}

std::string Runner::dump(const DisplayObject& root) const
{
    std::ostringstream out;
    struct Walk {
        std::ostringstream& out;
        void operator()(const DisplayObject& o, int depth)
        {
            out << std::string(static_cast<size_t>(depth) * 2, ' ') << (o.pathName().empty() ? "(unnamed)" : o.pathName())
                << " [" << o.kindName() << "]";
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
            out << " at (" << o.x() << ", " << o.y() << ")\n";
            if (auto* c = dynamic_cast<const platform::Container*>(&o)) {
                for (auto& k : c->children()) (*this)(*k, depth + 1);
            }
        }
    };
    Walk{out}(root, 0);
    return out.str();
}

} // namespace scenario
