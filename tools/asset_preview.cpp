// asset-preview: renders one clip of an asset directory to a PNG.
//
// Build:
//   cmake --build --preset release --target asset-preview   (build/release/asset-preview)
//
// Usage:
//   asset-preview <assetDir> <clipName> <out.png> [--frame N] [--scale S] [--background #RRGGBB] [--centre]
//                 [--list]
// The clip is placed at (0, 0) on a 480 × 800 stage (--centre: centred on it),
// shown at frame N (stopped), rendered at S pixels per unit and saved.
// --list prints the library's names instead (give any clip name and file).
#include "platform/assets.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/vector_art.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

using namespace platform;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: asset-preview <assetDir> <clipName> <out.png> [--frame N] [--scale S] "
                         "[--background #RRGGBB] [--centre] [--list]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return usage();
    std::string dir = argv[1], name = argv[2], out = argv[3];
    int frame = 1;
    double scale = 1.0;
    unsigned background = 0x000000;
    bool centre = false, list = false;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--frame") frame = std::atoi(next().c_str());
        else if (a == "--scale") scale = std::atof(next().c_str());
        else if (a == "--background") {
            std::string c = next();
            if (c.size() != 7 || c[0] != '#') return usage();
            background = unsigned(std::strtoul(c.c_str() + 1, nullptr, 16));
        } else if (a == "--centre" || a == "--center") centre = true;
        else if (a == "--list") list = true;
        else return usage();
    }
    if (scale <= 0.0) return usage();
    try {
        auto fonts = std::make_shared<FontEngine>();
        AssetLibrary lib(dir, fonts);
        if (list) {
            for (const auto& n : lib.names()) std::printf("%s\n", n.c_str());
            return 0;
        }
        auto clip = lib.create(name);
        if (!clip) {
            std::fprintf(stderr, "no clip named \"%s\" in %s\n", name.c_str(), dir.c_str());
            return 1;
        }
        if (frame != 1 && !clip->gotoAndStop(frame)) {
            std::fprintf(stderr, "\"%s\" has no frame %d (it has %d)\n", name.c_str(), frame, clip->totalFrames());
            return 1;
        }
        clip->stop();
        Stage stage(480, 800);
        // The background is a full-stage rect under the clip.
        if (background != 0) {
            ArtPrimitive bg;
            bg.path = makeArtPath([](cairo_t* cr) { cairo_rectangle(cr, 0, 0, 480, 800); });
            bg.fill = ArtPaint{ArtPaint::Kind::Solid, 0xFF000000u | background, {0, 0, 0, 0}, {}};
            std::vector<ArtPrimitive> items;
            items.push_back(std::move(bg));
            stage.addChild(std::make_shared<Shape>(std::make_shared<VectorArt>(std::move(items))));
        }
        stage.addChild(clip);
        Rect b = clip->localBounds();
        if (centre) clip->setPosition(240 - (b.x + b.w / 2), 400 - (b.y + b.h / 2));
        Renderer renderer(fonts);
        Canvas canvas(int(std::lround(480 * scale)), int(std::lround(800 * scale)));
        renderer.render(stage, canvas.surface(), scale, scale);
        if (!canvas.savePng(out)) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("%s: frame %d of %d, bounds [%g, %g, %g, %g] -> %s\n", name.c_str(), clip->currentFrame(),
                    clip->totalFrames(), b.x, b.y, b.w, b.h, out.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
