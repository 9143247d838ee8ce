// Every machine screen that ships is titled as its lobby card is: the largest
// caption of the machine's logo clip equals the title on the lobby button that
// opens the machine. Read straight from the descriptors in assets/.
#include "machines/catalogue.hpp"

#include <gtest/gtest.h>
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

// The largest label as drawn: a group's scale shrinks the labels inside it
// (a wild badge beside the title may use a larger font at a smaller scale).
void largestLabel(const Json& node, double& size, std::string& text, double scale = 1.0)
{
    if (node.is_object()) {
        if (node.value("type", "") == "group") scale *= node.value("scale", 1.0);
        if (node.value("type", "") == "label" && node.value("size", 20.0) * scale > size) {
            size = node.value("size", 20.0) * scale;
            text = node.value("text", "");
        }
        for (const auto& [key, value] : node.items()) largestLabel(value, size, text, scale);
    } else if (node.is_array()) {
        for (const auto& v : node) largestLabel(v, size, text, scale);
    }
}

// The machine's title: the largest caption of the logo clip its screen places.
std::string logoCaption(const Json& screen, const std::string& machine)
{
    for (const auto& layer : screen["layers"]) {
        if (layer.value("clip", "") != machine + "Logo") continue;
        auto logo = readDescriptor(machine + "Logo");
        if (!logo) return "";
        double size = 0;
        std::string text;
        largestLabel(*logo, size, text);
        return text;
    }
    return "";
}

TEST(MachineTitles, EveryMachineScreenIsTitledAsItsLobbyCard)
{
    int checked = 0;
    for (const auto& row : machines::catalogue()) {
        const std::string machine(row.className);
        auto screen = readDescriptor(machine);
        if (!screen || !fs::exists(kAssets / "screens" / (machine + ".json"))) continue;
        SCOPED_TRACE(machine);
        const std::string card = lobbyCaption(std::string(row.button));
        ASSERT_FALSE(card.empty()) << "no caption on lobby button " << row.button;
        EXPECT_EQ(logoCaption(*screen, machine), card);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
