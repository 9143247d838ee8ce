#include "platform/render/sampled.hpp"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUENMARA_SAMPLED_AVX2 1
#endif

namespace platform {

namespace {

// a * b / 255 for 8-bit values, rounded.
inline uint32_t mul8(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b + 0x80u;
    return (t + (t >> 8)) >> 8;
}

// s OVER d, premultiplied, two channels at a time with rounding.
inline uint32_t over(uint32_t s, uint32_t d)
{
    const uint32_t ia = 255u - (s >> 24);
    uint32_t rb = (d & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return s + (rb | ag);
}

// s at `alpha`, channel by channel.
inline uint32_t fade(uint32_t s, uint32_t alpha)
{
    if (alpha >= 255u) return s;
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) out |= mul8((s >> c) & 0xffu, alpha) << c;
    return out;
}

// One row's pixels [xa, xb) (device x), the first at source position (u, v)
// in 16.16 fixed point (bilinear: of its sample's top-left source pixel, half
// a pixel taken off), each next one (du, dv) further; `out` at pixel xa.
struct Row {
    const PixelRows* src;
    uint32_t* out;
    int xa, xb;
    int64_t u, v, du, dv;
    uint32_t alpha;
    uint32_t* scratch; // bilinear only: room for a row of `scratchSize` column values
    size_t scratchSize;
};

inline uint32_t pixelAt(const PixelRows& s, int64_t i, int64_t j)
{
    if (i < 0 || j < 0 || i >= s.width || j >= s.height) return 0;
    return s.data[size_t(j) * size_t(s.stride) + size_t(i)] | (s.opaque ? 0xff000000u : 0u);
}

void nearestScalar(const Row& r)
{
    const PixelRows& s = *r.src;
    const uint32_t opaqueBits = s.opaque ? 0xff000000u : 0u;
    int64_t u = r.u, v = r.v;
    for (int x = r.xa; x < r.xb; ++x, u += r.du, v += r.dv) {
        const int64_t iu = u >> 16, iv = v >> 16;
        if (iu < 0 || iv < 0 || iu >= s.width || iv >= s.height) continue;
        const uint32_t p = s.data[size_t(iv) * size_t(s.stride) + size_t(iu)] | opaqueBits;
        uint32_t& d = r.out[x - r.xa];
        d = over(fade(p, r.alpha), d);
    }
}

void bilinearScalar(const Row& r)
{
    const PixelRows& s = *r.src;
    int64_t u = r.u, v = r.v;
    for (int x = r.xa; x < r.xb; ++x, u += r.du, v += r.dv) {
        const int64_t i = u >> 16, j = v >> 16;
        if (i < -1 || j < -1 || i >= s.width || j >= s.height || r.alpha == 0) continue;
        const uint32_t wx = uint32_t(u >> 8) & 0xffu, wy = uint32_t(v >> 8) & 0xffu;
        const uint32_t p00 = pixelAt(s, i, j), p10 = pixelAt(s, i + 1, j), p01 = pixelAt(s, i, j + 1),
                       p11 = pixelAt(s, i + 1, j + 1);
        if ((p00 | p10 | p01 | p11) == 0) continue;
        uint32_t out = 0;
        for (int c = 0; c < 32; c += 8) {
            // Down each of the two columns first, then across.
            const uint32_t left = (((p00 >> c) & 0xffu) * (256u - wy) + ((p01 >> c) & 0xffu) * wy + 0x80u) >> 8;
            const uint32_t right = (((p10 >> c) & 0xffu) * (256u - wy) + ((p11 >> c) & 0xffu) * wy + 0x80u) >> 8;
            uint32_t ch = (left * (256u - wx) + right * wx + 0x80u) >> 8;
            if (r.alpha < 255u) ch = mul8(ch, r.alpha);
            out |= ch << c;
        }
        uint32_t& d = r.out[x - r.xa];
        d = over(out, d);
    }
}

#ifdef QUENMARA_SAMPLED_AVX2
inline bool laneSafe(int64_t u)
{
    constexpr int64_t kLimit = int64_t(1) << 30;
    return u > -kLimit && u < kLimit;
}

// s OVER d for eight pixels, as `over`.
__attribute__((target("avx2"))) inline __m256i over8(__m256i s, __m256i d)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80);
    __m256i ia = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(s, 24));
    ia = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low), ia), half);
    rb = _mm256_srli_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), 8);
    __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), ia), half);
    ag = _mm256_and_si256(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), _mm256_set1_epi16(int16_t(0xff00)));
    return _mm256_add_epi32(s, _mm256_or_si256(rb, ag));
}

// Eight pixels at `alpha` (0..255 in every 16-bit lane), as `fade`.
__attribute__((target("avx2"))) inline __m256i fade8(__m256i s, __m256i alpha)
{
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), alpha), half);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), alpha), half);
    lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
    return _mm256_packus_epi16(lo, hi);
}

// Eight pixels at once where their positions fit 32-bit lanes, the rest one by one.
__attribute__((target("avx2"))) void nearestAvx2(const Row& row)
{
    const Row r = row; // a copy the stores into the pixels cannot alias
    const PixelRows& s = *r.src;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i du8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.du)));
    const __m256i dv8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.dv)));
    const __m256i minus1 = _mm256_set1_epi32(-1), sw = _mm256_set1_epi32(s.width), sh = _mm256_set1_epi32(s.height);
    const __m256i rowPixels = _mm256_set1_epi32(s.stride);
    const __m256i opaque = _mm256_set1_epi32(s.opaque ? int32_t(0xff000000u) : 0);
    const __m256i alpha = _mm256_set1_epi16(int16_t(r.alpha));
    const bool wide = r.src->stride < (1 << 15) && s.width < (1 << 14) && s.height < (1 << 14) &&
                      std::abs(r.du) < (1 << 24) && std::abs(r.dv) < (1 << 24);
    const int* base = reinterpret_cast<const int*>(s.data);
    int x = r.xa;
    int64_t u = r.u, v = r.v;
    for (; wide && x + 8 <= r.xb && laneSafe(u) && laneSafe(v) && laneSafe(u + 8 * r.du) && laneSafe(v + 8 * r.dv);
         x += 8, u += 8 * r.du, v += 8 * r.dv) {
        const __m256i iu = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), du8), 16);
        const __m256i iv = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), dv8), 16);
        const __m256i in = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(iu, minus1), _mm256_cmpgt_epi32(sw, iu)),
                                            _mm256_and_si256(_mm256_cmpgt_epi32(iv, minus1), _mm256_cmpgt_epi32(sh, iv)));
        const __m256i idx = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(iv, rowPixels), iu), in);
        // Eight plain loads: this processor's gather instruction is slower.
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), idx);
        __m256i p = _mm256_setr_epi32(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]],
                                      base[at[6]], base[at[7]]);
        p = _mm256_and_si256(_mm256_or_si256(p, opaque), in);
        if (r.alpha < 255u) p = fade8(p, alpha);
        __m256i* to = reinterpret_cast<__m256i*>(r.out + (x - r.xa));
        // Pixels whose centre falls off the source keep what is there.
        const __m256i d = _mm256_loadu_si256(to);
        _mm256_storeu_si256(to, _mm256_blendv_epi8(d, over8(p, d), in));
    }
    // Leaves the wide registers clean: pixman's older vector code run
    // afterwards would otherwise pay for their upper halves.
    _mm256_zeroupper();
    Row rest = r;
    rest.out += x - r.xa;
    rest.xa = x;
    rest.u = u;
    rest.v = v;
    nearestScalar(rest);
}

// (a * (256 - w) + b * w + 128) / 256 in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i lerp16(__m256i a, __m256i b, __m256i w, __m256i iw)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(0x80)), 8);
}

// Channels (16-bit lanes) times a strength per lane, / 255 rounded, when `faded`.
__attribute__((target("avx2"))) inline __m256i fadeBy(__m256i c, __m256i alpha, bool faded)
{
    if (!faded) return c;
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(c, alpha), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// A 32-bit lane's low 16 bits copied to its high ones.
__attribute__((target("avx2"))) inline __m256i pair(__m256i w) { return _mm256_or_si256(w, _mm256_slli_epi32(w, 16)); }

// Nine source pixels from column i of a row (clear off the row, or with no row).
inline void nineAt(const uint32_t* row, int64_t i, int width, uint32_t opaqueBits, uint32_t out[9])
{
    for (int k = 0; k < 9; ++k) {
        const int64_t c = i + k;
        out[k] = row && c >= 0 && c < width ? row[c] | opaqueBits : 0u;
    }
}

// Eight source pixels from column i of a row that holds them (clear with no row).
__attribute__((target("avx2"))) inline __m256i eightAt(const uint32_t* row, int64_t i, __m256i opaque)
{
    if (row == nullptr) return _mm256_setzero_si256();
    return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)), opaque);
}

// s OVER the `n` (at most eight) pixels at `out`.
__attribute__((target("avx2"))) inline void storeOver(uint32_t* out, int n, __m256i s)
{
    if (n == 8) {
        __m256i* at = reinterpret_cast<__m256i*>(out);
        _mm256_storeu_si256(at, over8(s, _mm256_loadu_si256(at)));
        return;
    }
    alignas(32) uint32_t copy[8];
    for (int k = 0; k < 8; ++k) copy[k] = k < n ? out[k] : 0u;
    __m256i* at = reinterpret_cast<__m256i*>(copy);
    _mm256_store_si256(at, over8(s, _mm256_load_si256(at)));
    for (int k = 0; k < n; ++k) out[k] = copy[k];
}

// Source row k, or none outside the image.
inline const uint32_t* sourceRow(const PixelRows& s, int64_t k)
{
    return k >= 0 && k < s.height ? s.data + size_t(k) * size_t(s.stride) : nullptr;
}

// Eight pixels' channels blended across two columns and down two rows with
// the same weights, then faded: one half (`_mm256_unpacklo_epi8` or `hi`).
__attribute__((target("avx2"))) inline __m256i shiftedHalf(__m256i p00, __m256i p10, __m256i p01, __m256i p11,
                                                           __m256i wx, __m256i iwx, __m256i wy, __m256i iwy,
                                                           __m256i alpha, bool faded)
{
    const __m256i left = lerp16(p00, p01, wy, iwy), right = lerp16(p10, p11, wy, iwy);
    return fadeBy(lerp16(left, right, wx, iwx), alpha, faded);
}

// A run of an image moved by whole and fractional pixels only (unscaled,
// unturned): the same weights for every pixel and two source rows read
// straight, eight pixels at a time (the ends through small copies).
__attribute__((target("avx2"))) void shiftedAvx2(const Row& row)
{
    const Row r = row; // a copy the stores into the pixels cannot alias
    const PixelRows& s = *r.src;
    const int64_t j = r.v >> 16;
    const uint32_t* top = sourceRow(s, j);
    const uint32_t* bottom = sourceRow(s, j + 1);
    if (top == nullptr && bottom == nullptr) return;
    const int64_t i0 = r.u >> 16; // the source column of the run's first pixel
    const int16_t wxs = int16_t(uint32_t(r.u >> 8) & 0xffu), wys = int16_t(uint32_t(r.v >> 8) & 0xffu);
    const __m256i wx = _mm256_set1_epi16(wxs), iwx = _mm256_set1_epi16(int16_t(256 - wxs));
    const __m256i wy = _mm256_set1_epi16(wys), iwy = _mm256_set1_epi16(int16_t(256 - wys));
    const uint32_t opaqueBits = s.opaque ? 0xff000000u : 0u;
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int32_t(opaqueBits));
    const __m256i alpha = _mm256_set1_epi16(int16_t(r.alpha));
    const bool faded = r.alpha < 255u;
    alignas(32) uint32_t topCopy[9], bottomCopy[9];
    for (int x = r.xa; x < r.xb; x += 8) {
        const int n = std::min(8, r.xb - x);
        const int64_t i = i0 + (x - r.xa);
        __m256i p00, p10, p01, p11;
        if (i >= 0 && i + 9 <= int64_t(s.width)) {
            p00 = eightAt(top, i, opaque);
            p10 = eightAt(top, i + 1, opaque);
            p01 = eightAt(bottom, i, opaque);
            p11 = eightAt(bottom, i + 1, opaque);
        } else {
            nineAt(top, i, s.width, opaqueBits, topCopy);
            nineAt(bottom, i, s.width, opaqueBits, bottomCopy);
            p00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(topCopy));
            p10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(topCopy + 1));
            p01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottomCopy));
            p11 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottomCopy + 1));
        }
        const __m256i all = _mm256_or_si256(_mm256_or_si256(p00, p10), _mm256_or_si256(p01, p11));
        if (_mm256_testz_si256(all, all)) continue; // eight clear samples change nothing
        const __m256i lo = shiftedHalf(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero),
                                       _mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), wx, iwx, wy,
                                       iwy, alpha, faded);
        const __m256i hi = shiftedHalf(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero),
                                       _mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), wx, iwx, wy,
                                       iwy, alpha, faded);
        storeOver(r.out + (x - r.xa), n, _mm256_packus_epi16(lo, hi));
    }
    _mm256_zeroupper(); // see nearestAvx2
}

// A run of an image scaled but not turned (nor mirrored across): its pixels
// share one pair of source rows. The pair is blended down into a row of
// column values first (as `bilinearScalar` does for each pixel's two
// columns), then each pixel blends its two columns across, eight at a time.
__attribute__((target("avx2"))) void scaledAvx2(const Row& row)
{
    const Row r = row; // a copy the stores into the pixels cannot alias
    const PixelRows& s = *r.src;
    const int64_t j = r.v >> 16;
    const uint32_t* top = sourceRow(s, j);
    const uint32_t* bottom = sourceRow(s, j + 1);
    if (top == nullptr && bottom == nullptr) return;
    const int64_t lastU = r.u + int64_t(r.xb - 1 - r.xa) * r.du;
    const int64_t cLo = r.u >> 16, cHi = (lastU >> 16) + 1;
    const size_t n = size_t(cHi - cLo + 1);
    if (n + 16 > r.scratchSize) {
        bilinearScalar(r);
        return;
    }
    // Column values cLo .. cHi, then clear ones for the reads past the end.
    uint32_t* cols = r.scratch;
    const uint32_t wy = uint32_t(r.v >> 8) & 0xffu;
    const uint32_t opaqueBits = s.opaque ? 0xff000000u : 0u;
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int32_t(opaqueBits));
    const __m256i wy16 = _mm256_set1_epi16(int16_t(wy)), iwy16 = _mm256_set1_epi16(int16_t(256 - wy));
    for (size_t k = 0; k < n; ++k) {
        const int64_t c = cLo + int64_t(k);
        if (c >= 0 && c + 8 <= int64_t(s.width) && k + 8 <= n) {
            const __m256i t = eightAt(top, c, opaque), b = eightAt(bottom, c, opaque);
            const __m256i lo = lerp16(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), wy16, iwy16);
            const __m256i hi = lerp16(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), wy16, iwy16);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cols + k), _mm256_packus_epi16(lo, hi));
            k += 7;
            continue;
        }
        const bool in = c >= 0 && c < int64_t(s.width);
        const uint32_t pt = in && top ? top[c] | opaqueBits : 0u, pb = in && bottom ? bottom[c] | opaqueBits : 0u;
        uint32_t v = 0;
        for (int ch = 0; ch < 32; ch += 8) {
            v |= ((((pt >> ch) & 0xffu) * (256u - wy) + ((pb >> ch) & 0xffu) * wy + 0x80u) >> 8) << ch;
        }
        cols[k] = v;
    }
    for (size_t e = n; e < n + 16; ++e) cols[e] = 0;

    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i du8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.du)));
    const __m256i byte = _mm256_set1_epi32(0xff), c256 = _mm256_set1_epi32(256);
    const __m256i alpha = _mm256_set1_epi16(int16_t(r.alpha));
    const bool faded = r.alpha < 255u, near = r.du <= 65536;
    const int* colInts = reinterpret_cast<const int*>(cols);
    int64_t u = r.u;
    for (int x = r.xa; x < r.xb; x += 8, u += 8 * r.du) {
        const int count = std::min(8, r.xb - x);
        const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), du8);
        __m256i idx = _mm256_sub_epi32(_mm256_srai_epi32(uu, 16), _mm256_set1_epi32(int32_t(cLo)));
        // Lanes past the run read its last column (their pixels are not kept).
        if (count < 8) idx = _mm256_min_epi32(idx, _mm256_set1_epi32(int32_t(n - 1)));
        __m256i left, right;
        if (near) {
            // Steps of at most a column: lane k reads column first + k at most,
            // so eight columns from `first` (and from the next) hold them all.
            const int first = _mm256_cvtsi256_si32(idx);
            const __m256i rel = _mm256_sub_epi32(idx, _mm256_set1_epi32(first));
            left = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + first)), rel);
            right = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + first + 1)),
                                                rel);
        } else {
            left = _mm256_i32gather_epi32(colInts, idx, 4);
            right = _mm256_i32gather_epi32(colInts, _mm256_add_epi32(idx, _mm256_set1_epi32(1)), 4);
        }
        const __m256i both = _mm256_or_si256(left, right);
        if (_mm256_testz_si256(both, both)) continue; // eight clear samples change nothing
        __m256i wx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byte);
        const __m256i iwx = pair(_mm256_sub_epi32(c256, wx));
        wx = pair(wx);
        const __m256i lo = fadeBy(lerp16(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero),
                                         _mm256_unpacklo_epi32(wx, wx), _mm256_unpacklo_epi32(iwx, iwx)),
                                  alpha, faded);
        const __m256i hi = fadeBy(lerp16(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero),
                                         _mm256_unpackhi_epi32(wx, wx), _mm256_unpackhi_epi32(iwx, iwx)),
                                  alpha, faded);
        storeOver(r.out + (x - r.xa), count, _mm256_packus_epi16(lo, hi));
    }
    _mm256_zeroupper(); // see nearestAvx2
}

// Bilinear runs: moved and scaled images eight pixels at a time, the rest one by one.
__attribute__((target("avx2"))) void bilinearAvx2(const Row& r)
{
    const PixelRows& s = *r.src;
    const bool lanes = s.stride < (1 << 15) && s.width < (1 << 14) && s.height < (1 << 14) && r.du < (1 << 24) &&
                       laneSafe(r.u) && laneSafe(r.u + int64_t(r.xb - r.xa + 8) * r.du);
    if (r.dv != 0 || r.du <= 0 || !lanes) bilinearScalar(r);
    else if (r.du == 65536) shiftedAvx2(r);
    else scaledAvx2(r);
}

} // namespace

bool samplesFast()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#else
} // namespace

bool samplesFast() { return false; }
#endif

void drawSampled(const PixelRows& src, const PixelRows& dst, int ox, int oy, const Sampling& how,
                 const std::vector<PixelBox>& boxes, std::vector<uint32_t>& scratch)
{
    const Matrix& m = how.toSource;
    // Samples of smooth images are of their top-left source pixel: half a pixel off.
    const double off = how.smooth ? 0.5 : 0.0;
    const int64_t du = std::llround(m.a * 65536.0), dv = std::llround(m.b * 65536.0);
    if (how.smooth && scratch.size() < size_t(src.width) + 64) scratch.resize(size_t(src.width) + 64);
    for (size_t band = 0, next = 0; band < boxes.size(); band = next) {
        // A band: the boxes of the same rows.
        for (next = band + 1; next < boxes.size() && boxes[next].y0 == boxes[band].y0;) ++next;
        for (int y = boxes[band].y0; y < boxes[band].y1; ++y) {
            // The source position of device pixel (0, y)'s centre; pixel x's is x steps on.
            const double cy = y + oy + 0.5;
            const int64_t u0 = std::llround((m.a * 0.5 + m.c * cy + m.tx - off) * 65536.0);
            const int64_t v0 = std::llround((m.b * 0.5 + m.d * cy + m.ty - off) * 65536.0);
            // The row's stretch inside the reach, a pixel to spare each side.
            double lo = 1e30, hi = -1e30;
            for (int i = 0; i < how.corners; ++i) {
                const Point& p = how.reach[i];
                const Point& q = how.reach[(i + 1) % how.corners];
                if ((p.y <= cy && q.y >= cy) || (q.y <= cy && p.y >= cy)) {
                    const double x = p.y == q.y ? p.x : p.x + (cy - p.y) * (q.x - p.x) / (q.y - p.y);
                    lo = std::min({lo, x, p.y == q.y ? q.x : x});
                    hi = std::max({hi, x, p.y == q.y ? q.x : x});
                }
            }
            if (lo > hi) continue;
            for (size_t b = band; b < next; ++b) {
                const int xa = std::max(boxes[b].x0 + ox, int(std::floor(lo)) - 1);
                const int xb = std::min(boxes[b].x1 + ox, int(std::ceil(hi)) + 1);
                if (xa >= xb) continue;
                const Row row{&src, dst.data + size_t(y) * size_t(dst.stride) + (xa - ox), xa, xb, u0 + xa * du,
                              v0 + xa * dv, du, dv, how.alpha, scratch.data(), scratch.size()};
#ifdef QUENMARA_SAMPLED_AVX2
                if (how.smooth) bilinearAvx2(row);
                else nearestAvx2(row);
#else
                if (how.smooth) bilinearScalar(row);
                else nearestScalar(row);
#endif
            }
        }
    }
}

} // namespace platform
