#pragma once
// The asset library: every clip and screen descriptor of an asset directory
// (see assets/FORMAT.md), checked when loaded and turned into shared timelines
// and vector art. Creating an instance only runs the timeline's layer makers.
#include "platform/scene.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FontEngine;

class AssetLibrary {
public:
    // Loads assetDir/clips/*.json and assetDir/screens/*.json (a missing folder
    // is empty). Throws std::runtime_error("<file>: <field path>: <problem>")
    // on the first problem: bad JSON, an unknown field, a wrong type, a bad
    // colour, a missing clip, a reference cycle, an unknown placeholder.
    // When descriptors are read: all of them at once (every problem shows at
    // construction), or each on its first use (a quick start; a problem shows
    // when the broken descriptor is first used, as the same exception).
    enum class Loading { AllAtStart, OnFirstUse };
    AssetLibrary(std::filesystem::path assetDir, std::shared_ptr<FontEngine> fonts,
                 Loading loading = Loading::AllAtStart);
    ~AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    bool has(const std::string& name) const;
    // Every clip and screen name, sorted.
    std::vector<std::string> names() const;

    // A new instance with the descriptor's default params, or null if unknown.
    std::shared_ptr<Clip> create(const std::string& name) const;
    // Fills an existing clip (a C++ screen class deriving from Clip): library
    // name, nominal bounds and timeline. Throws std::runtime_error if unknown.
    void build(Clip& into, const std::string& name) const;

    // The metrics that text fields made by this library use.
    std::shared_ptr<const TextMetrics> textMetrics() const;
    const std::shared_ptr<FontEngine>& fonts() const { return fonts_; }

    // What one (descriptor, params) pair turns into; shared by its instances.
    struct Symbol {
        std::string name;
        std::optional<Rect> nominalBounds;
        std::shared_ptr<const Timeline> timeline;
    };

private:
    struct Descriptor;
    class Builder;

    // The descriptor of a name, read and checked on first use; null if unknown.
    const Descriptor* descriptor(const std::string& name) const;
    // The symbol of a name with its default params, built on first use; null if unknown.
    std::shared_ptr<const Symbol> defaultSymbol(const std::string& name) const;

    std::shared_ptr<FontEngine> fonts_;
    std::map<std::string, std::shared_ptr<Descriptor>> descriptors_;            // every file, read or not
    mutable std::map<std::string, std::shared_ptr<const Symbol>> defaults_;     // by name, default params
    mutable std::unique_ptr<Builder> builder_;                                  // keeps what it built
};

} // namespace platform
