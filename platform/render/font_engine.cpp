/*
 * Measures text and renders it into premultiplied cairo images with SDL_ttf, using a fixed table
 * of font files from one directory. Both measure and rasterize get their font handles from font(),
 * which opens sizes on demand from file bytes held in memory. Measuring works at one reference
 * size and scales the result, while rasterizing opens the exact pixel size and caches the finished
 * image. The const methods update shared caches without a lock, so calls on one engine must not
 * overlap between threads.
 */
#include "platform/render/font_engine.hpp"

#include <SDL2/SDL_ttf.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

struct FontFile {
    const char* name;
    const char* file;
};

// The constructor requires each of these files to exist, so adding an entry makes its file
// mandatory at startup.
constexpr FontFile kFonts[] = {
    {"sans", "DejaVuSans.ttf"},
    {"sans-bold", "DejaVuSans-Bold.ttf"},
    {"condensed-bold", "DejaVuSansCondensed-Bold.ttf"},
    {"serif-bold", "DejaVuSerif-Bold.ttf"},
    {"mono", "DejaVuSansMono-Bold.ttf"},
};

// SDL_ttf sizes are points at a DPI; 9 DPI with points in eighths gives pixel
// sizes in eighths of a pixel (pixels = points * dpi / 72).
constexpr unsigned kDpi = 9;

// Copies a straight-alpha ARGB8888 SDL surface into a premultiplied cairo image
// at (dx, dy), compositing over what is there.
void blendInto(cairo_surface_t* dst, const SDL_Surface* src, int dx, int dy)
{
    // The pixels are read and written directly as 32-bit words, so src must be ARGB8888 and dst a
    // 32-bit cairo image. Rows advance by pitch and stride in bytes, since either may be padded
    // beyond the width. Pixels that land outside dst are skipped.
    unsigned char* base = cairo_image_surface_get_data(dst);
    int stride = cairo_image_surface_get_stride(dst);
    int w = cairo_image_surface_get_width(dst), h = cairo_image_surface_get_height(dst);
    for (int y = 0; y < src->h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h) continue;
        auto* in = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(src->pixels) + y * src->pitch);
        auto* out = reinterpret_cast<uint32_t*>(base + ty * stride);
        for (int x = 0; x < src->w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w) continue;
            uint32_t p = in[x];
            uint32_t a = p >> 24;
            if (a == 0) continue;
            // Cairo stores colour already multiplied by alpha. For example, red 255 at alpha 128
            // becomes 128; over an opaque red pixel, 255 * 127 / 255 adds 127 and the sum is 255
            // again. Each source channel is at most a and each scaled destination channel at most
            // 255 - a, so no sum carries into the neighbouring channel.
            uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
            uint32_t d = out[tx];
            uint32_t inv = 255 - a;
            uint32_t da = (d >> 24) * inv / 255 + a;
            uint32_t dr = ((d >> 16) & 0xFF) * inv / 255 + r;
            uint32_t dg = ((d >> 8) & 0xFF) * inv / 255 + g;
            uint32_t db = (d & 0xFF) * inv / 255 + b;
            out[tx] = (da << 24) | (dr << 16) | (dg << 8) | db;
        }
    }
}

// Takes rgb as 0xRRGGBB, so 0xFF8000 gives 255, 128, 0. The caller owns the result and must free
// it; it is null when rendering or conversion fails.
SDL_Surface* renderLine(TTF_Font* f, const std::string& text, unsigned rgb)
{
    SDL_Color c{Uint8((rgb >> 16) & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8(rgb & 0xFF), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
    // blendInto reads the pixels as ARGB8888 words, so any other layout is converted first.
    if (s != nullptr && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = conv;
    }
    return s;
}

std::string formatKey(const std::string& text, const TextFormat& f, double scale, const std::optional<TextOutline>& o)
{
    // The values' own bytes, not their printed form: built on every text of every frame.
    auto bytes = [](std::string& k, const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    std::string key;
    key.reserve(f.font.size() + text.size() + 48);
    // The zero byte ends the variable-length font name, the fields after it have fixed sizes, and
    // the text comes last, so different inputs cannot run together into one key. The 'o' or '-'
    // marks whether outline fields follow.
    key += f.font;
    key += '\0';
    bytes(key, f.size);
    bytes(key, f.color);
    bytes(key, scale);
    key += o ? 'o' : '-';
    if (o) {
        bytes(key, o->color);
        bytes(key, o->width);
    }
    key += text;
    return key;
}

} // namespace

namespace {
size_t bytesOf(const TextImage& image)
{
    return image.surface ? size_t(cairo_image_surface_get_stride(image.surface)) *
                               size_t(cairo_image_surface_get_height(image.surface))
                         : 0;
}
} // namespace

TextImage::~TextImage()
{
    // The pixman image points into the cairo surface's own pixel memory, so it is released before
    // the surface that owns that memory.
    if (pixels != nullptr) pixman_image_unref(pixels);
    if (surface != nullptr) cairo_surface_destroy(surface);
}

FontEngine::FontEngine(std::filesystem::path fontDir) : dir_(std::move(fontDir))
{
    if (TTF_Init() != 0) throw std::runtime_error(std::string("font engine: ") + TTF_GetError());
    ownsInit_ = true;
    for (const auto& f : kFonts) {
        auto p = dir_ / f.file;
        if (!std::filesystem::exists(p)) {
            // A constructor that throws never reaches the destructor, so the TTF_Init above has to
            // be undone here.
            TTF_Quit();
            throw std::runtime_error("font engine: missing font file " + p.string());
        }
    }
}

FontEngine::~FontEngine()
{
    index_.clear();
    lru_.clear();
    // Fonts have to be closed while SDL_ttf is still initialised, hence before TTF_Quit. Images
    // already handed out hold only cairo and pixman data and stay usable.
    for (auto& [key, f] : fonts_) {
        TTF_CloseFont(f.font);
    }
    if (ownsInit_) TTF_Quit();
}

bool FontEngine::knownFont(const std::string& font)
{
    for (const auto& f : kFonts) {
        if (font == f.name) return true;
    }
    return false;
}

std::filesystem::path FontEngine::fileFor(const std::string& name) const
{
    for (const auto& f : kFonts) {
        if (name == f.name) return dir_ / f.file;
    }
    return dir_ / "DejaVuSans-Bold.ttf";
}

// The returned handle belongs to the cache and may be closed by a later call that has to make
// room, so callers must not keep it. An unknown name uses sans-bold, and sizes below one eighth of
// a pixel are raised to one eighth.
TTF_Font* FontEngine::font(const std::string& name, int eighths, int outlinePx) const
{
    std::string known = knownFont(name) ? name : "sans-bold";
    eighths = std::max(eighths, 1);
    // The outline width is a setting on the handle itself, so plain and outlined text of the same
    // size need separate handles.
    auto key = std::make_tuple(known, eighths, outlinePx);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.used = ++fontUses_;
        return it->second.font;
    }
    if (fonts_.size() >= kMaxOpenFonts) {
        // Texts that shrink to fit open a size at a time; past this many the
        // size asked for least recently is let go (each holds a face and its
        // glyph cache): the sizes in use stay open, and what they hold level.
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    // From the font file's bytes, read once: a size opened later (and each
    // glyph it loads) reads no file.
    auto& bytes = files_[known];
    if (bytes.empty()) {
        std::ifstream in(fileFor(known), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // SDL reads straight from this buffer without copying, so the bytes in files_ must stay
    // unchanged while any font opened from them is open. The 1 lets SDL_ttf close the stream along
    // with the font. A size of 144 eighths gives 144 * 9 / 72 = 18 pixels.
    TTF_Font* f = TTF_OpenFontDPIRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, eighths, kDpi, kDpi);
    if (f == nullptr) throw std::runtime_error(std::string("font engine: ") + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    fonts_.emplace(key, OpenFont{f, ++fontUses_});
    return f;
}

bool FontEngine::tabularDigits(const std::string& font) const
{
    auto it = tabular_.find(font);
    if (it != tabular_.end()) return it->second;
    TTF_Font* f = this->font(font, kReferencePx * kSizeSteps, 0);
    auto width = [f](const std::string& t) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, t.c_str(), &w, &h);
        return w;
    };
    // Every digit as wide as '0', alone and beside each character a number shows.
    const std::string chars = "0123456789,.-";
    bool same = true;
    // Pairs are checked as well as single characters because kerning can change a width: "1," must
    // be as wide as "0,". The answer is kept per font, so these measurements run once.
    for (char a : chars) {
        for (char b : chars) {
            std::string pair{a, b};
            std::string norm = pair;
            for (char& c : norm) c = (c >= '0' && c <= '9') ? '0' : c;
            if (norm != pair && width(pair) != width(norm)) same = false;
        }
        std::string one{a}, normOne{(a >= '0' && a <= '9') ? '0' : a};
        if (width(one) != width(normOne)) same = false;
    }
    tabular_.emplace(font, same);
    return same;
}

Point FontEngine::measure(const std::string& text, const TextFormat& format) const
{
    if (text.empty() || format.size <= 0.0) return {0.0, 0.0};
    const std::string& known = knownFont(format.font) ? format.font : fallback_;
    // Numbers that count up change every frame: in a font whose digits are all
    // alike they measure as the same text with zeros, so they are measured once.
    std::string& key = scratch_;
    // The key is font, bar, text, and the part from start on is also the string that gets
    // measured. With tabular digits "1,234" and "9,876" both become "0,000" and share one entry.
    key.assign(known);
    key += '|';
    size_t start = key.size();
    key += text;
    bool number = true;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-')) {
            number = false;
            break;
        }
    }
    if (number && tabularDigits(known)) {
        for (size_t i = start; i < key.size(); ++i) {
            if (key[i] >= '0' && key[i] <= '9') key[i] = '0';
        }
    }
    auto it = measured_.find(key);
    if (it == measured_.end()) {
        // Emptying the whole map is enough because an entry can always be measured again; the key
        // lives in scratch_ and survives the clear.
        if (measured_.size() > 4096) measured_.clear(); // counters write many texts
        TTF_Font* f = font(known, kReferencePx * kSizeSteps, 0);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, key.c_str() + start, &w, &h);
        it = measured_.emplace(key, Point{double(w), double(TTF_FontHeight(f))}).first;
    }
    // Sizes scale linearly from the reference, so text at half the reference size measures half as
    // wide and half as high.
    double k = format.size / kReferencePx;
    return {it->second.x * k, it->second.y * k};
}

std::shared_ptr<const TextImage> FontEngine::rasterize(const std::string& text, const TextFormat& format, double scale,
                                                       const std::optional<TextOutline>& outline) const
{
    if (text.empty() || format.size <= 0.0 || scale <= 0.0) return nullptr;
    std::string key = formatKey(text, format, scale, outline);
    if (auto it = index_.find(key); it != index_.end()) {
        // Moves the entry to the front as most recently used; splice keeps list iterators valid,
        // so index_ needs no update.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->second;
    }

    int eighths = int(std::lround(format.size * scale * kSizeSteps));
    int outlinePx = 0;
    // A thin outline still shows: width 0.3 at scale 1 rounds to 0 and is raised to 1 pixel.
    if (outline && outline->width > 0.0) outlinePx = std::max(1, int(std::lround(outline->width * scale)));
    TTF_Font* f = font(format.font, eighths, 0);

    auto image = std::make_shared<TextImage>();
    image->scale = scale;
    int adv = 0, lineH = 0;
    TTF_SizeUTF8(f, text.c_str(), &adv, &lineH);
    lineH = TTF_FontHeight(f);
    // Dividing by scale returns the size to the units of format.size, whatever resolution was
    // drawn.
    image->width = adv / scale;
    image->height = lineH / scale;

    // The body is drawn before the outline font is requested, so f is no longer needed if that
    // request closes a font.
    SDL_Surface* body = renderLine(f, text, format.color);
    SDL_Surface* ring = nullptr;
    if (outlinePx > 0) ring = renderLine(font(format.font, eighths, outlinePx), text, outline->color);
    // Leaves room for the outline on both sides: a body 40 wide with a 2 pixel outline needs 44.
    // If nothing rendered, the image is a single transparent pixel.
    int w = std::max(body ? body->w + 2 * outlinePx : 0, ring ? ring->w : 0);
    int h = std::max(body ? body->h + 2 * outlinePx : 0, ring ? ring->h : 0);
    image->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(image->surface);
    std::memset(cairo_image_surface_get_data(image->surface), 0,
                size_t(cairo_image_surface_get_stride(image->surface)) * size_t(std::max(h, 1)));
    // SDL_ttf draws an outlined line shifted by the outline width; the plain
    // line goes on top of it at the same shift.
    if (ring != nullptr) blendInto(image->surface, ring, 0, 0);
    if (body != nullptr) blendInto(image->surface, body, outlinePx, outlinePx);
    cairo_surface_mark_dirty(image->surface);
    image->pixels = pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(image->surface),
                                             cairo_image_surface_get_height(image->surface),
                                             reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image->surface)),
                                             cairo_image_surface_get_stride(image->surface));
    // Tells the drawer how far the plain text sits inside the image, so outlined and plain text
    // can line up.
    image->originX = outlinePx;
    image->originY = outlinePx;
    if (body) SDL_FreeSurface(body);
    if (ring) SDL_FreeSurface(ring);

    lru_.emplace_front(key, image);
    index_[key] = lru_.begin();
    cachedBytes_ += bytesOf(*image);
    // Bounded by count and by pixels: counting texts write a new text every frame.
    while (lru_.size() > 1 && (lru_.size() > kCacheCapacity || cachedBytes_ > kCacheBytes)) {
        cachedBytes_ -= bytesOf(*lru_.back().second);
        index_.erase(lru_.back().first);
        lru_.pop_back();
    }
    return image;
}

} // namespace platform
