// Every machine screen that ships is titled as its lobby card is: the largest
// caption of the machine's logo clip equals the title on the lobby button that
// opens the machine. Read straight from the descriptors in assets/.
#include "machines/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const fs::path kAssets = QUENMARA_ASSET_DIR;

std::optional<Json> readDescriptor(const std::string& name)
{
    for (const char* dir : {"clips", "screens"}) {
        fs::path p = kAssets / dir / (name + ".json");
        if (fs::exists(p)) return Json::parse(std::ifstream(p));
    }
    return std::nullopt;
}

// Depth-first search for the child named `name` anywhere in a descriptor,
// following clip instances into the clips they use.
std::optional<Json> findChild(const Json& node, const std::string& name, int depth = 0)
{
    if (depth > 8) return std::nullopt;
    if (node.is_object()) {
        if (node.value("name", "") == name && node.contains("clip")) return node;
        if (node.contains("clip") && node["clip"].is_string()) {
            if (auto inner = readDescriptor(node["clip"].get<std::string>()))
                if (auto hit = findChild(*inner, name, depth + 1)) return hit;
        }
        for (const auto& [key, value] : node.items())
            if (key != "clip")
                if (auto hit = findChild(value, name, depth)) return hit;
    } else if (node.is_array()) {
        for (const auto& v : node)
            if (auto hit = findChild(v, name, depth)) return hit;
    }
    return std::nullopt;
}

// The caption on a lobby button instance: its own "title" parameter, else the
// button clip's default.
std::string lobbyCaption(const std::string& button)
{
    auto lobby = readDescriptor("lobby");
    if (!lobby) return "";
    auto inst = findChild(*lobby, button);
    if (!inst) return "";
    if (inst->contains("params") && (*inst)["params"].contains("title"))
        return (*inst)["params"]["title"].get<std::string>();
    auto clip = readDescriptor((*inst)["clip"].get<std::string>());
    if (clip && clip->contains("params") && (*clip)["params"].contains("title"))
        return (*clip)["params"]["title"].get<std::string>();
    return "";
}

// Every caption of a clip's art, with its size.
void captions(const Json& node, std::vector<std::pair<double, std::string>>& out)
{
    if (node.is_object()) {
        if (node.value("type", "") == "label") out.emplace_back(node.value("size", 20.0), node.value("text", ""));
        for (const auto& [key, value] : node.items()) captions(value, out);
    } else if (node.is_array()) {
        for (const auto& v : node) captions(v, out);
    }
}

// The captions of the logo clip a machine's screen places (empty without one).
std::vector<std::pair<double, std::string>> logoCaptions(const Json& screen, const std::string& machine)
{
    std::vector<std::pair<double, std::string>> out;
    for (const auto& layer : screen["layers"]) {
        if (layer.value("clip", "") != machine + "Logo") continue;
        if (auto logo = readDescriptor(machine + "Logo")) captions(*logo, out);
    }
    return out;
}

// A machine's logo carries its lobby card's title, and no caption as large as
// that title names another machine's card (a badge such as "2X" may be larger).
TEST(MachineTitles, EveryMachineScreenIsTitledAsItsLobbyCard)
{
    std::vector<std::string> cards;
    for (const auto& row : machines::catalogue()) cards.push_back(lobbyCaption(std::string(row.button)));
    int checked = 0;
    for (const auto& row : machines::catalogue()) {
        const std::string machine(row.className);
        auto screen = readDescriptor(machine);
        if (!screen || !fs::exists(kAssets / "screens" / (machine + ".json"))) continue;
        SCOPED_TRACE(machine);
        const std::string card = lobbyCaption(std::string(row.button));
        ASSERT_FALSE(card.empty()) << "no caption on lobby button " << row.button;
        auto logo = logoCaptions(*screen, machine);
        double titleSize = -1;
        for (const auto& [size, text] : logo) {
            if (text == card) titleSize = std::max(titleSize, size);
        }
        EXPECT_GE(titleSize, 0) << "the logo does not show \"" << card << "\"";
        for (const auto& [size, text] : logo) {
            if (text == card || size < titleSize) continue;
            EXPECT_EQ(std::count(cards.begin(), cards.end(), text), 0) << "the logo shows another card's title \"" << text << "\"";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
