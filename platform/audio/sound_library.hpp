#pragma once
// The game's sounds by name: every recipe of a directory, each rendered to PCM
// at most once (on first request) and kept for the library's lifetime.
#include "platform/audio/synth.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Not thread-safe: use from the UI thread (or before the audio thread starts).
class SoundLibrary {
public:
    SoundLibrary() = default;

    // Loads every `*.json` of `dir`; a sound is named after its file stem.
    // Throws std::runtime_error when the directory is missing or a recipe is bad
    // (the message names the file and the field).
    static SoundLibrary fromDirectory(const std::filesystem::path& dir);

    // Adds or replaces a sound. Replacing drops its rendered PCM.
    void add(const std::string& name, SoundRecipe recipe);

    std::vector<std::string> names() const; // sorted
    bool has(const std::string& name) const;
    // Null when there is no such sound.
    const SoundRecipe* recipe(const std::string& name) const;
    // Seconds; 0 when there is no such sound.
    double duration(const std::string& name) const;
    // The rendered samples, rendered on the first call. The reference stays
    // valid until the sound is replaced or the library is destroyed.
    // Throws std::out_of_range when there is no such sound.
    const Pcm& pcm(const std::string& name) const;

private:
    struct Entry {
        SoundRecipe recipe;
        mutable std::optional<Pcm> pcm;
    };
    std::map<std::string, Entry> sounds_;
};

} // namespace platform
