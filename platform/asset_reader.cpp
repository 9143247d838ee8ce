/*
 * Reads typed values out of parsed JSON and stops at the first wrong one with an exception naming
 * the file and the path to the value. Calls by field name look the field up, extend the path with
 * join() and hand over to the overload that takes a value. Numbers, booleans and colours go
 * through resolve(), which swaps a string that is one whole placeholder for the parameter it
 * names, while string() expands placeholders inside longer text.
 */
#include "platform/asset_reader.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {
const char* typeName(const Json& v)
{
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a boolean";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}
} // namespace

// Throws on every call. Callers depend on that: required() dereferences its pointer straight after
// the check.
void DescriptorReader::fail(const std::string& path, const std::string& what) const
{
    throw std::runtime_error(file_ + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what + note_);
}

void DescriptorReader::requireObject(const Json& v, const std::string& path) const
{
    if (!v.is_object()) fail(path, std::string("expected an object, got ") + typeName(v));
}

void DescriptorReader::requireArray(const Json& v, const std::string& path) const
{
    if (!v.is_array()) fail(path, std::string("expected an array, got ") + typeName(v));
}

void DescriptorReader::onlyFields(const Json& v, const std::string& path,
                                  std::initializer_list<std::string_view> allowed) const
{
    // Has to come first, since only an object's iterator has keys.
    requireObject(v, path);
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = false;
        for (auto a : allowed) ok = ok || it.key() == a;
        if (!ok) fail(join(path, it.key()), "unknown field");
    }
}

// Null means an absent field or a value that is no object. A field holding JSON null still gives a
// pointer, so the defaults further down do not apply to it and the read fails on its type.
const Json* DescriptorReader::field(const Json& obj, const char* name)
{
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

const Json& DescriptorReader::required(const Json& obj, const char* name, const std::string& path) const
{
    const Json* f = field(obj, name);
    if (f == nullptr) fail(join(path, name), "missing");
    return *f;
}

const Json& DescriptorReader::resolve(const Json& v, const std::string& path) const
{
    if (!v.is_string()) return v;
    const auto& s = v.get_ref<const std::string&>();
    // Accepts only a string that is one placeholder from end to end: "${a}${b}" has an earlier
    // closing brace and comes back untouched, as does the nameless "${}" with its 3 characters.
    if (s.size() < 4 || s.rfind("${", 0) != 0 || s.back() != '}' || s.find('}') != s.size() - 1) return v;
    std::string name = s.substr(2, s.size() - 3);
    if (params_ == nullptr || params_->count(name) == 0) fail(path, "unknown placeholder ${" + name + "}");
    // A reference into the parameters, not a copy: callers compare addresses to tell a substituted
    // value from a literal.
    return params_->at(name);
}

double DescriptorReader::number(const Json& v, const std::string& path) const
{
    const Json& r = resolve(v, path);
    if (r.is_number()) {
        double d = r.get<double>();
        if (!std::isfinite(d)) fail(path, "expected a finite number");
        return d;
    }
    // The parameter text "5" therefore counts as a number, while a literal "5" in the descriptor
    // is refused.
    if (r.is_string() && &r != &v) { // a placeholder value written as text
        const auto& s = r.get_ref<const std::string&>();
        try {
            size_t used = 0;
            double d = std::stod(s, &used);
            // stod stops at the first character it cannot use: "12px" gives used = 2 against a
            // size of 4 and is refused.
            if (used == s.size() && std::isfinite(d)) return d;
        } catch (const std::exception&) {
        }
        // Outside the try, as the handler would swallow this exception too.
        fail(path, "expected a number, got \"" + s + "\"");
    }
    fail(path, std::string("expected a number, got ") + typeName(r));
}

int DescriptorReader::integer(const Json& v, const std::string& path) const
{
    double d = number(v, path);
    // Must run before the cast, which is undefined for values beyond int. 3.0 passes, 2.5 does
    // not, and the symmetric limit also refuses -2147483648.
    if (d != std::floor(d) || std::abs(d) > double(std::numeric_limits<int>::max())) {
        fail(path, "expected a whole number");
    }
    return int(d);
}

bool DescriptorReader::boolean(const Json& v, const std::string& path) const
{
    const Json& r = resolve(v, path);
    if (!r.is_boolean()) fail(path, std::string("expected true or false, got ") + typeName(r));
    return r.get<bool>();
}

// With n = 5, "x${n}y" has open = 1 and close = 4: it copies "x", adds "5" and goes on at index 5.
// Inserted text is not searched again, since i moves through the source string only.
std::string DescriptorReader::string(const Json& v, const std::string& path) const
{
    if (!v.is_string()) fail(path, std::string("expected a string, got ") + typeName(v));
    const auto& s = v.get_ref<const std::string&>();
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t open = s.find("${", i);
        if (open == std::string::npos) {
            out.append(s, i, std::string::npos);
            break;
        }
        size_t close = s.find('}', open + 2);
        if (close == std::string::npos) fail(path, "unterminated placeholder in \"" + s + "\"");
        out.append(s, i, open - i);
        std::string name = s.substr(open + 2, close - open - 2);
        if (params_ == nullptr || params_->count(name) == 0) fail(path, "unknown placeholder ${" + name + "}");
        const Json& p = params_->at(name);
        if (p.is_string()) out += p.get<std::string>();
        else if (p.is_number() || p.is_boolean()) out += p.dump();
        else fail(path, "parameter " + name + " is not text");
        i = close + 1;
    }
    return out;
}

unsigned DescriptorReader::colour(const Json& v, const std::string& path) const
{
    const Json& r = resolve(v, path);
    if (!r.is_string()) fail(path, std::string("expected a colour \"#RRGGBB\", got ") + typeName(r));
    std::string s = string(r, path);
    auto bad = [&] { fail(path, "bad colour \"" + s + "\" (expected #RRGGBB or #RRGGBBAA)"); };
    if (s.size() != 7 && s.size() != 9) bad();
    if (s[0] != '#') bad();
    unsigned value = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        unsigned d = 0;
        if (c >= '0' && c <= '9') d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
        else bad();
        value = value * 16 + d;
    }
    // Alpha goes in the top byte. Six digits are opaque, so #FF8000 gives 0xFFFF8000; with eight,
    // the last pair moves to the front and #11223344 gives 0x44112233.
    if (s.size() == 7) return 0xFF000000u | value;
    return (value >> 8) | ((value & 0xFFu) << 24);
}

double DescriptorReader::number(const Json& obj, const char* name, const std::string& path, double def) const
{
    const Json* f = field(obj, name);
    return f ? number(*f, join(path, name)) : def;
}

std::optional<double> DescriptorReader::optNumber(const Json& obj, const char* name, const std::string& path) const
{
    const Json* f = field(obj, name);
    if (f == nullptr) return std::nullopt;
    return number(*f, join(path, name));
}

bool DescriptorReader::boolean(const Json& obj, const char* name, const std::string& path, bool def) const
{
    const Json* f = field(obj, name);
    return f ? boolean(*f, join(path, name)) : def;
}

std::string DescriptorReader::string(const Json& obj, const char* name, const std::string& path,
                                     const std::string& def) const
{
    const Json* f = field(obj, name);
    if (f == nullptr) return def;
    const Json& r = resolve(*f, join(path, name));
    // Only a substituted number may serve as text; a literal one goes on to string() and is
    // refused.
    if (&r != f && r.is_number()) return r.dump(); // a numeric parameter used as text
    return string(r, join(path, name));
}

std::string DescriptorReader::join(const std::string& path, std::string_view name)
{
    // The top level has an empty path, and a leading dot would spoil the name in the message.
    if (path.empty()) return std::string(name);
    std::string out = path;
    out += '.';
    out += name;
    return out;
}

std::string DescriptorReader::at(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// Looks only for the opening "${", so an unterminated placeholder counts as well.
bool DescriptorReader::hasPlaceholders(const Json& v)
{
    if (v.is_string()) return v.get_ref<const std::string&>().find("${") != std::string::npos;
    if (v.is_array() || v.is_object()) {
        for (const auto& e : v) {
            if (hasPlaceholders(e)) return true;
        }
        // Iterating an object yields its values, so the keys need a loop of their own.
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.key().find("${") != std::string::npos) return true;
            }
        }
    }
    return false;
}

} // namespace platform
