/*
 * Turns the JSON description of a drawing into vector art with ready-made cairo paths. Each list
 * entry is read by its type: shapes build a path and then share one reader for fill, stroke, alpha
 * and shadow, while labels and groups read their own fields and return early, groups by reading
 * their children recursively. SVG path strings go through a small scanner and are emitted as cairo
 * segments, with arcs and quadratic curves converted on the way. A JSON path string is passed down
 * through the readers so that a failure names the exact field, and the code relies on a failure
 * report not returning.
 */
#include "platform/render/art_parse.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

using R = DescriptorReader;

// ---------------------------------------------------------------- SVG paths

class PathScanner {
public:
    // Keeps a reference to the string, which must outlive the scanner.
    explicit PathScanner(const std::string& d) : d_(d) {}
    // Commas count as blanks, so any run of the two separates values.
    void skip()
    {
        while (pos_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[pos_])) || d_[pos_] == ',')) ++pos_;
    }
    bool atEnd()
    {
        skip();
        return pos_ >= d_.size();
    }
    // Looks at the first character alone: "-x" counts as a number here and is then refused by
    // number().
    bool atNumber()
    {
        skip();
        if (pos_ >= d_.size()) return false;
        char c = d_[pos_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    // Reads without a bounds check, so the caller must have seen atEnd() return false.
    char command()
    {
        skip();
        return d_[pos_++];
    }
    // Takes the longest number at the current place; a second dot or a sign ends it. Packed data
    // therefore splits as SVG expects: "1.5.5" gives 1.5 and .5, and "10-5" gives 10 and -5. On
    // failure the output is untouched and the position rests on the offending character.
    bool number(double& out)
    {
        skip();
        size_t i = pos_;
        if (i < d_.size() && (d_[i] == '-' || d_[i] == '+')) ++i;
        bool digits = false, dot = false;
        while (i < d_.size()) {
            char c = d_[i];
            if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
            else if (c == '.' && !dot) dot = true;
            else break;
            ++i;
        }
        if (!digits) return false;
        // An exponent is taken only when a digit follows. In "2e" the number is 2, and the "e" is
        // left over to be refused as an unknown command.
        if (i < d_.size() && (d_[i] == 'e' || d_[i] == 'E')) {
            size_t j = i + 1;
            if (j < d_.size() && (d_[j] == '-' || d_[j] == '+')) ++j;
            if (j < d_.size() && std::isdigit(static_cast<unsigned char>(d_[j]))) {
                while (j < d_.size() && std::isdigit(static_cast<unsigned char>(d_[j]))) ++j;
                i = j;
            }
        }
        out = std::strtod(d_.substr(pos_, i - pos_).c_str(), nullptr);
        pos_ = i;
        return true;
    }
    // Consumes exactly one character, because arc flags may be written without separators: in
    // "0110 10" the flags are 0 and 1, and the end point is 10, 10.
    bool flag(bool& out)
    {
        skip();
        if (pos_ >= d_.size() || (d_[pos_] != '0' && d_[pos_] != '1')) return false;
        out = d_[pos_++] == '1';
        return true;
    }
    size_t pos() const { return pos_; }

private:
    const std::string& d_;
    size_t pos_ = 0;
};

// An SVG elliptical arc from the current point, converted to centre form.
void svgArc(cairo_t* cr, double x1, double y1, double rx, double ry, double phiDeg, bool large, bool sweep, double x2,
            double y2)
{
    // Equal end points draw nothing. Without this test the half chord would be zero and so would
    // the divisor in the centre formula.
    if (x1 == x2 && y1 == y2) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0.0 || ry == 0.0) {
        cairo_line_to(cr, x2, y2);
        return;
    }
    double phi = phiDeg * kPi / 180.0, cs = std::cos(phi), sn = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes; the centre is found in that frame and
    // then rotated back.
    double dx = (x1 - x2) / 2.0, dy = (y1 - y2) / 2.0;
    double px = cs * dx + sn * dy, py = -sn * dx + cs * dy;
    // Above 1, the ellipse is too small to reach both points, and its radii grow just enough. From
    // (0,0) to (20,0) with radii 5, lambda is 100/25 = 4, so both radii double to 10 and the
    // centre falls on the midpoint (10,0).
    double lambda = (px * px) / (rx * rx) + (py * py) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * py * py - ry * ry * px * px;
    double den = rx * rx * py * py + ry * ry * px * px;
    // After the radii were enlarged the numerator is zero in theory and may come out slightly
    // negative by rounding; the clamp keeps the square root from giving NaN.
    double k = std::sqrt(std::max(0.0, num / den));
    // Two ellipses of this size pass through both points, and the sign picks the centre that
    // matches the two flags.
    if (large == sweep) k = -k;
    double cxp = k * rx * py / ry, cyp = -k * ry * px / rx;
    double cx = cs * cxp - sn * cyp + (x1 + x2) / 2.0, cy = sn * cxp + cs * cyp + (y1 + y2) / 2.0;
    // Signed angle from u to v, between -pi and pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double t1 = angle(1, 0, (px - cxp) / rx, (py - cyp) / ry);
    double dt = angle((px - cxp) / rx, (py - cyp) / ry, (-px - cxp) / rx, (-py - cyp) / ry);
    // The angle found may run the wrong way round, so a full turn is added or taken off to match
    // the sweep flag: -90 degrees with sweep set becomes 270.
    if (!sweep && dt > 0) dt -= 2 * kPi;
    if (sweep && dt < 0) dt += 2 * kPi;
    // The arc is drawn on a unit circle under a scaled matrix. Restoring the matrix keeps the
    // path, which isn't part of cairo's saved state, and prevents the scale from distorting a
    // later stroke.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, phi);
    cairo_scale(cr, rx, ry);
    if (dt > 0) cairo_arc(cr, 0, 0, 1, t1, t1 + dt);
    else cairo_arc_negative(cr, 0, 0, 1, t1, t1 + dt);
    cairo_restore(cr);
}

} // namespace

// Returns -1 when the whole string was read, else the offset where reading stopped. Segments
// before that offset have already been added to the context, so a caller must discard the path on
// failure.
long appendSvgPath(cairo_t* cr, const std::string& d)
{
    PathScanner s(d);
    double cx = 0, cy = 0, sx = 0, sy = 0; // current point and subpath start
    char cmd = 0;
    bool open = false;
    while (!s.atEnd()) {
        size_t at = s.pos();
        // A number where a command could stand repeats the previous command with new values.
        if (!s.atNumber()) {
            cmd = s.command();
            if (std::string("MmLlHhVvCcQqAaZz").find(cmd) == std::string::npos) return long(at);
            if (cmd == 'Z' || cmd == 'z') {
                cairo_close_path(cr);
                // Closing moves the current point back to the start of the subpath, so a relative
                // command after "z" counts from there.
                cx = sx;
                cy = sy;
                open = false;
                continue;
            }
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            // No command has been given yet, or the last one was a close, which takes no numbers
            // to repeat.
            return long(at);
        }
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        // Origin for the coordinates of this segment. At (10,20), "l5 5" ends at (15,25), while
        // "L5 5" ends at (5,5).
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        double v[7];
        // Each case reads all its values before drawing, so a segment with a missing number adds
        // nothing.
        auto nums = [&](int n) {
            for (int i = 0; i < n; ++i) {
                if (!s.number(v[i])) return false;
            }
            return true;
        };
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
        case 'M':
            if (!nums(2)) return long(s.pos());
            cx = ox + v[0];
            cy = oy + v[1];
            cairo_move_to(cr, cx, cy);
            sx = cx;
            sy = cy;
            open = true;
            // In "m10 10 5 0" the second pair is a relative line, which ends at (15,10).
            cmd = rel ? 'l' : 'L'; // further pairs are lines
            break;
        case 'L':
            if (!nums(2)) return long(s.pos());
            cx = ox + v[0];
            cy = oy + v[1];
            cairo_line_to(cr, cx, cy);
            break;
        case 'H':
            if (!nums(1)) return long(s.pos());
            cx = ox + v[0];
            cairo_line_to(cr, cx, cy);
            break;
        case 'V':
            if (!nums(1)) return long(s.pos());
            cy = oy + v[0];
            cairo_line_to(cr, cx, cy);
            break;
        case 'C':
            if (!nums(6)) return long(s.pos());
            cairo_curve_to(cr, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            cx = ox + v[4];
            cy = oy + v[5];
            break;
        case 'Q': {
            if (!nums(4)) return long(s.pos());
            double qx = ox + v[0], qy = oy + v[1], ex = ox + v[2], ey = oy + v[3];
            // cairo has only cubic curves. The same curve results from control points two thirds
            // of the way from each end to the quadratic one: from (0,0) through (30,0) to (30,30)
            // they are (20,0) and (30,10).
            cairo_curve_to(cr, cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy), ex + 2.0 / 3.0 * (qx - ex),
                           ey + 2.0 / 3.0 * (qy - ey), ex, ey);
            cx = ex;
            cy = ey;
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!nums(3) || !s.flag(large) || !s.flag(sweep) || !s.number(v[3]) || !s.number(v[4])) {
                return long(s.pos());
            }
            double ex = ox + v[3], ey = oy + v[4];
            // At the start of the data or after a close no subpath is under way, so the arc begins
            // one at the tracked point.
            if (!open) cairo_move_to(cr, cx, cy);
            svgArc(cr, cx, cy, v[0], v[1], v[2], large, sweep, ex, ey);
            cx = ex;
            cy = ey;
            break;
        }
        }
        if (cmd != 'M' && cmd != 'm') open = true;
    }
    return -1;
}

namespace {

// Must stay in the order of the names in readAlign, which pairs the two lists by index.
const TextFormat::Align kAligns[] = {TextFormat::Align::Left, TextFormat::Align::Center, TextFormat::Align::Right};

TextFormat::Align readAlign(const Json& obj, const R& rd, const std::string& path)
{
    std::string a = rd.string(obj, "align", path, "left");
    const char* names[] = {"left", "center", "right"};
    for (int i = 0; i < 3; ++i) {
        if (a == names[i]) return kAligns[i];
    }
    rd.fail(R::join(path, "align"), "expected left, center or right");
}

// A paint is either a colour string or a gradient object. The tests look at what resolve returns,
// not at the value as passed in.
ArtPaint readPaint(const Json& v, const R& rd, const std::string& path)
{
    const Json& r = rd.resolve(v, path);
    ArtPaint p;
    if (r.is_string()) {
        p.argb = rd.colour(r, path);
        return p;
    }
    rd.onlyFields(r, path, {"linear", "radial", "stops"});
    const Json* lin = R::field(r, "linear");
    const Json* rad = R::field(r, "radial");
    // Equal results mean that both kinds are present or neither is, and both cases are refused.
    if ((lin != nullptr) == (rad != nullptr)) rd.fail(path, "a gradient needs exactly one of linear or radial");
    const Json& g = lin ? *lin : *rad;
    std::string gp = R::join(path, lin ? "linear" : "radial");
    // A linear gradient has four numbers and a radial one three; geom holds them as written, and
    // the kind tells which set it is.
    size_t n = lin ? 4 : 3;
    rd.requireArray(g, gp);
    if (g.size() != n) rd.fail(gp, "expected " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) p.geom[i] = rd.number(g[i], R::at(gp, i));
    p.kind = lin ? ArtPaint::Kind::Linear : ArtPaint::Kind::Radial;
    const Json& stops = rd.required(r, "stops", path);
    std::string sp = R::join(path, "stops");
    rd.requireArray(stops, sp);
    if (stops.size() < 2) rd.fail(sp, "a gradient needs at least two stops");
    for (size_t i = 0; i < stops.size(); ++i) {
        std::string ip = R::at(sp, i);
        rd.requireArray(stops[i], ip);
        if (stops[i].size() != 2) rd.fail(ip, "expected [offset, colour]");
        double off = rd.number(stops[i][0], R::at(ip, 0));
        if (off < 0.0 || off > 1.0) rd.fail(R::at(ip, 0), "offset must be within 0..1");
        p.stops.emplace_back(off, rd.colour(stops[i][1], R::at(ip, 1)));
    }
    return p;
}

// Accepts zero and refuses values below it, so a rectangle of width 0 is valid.
double positive(const R& rd, const Json& obj, const char* name, const std::string& path)
{
    double v = rd.number(rd.required(obj, name, path), R::join(path, name));
    if (v < 0.0) rd.fail(R::join(path, name), "must not be negative");
    return v;
}

std::shared_ptr<cairo_path_t> roundRect(double x, double y, double w, double h, double r)
{
    // The radius is cut to half the shorter side, so a 40 by 10 rectangle with r 8 gets 5; a
    // negative one becomes 0 and gives plain corners. Width and height must not be negative, or
    // the clamp's upper bound would lie below its lower one; readRect checks that.
    r = std::clamp(r, 0.0, std::min(w, h) / 2.0);
    return makeArtPath([=](cairo_t* cr) {
        if (r <= 0.0) {
            cairo_rectangle(cr, x, y, w, h);
            return;
        }
        // Keeps cairo from joining an earlier current point to the first arc. The straight sides
        // need no calls of their own, because cairo links each arc to the end of the one before.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    });
}

std::shared_ptr<cairo_path_t> readRect(const Json& o, const R& rd, const std::string& path)
{
    double x = rd.number(o, "x", path, 0.0), y = rd.number(o, "y", path, 0.0);
    double w = positive(rd, o, "w", path), h = positive(rd, o, "h", path);
    double r = rd.number(o, "r", path, 0.0);
    return roundRect(x, y, w, h, r);
}

ArtPrimitive readPrimitive(const Json& o, const R& rd, const std::string& path);

// Labels and groups pass false for shapeKind and get just alpha and shadow; their other fields are
// read by their own branches.
void readPaintFields(ArtPrimitive& p, const Json& o, const R& rd, const std::string& path, bool shapeKind)
{
    if (shapeKind) {
        if (auto* f = R::field(o, "fill")) p.fill = readPaint(*f, rd, R::join(path, "fill"));
        if (auto* f = R::field(o, "stroke")) p.stroke = readPaint(*f, rd, R::join(path, "stroke"));
        p.strokeWidth = rd.number(o, "strokeWidth", path, 1.0);
        if (p.strokeWidth < 0.0) rd.fail(R::join(path, "strokeWidth"), "must not be negative");
        std::string cap = rd.string(o, "cap", path, "butt");
        if (cap == "butt") p.cap = CAIRO_LINE_CAP_BUTT;
        else if (cap == "round") p.cap = CAIRO_LINE_CAP_ROUND;
        else if (cap == "square") p.cap = CAIRO_LINE_CAP_SQUARE;
        else rd.fail(R::join(path, "cap"), "expected butt, round or square");
        std::string join = rd.string(o, "join", path, "miter");
        if (join == "miter") p.join = CAIRO_LINE_JOIN_MITER;
        else if (join == "round") p.join = CAIRO_LINE_JOIN_ROUND;
        else if (join == "bevel") p.join = CAIRO_LINE_JOIN_BEVEL;
        else rd.fail(R::join(path, "join"), "expected miter, round or bevel");
    }
    p.alpha = rd.number(o, "alpha", path, 1.0);
    if (p.alpha < 0.0 || p.alpha > 1.0) rd.fail(R::join(path, "alpha"), "must be within 0..1");
    if (auto* s = R::field(o, "shadow")) {
        std::string sp = R::join(path, "shadow");
        rd.onlyFields(*s, sp, {"dx", "dy", "blur", "color"});
        ArtShadow sh;
        sh.dx = rd.number(*s, "dx", sp, 0.0);
        sh.dy = rd.number(*s, "dy", sp, 0.0);
        sh.blur = rd.number(*s, "blur", sp, 0.0);
        if (sh.blur < 0.0) rd.fail(R::join(sp, "blur"), "must not be negative");
        if (auto* c = R::field(*s, "color")) sh.argb = rd.colour(*c, R::join(sp, "color"));
        p.shadow = sh;
    }
}

ArtPrimitive readPrimitive(const Json& o, const R& rd, const std::string& path)
{
    rd.requireObject(o, path);
    std::string type = rd.string(rd.required(o, "type", path), R::join(path, "type"));
    ArtPrimitive p;
    // Checks the keys of a shape against its own fields plus those readPaintFields reads. A new
    // shared paint field must be added to this list too, or every shape that uses it is refused.
    auto only = [&](std::initializer_list<std::string_view> shapeFields) {
        std::vector<std::string_view> all(shapeFields);
        for (auto f : {"type", "fill", "stroke", "strokeWidth", "cap", "join", "alpha", "shadow"}) all.push_back(f);
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (std::find(all.begin(), all.end(), it.key()) == all.end()) rd.fail(R::join(path, it.key()), "unknown field");
        }
    };
    if (type == "rect") {
        only({"x", "y", "w", "h", "r"});
        p.path = readRect(o, rd, path);
    } else if (type == "ellipse") {
        only({"cx", "cy", "rx", "ry", "r"});
        double cx = rd.number(o, "cx", path, 0.0), cy = rd.number(o, "cy", path, 0.0);
        auto r = rd.optNumber(o, "r", path);
        auto rx = rd.optNumber(o, "rx", path), ry = rd.optNumber(o, "ry", path);
        if (!r && !(rx && ry)) rd.fail(path, "an ellipse needs r, or rx and ry");
        // A given rx or ry wins over r, which fills in for a missing one: r 10 with rx 20 gives
        // radii 20 and 10.
        double ex = rx ? *rx : *r, ey = ry ? *ry : *r;
        // Zero is refused as well, since scaling by it below would give cairo a matrix it can't
        // invert.
        if (ex <= 0.0 || ey <= 0.0) rd.fail(path, "ellipse radii must be positive");
        p.path = makeArtPath([=](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, ex, ey);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_close_path(cr);
            cairo_restore(cr);
        });
    } else if (type == "polygon") {
        only({"points"});
        const Json& pts = rd.required(o, "points", path);
        std::string pp = R::join(path, "points");
        rd.requireArray(pts, pp);
        if (pts.size() < 2) rd.fail(pp, "a polygon needs at least two points");
        std::vector<Point> v;
        for (size_t i = 0; i < pts.size(); ++i) {
            std::string ip = R::at(pp, i);
            rd.requireArray(pts[i], ip);
            if (pts[i].size() != 2) rd.fail(ip, "expected [x, y]");
            v.push_back({rd.number(pts[i][0], R::at(ip, 0)), rd.number(pts[i][1], R::at(ip, 1))});
        }
        p.path = makeArtPath([&](cairo_t* cr) {
            cairo_move_to(cr, v[0].x, v[0].y);
            for (size_t i = 1; i < v.size(); ++i) cairo_line_to(cr, v[i].x, v[i].y);
            cairo_close_path(cr);
        });
    } else if (type == "star") {
        only({"cx", "cy", "points", "outer", "inner", "rotation"});
        double cx = rd.number(o, "cx", path, 0.0), cy = rd.number(o, "cy", path, 0.0);
        int n = rd.integer(rd.required(o, "points", path), R::join(path, "points"));
        if (n < 2) rd.fail(R::join(path, "points"), "a star needs at least two points");
        double outer = positive(rd, o, "outer", path), inner = positive(rd, o, "inner", path);
        double rot = rd.number(o, "rotation", path, 0.0) * kPi / 180.0;
        p.path = makeArtPath([=](cairo_t* cr) {
            // Corners alternate between the outer and inner radius in steps of 180/n degrees,
            // starting at -90, which is up while y grows downwards. With five points the step is
            // 36 degrees and the first inner corner lies at -54.
            for (int i = 0; i < 2 * n; ++i) {
                double a = -kPi / 2 + rot + i * kPi / n;
                double r = (i % 2 == 0) ? outer : inner;
                double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
        });
    } else if (type == "path") {
        only({"d"});
        std::string d = rd.string(rd.required(o, "d", path), R::join(path, "d"));
        long bad = -1;
        // The result is written through a reference and tested right after, so makeArtPath has to
        // run the callback before it returns. The polygon and line branches capture by reference
        // as well.
        p.path = makeArtPath([&](cairo_t* cr) { bad = appendSvgPath(cr, d); });
        if (bad >= 0) rd.fail(R::join(path, "d"), "bad path data at offset " + std::to_string(bad));
    } else if (type == "line") {
        only({"x1", "y1", "x2", "y2"});
        double v[4];
        const char* names[] = {"x1", "y1", "x2", "y2"};
        for (int i = 0; i < 4; ++i) v[i] = rd.number(rd.required(o, names[i], path), R::join(path, names[i]));
        // The shared field check lets "fill" through for every shape, so a line has to refuse it
        // here.
        if (R::field(o, "fill")) rd.fail(R::join(path, "fill"), "a line has no fill");
        p.path = makeArtPath([&](cairo_t* cr) {
            cairo_move_to(cr, v[0], v[1]);
            cairo_line_to(cr, v[2], v[3]);
        });
    } else if (type == "label") {
        rd.onlyFields(o, path, {"type", "x", "y", "text", "font", "size", "align", "outline", "fill", "alpha", "shadow"});
        p.kind = ArtPrimitive::Kind::Label;
        // Must come before the fill colour is handled, because that step multiplies the alpha read
        // here.
        readPaintFields(p, o, rd, path, false);
        p.x = rd.number(o, "x", path, 0.0);
        p.y = rd.number(o, "y", path, 0.0);
        p.text = rd.string(o, "text", path, "");
        // The read above gives "" for an absent field, so presence is tested separately: an empty
        // text is accepted, a missing one isn't.
        if (!R::field(o, "text")) rd.fail(R::join(path, "text"), "missing");
        p.format.font = rd.string(o, "font", path, "sans-bold");
        if (!FontEngine::knownFont(p.format.font)) rd.fail(R::join(path, "font"), "unknown font \"" + p.format.font + "\"");
        p.format.size = rd.number(o, "size", path, 20.0);
        if (p.format.size <= 0.0) rd.fail(R::join(path, "size"), "must be positive");
        p.format.align = readAlign(o, rd, path);
        unsigned argb = 0xFFFFFFFFu;
        if (auto* f = R::field(o, "fill")) {
            const Json& fr = rd.resolve(*f, R::join(path, "fill"));
            if (!fr.is_string()) rd.fail(R::join(path, "fill"), "a label's fill must be a colour");
            argb = rd.colour(fr, R::join(path, "fill"));
        }
        p.format.color = argb & 0xFFFFFFu;
        // The format keeps just the RGB part, so the colour's own opacity goes into the label's
        // alpha: a fill alpha of 0x80 with alpha 0.5 gives 0.5 * 128 / 255, about 0.25.
        p.alpha *= double(argb >> 24) / 255.0;
        if (auto* ol = R::field(o, "outline")) {
            std::string op = R::join(path, "outline");
            rd.onlyFields(*ol, op, {"color", "width"});
            TextOutline out;
            // The top byte is masked off, so an alpha given in the outline colour has no effect.
            out.color = rd.colour(rd.required(*ol, "color", op), R::join(op, "color")) & 0xFFFFFFu;
            out.width = rd.number(*ol, "width", op, 1.0);
            if (out.width < 0.0) rd.fail(R::join(op, "width"), "must not be negative");
            p.outline = out;
        }
        return p;
    } else if (type == "group") {
        rd.onlyFields(o, path, {"type", "items", "translate", "rotate", "scale", "alpha", "clip", "shadow"});
        p.kind = ArtPrimitive::Kind::Group;
        readPaintFields(p, o, rd, path, false);
        const Json& items = rd.required(o, "items", path);
        std::string ip = R::join(path, "items");
        rd.requireArray(items, ip);
        for (size_t i = 0; i < items.size(); ++i) p.items.push_back(readPrimitive(items[i], rd, R::at(ip, i)));
        double tx = 0, ty = 0, sx = 1, sy = 1;
        if (auto* t = R::field(o, "translate")) {
            std::string tp = R::join(path, "translate");
            rd.requireArray(*t, tp);
            if (t->size() != 2) rd.fail(tp, "expected [x, y]");
            tx = rd.number((*t)[0], R::at(tp, 0));
            ty = rd.number((*t)[1], R::at(tp, 1));
        }
        if (auto* s = R::field(o, "scale")) {
            std::string sp = R::join(path, "scale");
            if (s->is_array()) {
                if (s->size() != 2) rd.fail(sp, "expected a number or [sx, sy]");
                sx = rd.number((*s)[0], R::at(sp, 0));
                sy = rd.number((*s)[1], R::at(sp, 1));
            } else {
                sx = sy = rd.number(*s, sp);
            }
        }
        double rot = rd.number(o, "rotate", path, 0.0) * kPi / 180.0;
        double cs = std::cos(rot), sn = std::sin(rot);
        // Scales first, then rotates, then moves. With scale 2, rotation 90 and translation
        // (10,0), the point (1,0) becomes (2,0), then (0,2), and ends at (10,2).
        p.transform = {cs * sx, sn * sx, -sn * sy, cs * sy, tx, ty};
        if (auto* c = R::field(o, "clip")) {
            std::string cp = R::join(path, "clip");
            rd.onlyFields(*c, cp, {"type", "x", "y", "w", "h", "r"});
            if (auto* t = R::field(*c, "type"); t && rd.string(*t, R::join(cp, "type")) != "rect") {
                rd.fail(R::join(cp, "type"), "a clip must be a rect");
            }
            // In a group the path field holds the clip area instead of an outline to paint; "r"
            // rounds its corners as for a rect.
            p.path = readRect(*c, rd, cp);
        }
        return p;
    } else {
        rd.fail(R::join(path, "type"), "unknown primitive type \"" + type + "\"");
    }
    // Reached by the shapes with a path; labels and groups have returned by now.
    readPaintFields(p, o, rd, path, true);
    return p;
}

} // namespace

std::shared_ptr<VectorArt> parseArt(const Json& list, const DescriptorReader& rd, const std::string& path,
                                    std::shared_ptr<const TextMetrics> metrics, std::optional<Rect> declaredBounds)
{
    rd.requireArray(list, path);
    std::vector<ArtPrimitive> items;
    items.reserve(list.size());
    // The order of the list is kept, and the art object is made after every entry has been read,
    // so a bad entry leaves no partial drawing behind.
    for (size_t i = 0; i < list.size(); ++i) items.push_back(readPrimitive(list[i], rd, R::at(path, i)));
    return std::make_shared<VectorArt>(std::move(items), declaredBounds, std::move(metrics));
}

} // namespace platform
