#pragma once
// Checked reading of one asset descriptor: every read names the descriptor
// file and the field path, so a bad value fails with
// "<file>: <field path>: <what is wrong>". Strings may hold ${name}
// placeholders, resolved against the parameter values of one instance.
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;
// Parameter values of one instance, by placeholder name.
using ParamValues = std::map<std::string, Json>;

class DescriptorReader {
public:
    // `note` is appended to error messages (e.g. which instance supplied the params).
    DescriptorReader(std::string file, const ParamValues* params, std::string note = {})
        : file_(std::move(file)), params_(params), note_(std::move(note)) {}

    const std::string& file() const { return file_; }
    const ParamValues* params() const { return params_; }

    // Throws std::runtime_error("<file>: <path>: <what>").
    [[noreturn]] void fail(const std::string& path, const std::string& what) const;

    // Checks that `v` is an object holding only the allowed fields.
    void onlyFields(const Json& v, const std::string& path, std::initializer_list<std::string_view> allowed) const;
    void requireObject(const Json& v, const std::string& path) const;
    void requireArray(const Json& v, const std::string& path) const;
    // The field of an object, or null when absent.
    static const Json* field(const Json& obj, const char* name);
    // obj.name, failing when absent.
    const Json& required(const Json& obj, const char* name, const std::string& path) const;

    // A whole-string placeholder ("${n}") stands for the parameter's value
    // itself; anything else is returned as it is.
    const Json& resolve(const Json& v, const std::string& path) const;

    double number(const Json& v, const std::string& path) const;
    int integer(const Json& v, const std::string& path) const;
    bool boolean(const Json& v, const std::string& path) const;
    // A string with its placeholders replaced.
    std::string string(const Json& v, const std::string& path) const;
    // "#RRGGBB" (opaque) or "#RRGGBBAA", returned as 0xAARRGGBB.
    unsigned colour(const Json& v, const std::string& path) const;

    // Optional fields of an object, with defaults.
    double number(const Json& obj, const char* name, const std::string& path, double def) const;
    std::optional<double> optNumber(const Json& obj, const char* name, const std::string& path) const;
    bool boolean(const Json& obj, const char* name, const std::string& path, bool def) const;
    std::string string(const Json& obj, const char* name, const std::string& path, const std::string& def) const;

    // Path helpers: join("layers[0]", "x") == "layers[0].x"; at("layers", 2) == "layers[2]".
    static std::string join(const std::string& path, std::string_view name);
    static std::string at(const std::string& path, size_t index);

    // Whether a JSON tree holds any placeholder text.
    static bool hasPlaceholders(const Json& v);

private:
    std::string file_;
    const ParamValues* params_;
    std::string note_;
};

} // namespace platform
