#pragma once
// The font engine: measures and rasterises single-line text with SDL2_ttf.
// Fonts are known by short names ("sans", "sans-bold", "condensed-bold",
// "serif-bold", "mono"); each is opened once per (font, pixel size, outline).
// Rasterised texts are kept in a bounded cache so a text that stays the same
// is never rasterised twice.
#include "platform/scene.hpp"

#include <cairo.h>

#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;
typedef union pixman_image pixman_image_t;

namespace platform {

// An optional outline around rasterised text (static captions use it).
struct TextOutline {
    unsigned color = 0x000000; // 0xRRGGBB
    double width = 0.0;        // design units
    friend bool operator==(const TextOutline&, const TextOutline&) = default;
};

// One rasterised text: a premultiplied ARGB32 image at `scale` pixels per design
// unit. The line box (advance width × font height) starts at pixel (originX,
// originY) inside the image; the image may reach past it for outlines.
struct TextImage {
    cairo_surface_t* surface = nullptr; // owned
    pixman_image_t* pixels = nullptr;   // owned, over `surface`'s pixels, for compositing
    double scale = 1.0;
    double originX = 0.0, originY = 0.0; // pixels
    double width = 0.0, height = 0.0;    // line box in design units
    TextImage() = default;
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;
    ~TextImage();
};

class FontEngine : public TextMetrics {
public:
    static constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

    // Throws std::runtime_error when SDL_ttf cannot start or a font file is missing.
    explicit FontEngine(std::filesystem::path fontDir = kDefaultFontDir);
    ~FontEngine() override;
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // Whether `font` is one of the known font names.
    static bool knownFont(const std::string& font);

    // Size of the text's line box in design units: the advance width and the
    // font's line height. Linear in the size (measured once at a large size
    // and scaled), so it grows with the size and with the text. Unknown fonts
    // measure as "sans-bold". An empty text measures {0, 0}.
    Point measure(const std::string& text, const TextFormat& format) const override;

    // The text in the format's font, size and colour (alignment is the
    // caller's), rasterised at `scale` pixels per design unit. Cached by
    // (text, format, scale, outline). Null for an empty text.
    std::shared_ptr<const TextImage> rasterize(const std::string& text, const TextFormat& format, double scale,
                                               const std::optional<TextOutline>& outline = std::nullopt) const;

    // Number of rasterised texts held in the cache.
    size_t cachedImages() const { return lru_.size(); }

private:
    // Font size quantum: sizes are opened in eighths of a pixel.
    static constexpr int kSizeSteps = 8;
    static constexpr int kReferencePx = 64;
    static constexpr size_t kCacheCapacity = 1024;
    static constexpr size_t kCacheBytes = size_t(3) << 20; // pixels of the cached texts
    static constexpr size_t kMaxOpenFonts = 48;

    TTF_Font* font(const std::string& name, int eighths, int outlinePx) const;
    // Whether the font's digits all measure alike, alone and beside ",", "." and "-".
    bool tabularDigits(const std::string& font) const;
    std::filesystem::path fileFor(const std::string& name) const;

    std::filesystem::path dir_;
    bool ownsInit_ = false;
    // The open sizes, and when each was last asked for.
    struct OpenFont {
        TTF_Font* font;
        unsigned long used;
    };
    mutable std::map<std::string, std::vector<char>> files_; // the font files' bytes the open sizes read
    mutable std::map<std::tuple<std::string, int, int>, OpenFont> fonts_;
    mutable unsigned long fontUses_ = 0;
    mutable std::unordered_map<std::string, Point> measured_; // per (font, text) at the reference size
    mutable std::map<std::string, bool> tabular_;
    mutable std::string scratch_;            // the measure cache's key, reused
    const std::string fallback_ = "sans-bold";

    using Entry = std::pair<std::string, std::shared_ptr<const TextImage>>;
    mutable std::list<Entry> lru_; // most recent first
    mutable size_t cachedBytes_ = 0;
    mutable std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace platform
