#pragma once
// Small scene builders shared by the scene and tap tests.
#include "platform/scene.hpp"

#include <memory>
#include <string>
#include <vector>

namespace scene_helpers {

using namespace platform;

// Art with fixed bounds.
class BoxArt final : public ArtSource {
public:
    explicit BoxArt(Rect r) : r_(r) {}
    Rect bounds() const override { return r_; }

private:
    Rect r_;
};

inline std::shared_ptr<Shape> art(Rect r, const std::string& name = "")
{
    auto s = std::make_shared<Shape>(std::make_shared<BoxArt>(r));
    s->setName(name);
    return s;
}

inline Container::Ptr container(const std::string& name)
{
    auto c = std::make_shared<Container>();
    c->setName(name);
    return c;
}

// A named container with one piece of art: the usual shape of a button.
inline Container::Ptr button(const std::string& name, Rect r)
{
    auto c = container(name);
    c->addChild(art(r));
    return c;
}

inline std::vector<std::string> childNames(const Container& c)
{
    std::vector<std::string> out;
    for (auto& k : c.children()) out.push_back(k->name());
    return out;
}

inline std::string nameOf(const DisplayObject* o) { return o ? o->name() : std::string("<null>"); }

// Monospace metrics for text fields: half the font size per character.
class FixedMetrics final : public TextMetrics {
public:
    Point measure(const std::string& text, const TextFormat& f) const override
    {
        return {static_cast<double>(text.size()) * f.size * 0.5, f.size};
    }
};

} // namespace scene_helpers
