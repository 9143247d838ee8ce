/*
 * Keeps a map from sound name to recipe, with the rendered samples stored beside a recipe once
 * they have been asked for. Loading a directory parses every recipe up front, so a bad one fails
 * at load time, while the costly rendering waits for the first pcm() call. Of the lookups, only
 * pcm() throws for an unknown name; the others answer with false, null or 0.
 */
#include "platform/audio/sound_library.hpp"

#include <algorithm>
#include <stdexcept>

namespace platform {

SoundLibrary SoundLibrary::fromDirectory(const std::filesystem::path& dir)
{
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // gets the same message as a missing one.
    if (!std::filesystem::is_directory(dir, ec)) {
        throw std::runtime_error(dir.string() + ": no such sound directory");
    }
    // Sorted, so the first bad recipe reported is the same on every machine.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    SoundLibrary library;
    for (const auto& file : files) {
        library.add(file.stem().string(), SoundRecipe::load(file.string()));
    }
    return library;
}

void SoundLibrary::add(const std::string& name, SoundRecipe recipe)
{
    sounds_.insert_or_assign(name, Entry{std::move(recipe), std::nullopt});
}

std::vector<std::string> SoundLibrary::names() const
{
    std::vector<std::string> out;
    out.reserve(sounds_.size());
    for (const auto& [name, entry] : sounds_) {
        out.push_back(name);
    }
    return out;
}

bool SoundLibrary::has(const std::string& name) const
{
    return sounds_.count(name) != 0;
}

const SoundRecipe* SoundLibrary::recipe(const std::string& name) const
{
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second.recipe;
}

double SoundLibrary::duration(const std::string& name) const
{
    const SoundRecipe* r = recipe(name);
    return r ? r->duration() : 0.0;
}

const Pcm& SoundLibrary::pcm(const std::string& name) const
{
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        throw std::out_of_range("no sound named \"" + name + "\"");
    }
    const Entry& e = it->second;
    // `pcm` is mutable so that this const method can fill it. If render() throws, it stays empty
    // and the next call tries again.
    if (!e.pcm) {
        e.pcm = e.recipe.render();
    }
    return *e.pcm;
}

} // namespace platform
