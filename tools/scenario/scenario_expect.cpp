// The scenario driver's expectations: what a script's `expect` lines check
// in the running game, its profile, its log and its services.
#include "tools/scenario/scenario.hpp"

#include "shell/Main.hpp"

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
#include <sstream>

namespace scenario {

using platform::DisplayObject;

namespace {
// Formats a stored value for the failure messages of `expect profile`. Text comes back in quotes,
// so the text "5" and the number 5 look different in a report, as do the text "absent" and a key
// that has no value.
std::string describe(const platform::StoreValue& v)
{
    switch (v.kind()) {
    case platform::StoreValue::Kind::Absent:
        return "absent";
    case platform::StoreValue::Kind::Number: {
        std::ostringstream s;
        // Seventeen significant digits tell any two doubles apart, so a mismatch just beyond the
        // profile tolerance still shows in the message. The price is that 0.1 prints as
        // 0.10000000000000001.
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
} // namespace

// Checks one `expect` line. The word after `expect` is tried first as a named subject (services,
// sound, screen, log and so on) and only then as a path to an object in the scene. A true return
// means the expectation holds; on a false one `error` says what was found instead. The game must
// have been started, because platform_ and game_ are used without a check. The flags in `q` run
// parallel to the words in `w`.
bool Runner::expect(const std::vector<std::string>& w, const std::vector<bool>& q, std::string& error)
{
    if (w.size() < 3) {
        error = "usage: expect PATH WHAT [VALUE] | expect profile KEY VALUE | expect screen NAME | expect log TEXT";
        return false;
    }
    // The flag keeps two cases apart that a false return alone would mix up: a service expectation
    // that failed, which ends here, and a line that is not about a service, which goes on to the
    // checks below.
    bool handled = false;
    bool ok = expectServices(w, error, handled);
    if (handled) return ok;
    // Each line on `sound` ends here, whatever its form, so an object whose path is just "sound"
    // can't be reached by the path checks. The other subjects below also test the word count or
    // the third word, and a line that doesn't match their form falls through and is looked up as a
    // path.
    if (w[1] == "sound") return expectSound(w, error);
    if (w[1] == "machines" && w.size() == 4 && w[2] == "alive") {
        double want = 0;
        if (!parseNumber(w[3], want)) {
            error = "not a number: " + w[3];
            return false;
        }
        const int alive = game_->machinesAlive();
        if (alive != static_cast<int>(want)) {
            error = std::to_string(alive) + " machine screens are alive";
            return false;
        }
        return true;
    }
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
        // Counts lines, not occurrences: a line that holds the text twice adds one.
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
        // Only the latest request counts, so an address opened earlier no longer matches once
        // another has followed. The empty test has to come first, since back() needs an element.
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
        // An absolute tolerance: with 0.5 expected, 0.505 passes and 0.52 fails.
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
        // Looks at the last dialog requested and not at whether it is still open; `expect dialog
        // open` covers that.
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
        // The store gets a log of its own, so that nothing it reports lands among the game's debug
        // lines, which `log`, `nolog` and `logcount` search.
        quiet.setEcho(false);
        // A new store is built for each check, on the same data folder the run was given, so that
        // values come from the files and not from an earlier check.
        platform::FileStore store(options_.dataDir, "myScoresObject", quiet);
        auto actual = store.get(w[2]);
        // Only the bare word means a missing key. In quotes, "absent" is an ordinary text and goes
        // on to the comparison below.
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
        // The kinds must agree before the values are compared, so a stored text "5" doesn't
        // satisfy an expected number 5. Numbers get a tolerance of 1e-9, while texts and dates
        // must be equal.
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
    // Handled before the null check below, because this is the one object expectation that a
    // missing object satisfies. Even `hidden` fails when nothing is found at the path, and the
    // code after that check relies on obj being set.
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
    if (what == "taps" && w.size() == 4 && (w[3] == "wired" || w[3] == "none")) {
        // Whether anything listens to a tap on the object itself (what a lock
        // clip over it may hide from a real tap).
        const bool wired = obj->hasListeners(platform::EventType::Tap);
        if (wired != (w[3] == "wired")) {
            error = path + (wired ? " has a tap handler" : " has no tap handler");
            return false;
        }
        return true;
    }
    if (what == "color" && w.size() == 4) {
        auto* t = dynamic_cast<platform::TextField*>(obj);
        if (!t) {
            error = path + " is not a text field";
            return false;
        }
        unsigned rgb = 0;
        // The length and the # are tested before sscanf, which keeps the read from the second
        // character inside the string. #FF8000 gives 0xFF8000, the same packed form the text
        // format's colour is compared in.
        if (w[3].size() != 7 || w[3][0] != '#' || std::sscanf(w[3].c_str() + 1, "%6x", &rgb) != 1) {
            error = "a colour is #RRGGBB: " + w[3];
            return false;
        }
        if (t->format().color != rgb) {
            char buf[48];
            std::snprintf(buf, sizeof buf, " is #%06X", t->format().color);
            error = path + buf;
            return false;
        }
        return true;
    }
    if (what == "fits") {
        // The text lies inside its box, as the shrinking fit leaves it.
        auto* t = dynamic_cast<platform::TextField*>(obj);
        if (!t) {
            error = path + " is not a text field";
            return false;
        }
        // The limits are the box as scaled, cut to whole units, with 4 taken off the width only: a
        // box 100 wide at scale 0.5 leaves 46 for the text. The absolute value keeps a mirrored
        // field, with a negative scale, from getting a negative limit. This `w` hides the word
        // list inside the block.
        const double w = std::trunc(t->boxWidth() * std::abs(t->scaleX()) - 4.0);
        const double h = std::trunc(t->boxHeight() * std::abs(t->scaleY()));
        if (t->textWidth() > w || t->textHeight() > h) {
            std::ostringstream s;
            s << path << " \"" << t->text() << "\" is " << t->textWidth() << " x " << t->textHeight() << " in a box of "
              << w << " x " << h << " (font " << t->format().size << ")";
            error = s.str();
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
    // The checks from here on read w[3], so the count is settled once for them. A `text`, `color`
    // or `taps` line with its value left out also ends up here.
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
        // A partial tint doesn't count even when its colour is right: red at 0.5 fails against
        // #FF0000, and the message gives the amount so that this can be told from a wrong colour.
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
            // A value that isn't a number fails with the same message as a wrong frame.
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
    // What remains are numeric properties, and the value is parsed before the property name is
    // looked at. A misspelt property with a word as its value is therefore reported as "not a
    // number" and not as an unknown expectation.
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
    else if (what == "width") actual = obj->width();
    else if (what == "height") actual = obj->height();
    else {
        error = "unknown expectation '" + what + "'";
        return false;
    }
    // The same 0.01 applies to each property, whatever its unit: an x of 100.005 passes for 100
    // and 100.02 doesn't.
    if (std::abs(actual - expected) > 0.01) {
        std::ostringstream s;
        s << path << " " << what << " is " << actual;
        error = s.str();
        return false;
    }
    return true;
}

// Answers two kinds of question: whether a sound is playing now, and how often it was played since
// the sound expectations of an earlier frame. Both kinds move the counting window, so a `playing`
// or `silent` line also sets where a count on a later frame begins.
bool Runner::expectSound(const std::vector<std::string>& w, std::string& error)
{
    const bool counted = w.size() == 5 && w[3] == "played";
    if (!counted && !(w.size() == 4 && (w[3] == "playing" || w[3] == "silent"))) {
        error = "usage: expect sound NAME played N | expect sound NAME playing|silent";
        return false;
    }
    auto& audio = platform_->audio();
    const std::string& name = w[2];
    // The window moves on at the first sound expectation of a frame, so that
    // the expectations of one moment all see the same plays.
    const auto& plays = audio.plays();
    // The old end becomes the new start. If the first expectation comes after 5 plays, it counts
    // from 0 and keeps 5 as the end; the next one on a later frame, after 8 plays in total, counts
    // from 5, which is plays 5 to 7. soundFrame_ starts at -1 so that the first expectation goes
    // through this step too.
    if (platform_->runtime().frameCount() != soundFrame_) {
        soundFrom_ = soundTo_;
        soundTo_ = plays.total();
        soundFrame_ = platform_->runtime().frameCount();
    }
    // Without this check a misspelt name would pass as `silent` or `played 0`.
    if (!audio.hasSound(name)) {
        error = "there is no sound named " + name;
        return false;
    }
    if (!counted) {
        const bool on = audio.playing(name);
        if (on != (w[3] == "playing")) {
            error = name + (on ? " is playing" : " is not playing");
            return false;
        }
        return true;
    }
    double want = 0;
    if (!parseNumber(w[4], want) || want < 0) {
        error = "not a count: " + w[4];
        return false;
    }
    // Positions count from the first play of the run, but the record holds on to a limited number
    // of them. If the window starts at 10 and the oldest play kept is 12, plays 10 and 11 are gone
    // and a count would come out too low, so the step fails instead.
    if (soundFrom_ < plays.oldest()) {
        error = "more than " + std::to_string(plays.capacity()) +
                " sounds played since the previous sound expectation: expect sounds sooner";
        return false;
    }
    int n = 0;
    std::ostringstream window;
    window.precision(3);
    // Lists each play in the window, not only those of the named sound, so that a failed count
    // shows what was played in its place and at what second.
    for (size_t i = soundFrom_; i < plays.total(); ++i) {
        n += plays[i].name == name ? 1 : 0;
        window << (i == soundFrom_ ? "" : ", ") << plays[i].name << " at " << std::fixed << plays[i].atMs / 1000.0 << " s";
    }
    if (n != static_cast<int>(want)) {
        error = name + " played " + std::to_string(n) + (n == 1 ? " time" : " times") +
                " since the previous sound expectation (plays: " +
                (plays.total() == soundFrom_ ? std::string("none") : window.str()) + ")";
        return false;
    }
    return true;
}

} // namespace scenario
