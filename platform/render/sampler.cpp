#include "platform/render/sampler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUENMARA_SAMPLER_AVX2 1
#endif

namespace platform {

namespace {

// a * b / 255 for 8-bit values, rounded.
inline uint32_t mul8(uint32_t a, uint32_t b)
{
    uint32_t t = a * b + 0x80u;
    return (t + (t >> 8)) >> 8;
}

// s OVER d, premultiplied, channel by channel with rounding (two channels at a
// time). A clear s leaves d as it is.
inline uint32_t over(uint32_t s, uint32_t d)
{
    uint32_t ia = 255u - (s >> 24);
    uint32_t rb = (d & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return s + (rb | ag);
}

// One run of a row: device pixels [xa, xb), the first at source position
// (u, v) (16.16 fixed point), each next one (du, dv) further.
struct Run {
    const uint8_t* src;
    size_t srcStride;
    uint32_t sw, sh, opaqueBits;
    uint32_t* out;
    int xa, xb;
    int64_t u, v, du, dv;
    // Bilinear only: the strength (0..255), and another at up to two columns
    // (a clip's partly covered edges; `edgeL` is the first when both are one).
    uint32_t alpha;
    int edgeL, edgeR;
    uint32_t alphaL, alphaR;
    uint32_t alphaAt(int x) const { return x == edgeL ? alphaL : x == edgeR ? alphaR : alpha; }
    uint32_t* scratch;  // bilinear only: room for a row of `scratchSize` column values
    size_t scratchSize;
};

inline uint32_t pixelAt(const Run& r, int64_t i, int64_t j)
{
    if (i < 0 || j < 0 || uint64_t(i) >= r.sw || uint64_t(j) >= r.sh) return 0;
    return reinterpret_cast<const uint32_t*>(r.src + size_t(j) * r.srcStride)[i] | r.opaqueBits;
}

void nearestScalar(const Run& r)
{
    int64_t u = r.u, v = r.v;
    for (int x = r.xa; x < r.xb; ++x, u += r.du, v += r.dv) {
        const uint32_t iu = uint32_t(u >> 16), iv = uint32_t(v >> 16);
        if (iu >= r.sw || iv >= r.sh) continue;
        uint32_t s = reinterpret_cast<const uint32_t*>(r.src + size_t(iv) * r.srcStride)[iu];
        r.out[x] = over(s | r.opaqueBits, r.out[x]);
    }
}

// Positions here are of the sample's top-left source pixel (half a pixel taken off).
void bilinearScalar(const Run& r)
{
    int64_t u = r.u, v = r.v;
    for (int x = r.xa; x < r.xb; ++x, u += r.du, v += r.dv) {
        const int64_t i = u >> 16, j = v >> 16;
        if (i < -1 || j < -1 || i >= int64_t(r.sw) || j >= int64_t(r.sh)) continue;
        const uint32_t wx = uint32_t(u >> 8) & 0xffu, wy = uint32_t(v >> 8) & 0xffu;
        const uint32_t a = r.alphaAt(x);
        const uint32_t p00 = pixelAt(r, i, j), p10 = pixelAt(r, i + 1, j), p01 = pixelAt(r, i, j + 1),
                       p11 = pixelAt(r, i + 1, j + 1);
        if ((p00 | p10 | p01 | p11) == 0 || a == 0) continue;
        uint32_t s = 0;
        for (int c = 0; c < 32; c += 8) {
            // Down each of the two columns first, then across.
            uint32_t left = (((p00 >> c) & 0xffu) * (256u - wy) + ((p01 >> c) & 0xffu) * wy + 0x80u) >> 8;
            uint32_t right = (((p10 >> c) & 0xffu) * (256u - wy) + ((p11 >> c) & 0xffu) * wy + 0x80u) >> 8;
            uint32_t ch = (left * (256u - wx) + right * wx + 0x80u) >> 8;
            if (a < 255u) ch = mul8(ch, a);
            s |= ch << c;
        }
        r.out[x] = over(s, r.out[x]);
    }
}

#ifdef QUENMARA_SAMPLER_AVX2
// Whether a run's positions fit the wide paths' 32-bit lanes: runs are narrowed
// to the source's extent, and sources are far smaller than 16384 pixels.
bool fitsLanes(const Run& r)
{
    return r.srcStride % 4 == 0 && r.srcStride / 4 < (1u << 15) && r.sw < (1u << 14) && r.sh < (1u << 14) &&
           std::abs(r.du) < (1 << 24) && std::abs(r.dv) < (1 << 24);
}

inline bool laneSafe(int64_t u, int64_t v)
{
    constexpr int64_t kLimit = int64_t(1) << 30;
    return u > -kLimit && u < kLimit && v > -kLimit && v < kLimit;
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

// The lanes' source positions: (u, v) plus 0..7 steps.
struct Lanes {
    __m256i du8, dv8;
    __attribute__((target("avx2"))) explicit Lanes(const Run& r)
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        du8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.du)));
        dv8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.dv)));
    }
};

// Eight pixels base[idx[k]] (every index in range). Eight plain loads: the
// processor's gather instruction is slower, and more so between stores.
__attribute__((target("avx2"))) inline __m256i load8(const int* base, __m256i idx)
{
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), idx);
    return _mm256_setr_epi32(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]],
                             base[at[6]], base[at[7]]);
}

__attribute__((target("avx2"))) void nearestAvx2(const Run& run)
{
    const Run r = run; // a copy the stores into the pixels cannot alias
    int x = r.xa;
    int64_t u = r.u, v = r.v;
    if (fitsLanes(r)) {
        const Lanes lanes(r);
        const __m256i minus1 = _mm256_set1_epi32(-1);
        const __m256i sw = _mm256_set1_epi32(int32_t(r.sw)), sh = _mm256_set1_epi32(int32_t(r.sh));
        const __m256i rowPixels = _mm256_set1_epi32(int32_t(r.srcStride / 4));
        const __m256i opaque = _mm256_set1_epi32(int32_t(r.opaqueBits));
        const int* base = reinterpret_cast<const int*>(r.src);
        for (; x + 8 <= r.xb && laneSafe(u, v); x += 8, u += 8 * r.du, v += 8 * r.dv) {
            __m256i iu = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), lanes.du8), 16);
            __m256i iv = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), lanes.dv8), 16);
            __m256i in = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(iu, minus1), _mm256_cmpgt_epi32(sw, iu)),
                                          _mm256_and_si256(_mm256_cmpgt_epi32(iv, minus1), _mm256_cmpgt_epi32(sh, iv)));
            __m256i idx = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(iv, rowPixels), iu), in);
            __m256i s = _mm256_and_si256(load8(base, idx), in);
            s = _mm256_or_si256(s, _mm256_and_si256(opaque, in));
            // (No early out for eight clear pixels: a turned glow's scattered clear
            // ones cost more in missed branches than the blend they would spare.)
            __m256i* at = reinterpret_cast<__m256i*>(r.out + x);
            // Pixels whose centre falls off the source keep what is there.
            __m256i d = _mm256_loadu_si256(at);
            _mm256_storeu_si256(at, _mm256_blendv_epi8(d, over8(s, d), in));
        }
        // Leaves the wide registers clean: older vector code run afterwards
        // (pixman's) would otherwise pay for their upper halves on every instruction.
        _mm256_zeroupper();
    }
    Run rest = r;
    rest.xa = x;
    rest.u = u;
    rest.v = v;
    nearestScalar(rest);
}

// (a * (256 - w) + b * w + 128) / 256 in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i lerp16(__m256i a, __m256i b, __m256i w, __m256i iw)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(0x80)), 8);
}

// The weights and strengths of eight pixels, spread over their four channels
// in the order `_mm256_unpacklo_epi8` / `_mm256_unpackhi_epi8` give them.
struct ShiftWeights {
    __m256i wx, iwx, wy, iwy;
};

__attribute__((target("avx2"))) inline __m256i shiftedHalf(__m256i p00, __m256i p10, __m256i p01, __m256i p11,
                                                           const ShiftWeights& w, __m256i alpha, bool faded)
{
    __m256i left = lerp16(p00, p01, w.wy, w.iwy), right = lerp16(p10, p11, w.wy, w.iwy);
    __m256i c = lerp16(left, right, w.wx, w.iwx);
    if (faded) {
        __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(c, alpha), _mm256_set1_epi16(0x80));
        c = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    }
    return c;
}

// A 32-bit lane's low 16 bits copied to its high ones.
__attribute__((target("avx2"))) inline __m256i pair(__m256i w) { return _mm256_or_si256(w, _mm256_slli_epi32(w, 16)); }

// Channels (16-bit lanes) times a strength per lane, / 255 rounded, when `faded`.
__attribute__((target("avx2"))) inline __m256i fadeBy(__m256i c, __m256i alpha, bool faded)
{
    if (!faded) return c;
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(c, alpha), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Nine source pixels from column i of a row (clear off the row, or with no row).
inline void nineAt(const uint32_t* row, int64_t i, uint32_t sw, uint32_t opaqueBits, uint32_t out[9])
{
    for (int k = 0; k < 9; ++k) {
        int64_t c = i + k;
        out[k] = row && c >= 0 && c < int64_t(sw) ? row[c] | opaqueBits : 0u;
    }
}

// Eight source pixels from column i of a row that holds them (clear with no row).
__attribute__((target("avx2"))) inline __m256i eightAt(const uint32_t* row, int64_t i, __m256i opaque)
{
    if (row == nullptr) return _mm256_setzero_si256();
    return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)), opaque);
}

// Strengths of the eight pixels from x on, spread like `ShiftWeights`; false
// when all are the run's own (`lo`, `hi` untouched).
__attribute__((target("avx2"))) inline bool edgeAlphas(const Run& r, int x, __m256i& lo, __m256i& hi)
{
    if (!((r.edgeL >= x && r.edgeL < x + 8) || (r.edgeR >= x && r.edgeR < x + 8))) return false;
    alignas(32) uint32_t alphas[8];
    for (int k = 0; k < 8; ++k) alphas[k] = r.alphaAt(x + k);
    __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(alphas));
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    lo = _mm256_unpacklo_epi32(a, a);
    hi = _mm256_unpackhi_epi32(a, a);
    return true;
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

// Source row k of a run's image, or none outside it.
inline const uint32_t* sourceRow(const Run& r, int64_t k)
{
    return k >= 0 && k < int64_t(r.sh) ? reinterpret_cast<const uint32_t*>(r.src + size_t(k) * r.srcStride) : nullptr;
}

// A run of an image moved by whole and fractional pixels only (unscaled,
// unturned): the same weights for every pixel and two source rows read
// straight, eight pixels at a time (the ends through small copies).
__attribute__((target("avx2"))) void shiftedAvx2(const Run& run)
{
    const Run r = run; // a copy the stores into the pixels cannot alias
    const int64_t j = r.v >> 16;
    const uint32_t* top = sourceRow(r, j);
    const uint32_t* bottom = sourceRow(r, j + 1);
    if (top == nullptr && bottom == nullptr) return;
    const int64_t i0 = r.u >> 16; // the source column of the run's first pixel
    const int32_t wx = int32_t(uint32_t(r.u >> 8) & 0xffu), wy = int32_t(uint32_t(r.v >> 8) & 0xffu);
    const ShiftWeights w{_mm256_set1_epi16(int16_t(wx)), _mm256_set1_epi16(int16_t(256 - wx)),
                         _mm256_set1_epi16(int16_t(wy)), _mm256_set1_epi16(int16_t(256 - wy))};
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int32_t(r.opaqueBits));
    const __m256i plain = _mm256_set1_epi16(int16_t(r.alpha));
    alignas(32) uint32_t topCopy[9], bottomCopy[9];
    for (int x = r.xa; x < r.xb; x += 8) {
        const int n = std::min(8, r.xb - x);
        const int64_t i = i0 + (x - r.xa);
        __m256i p00, p10, p01, p11;
        if (i >= 0 && i + 9 <= int64_t(r.sw)) {
            p00 = eightAt(top, i, opaque);
            p10 = eightAt(top, i + 1, opaque);
            p01 = eightAt(bottom, i, opaque);
            p11 = eightAt(bottom, i + 1, opaque);
        } else {
            nineAt(top, i, r.sw, r.opaqueBits, topCopy);
            nineAt(bottom, i, r.sw, r.opaqueBits, bottomCopy);
            p00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(topCopy));
            p10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(topCopy + 1));
            p01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottomCopy));
            p11 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottomCopy + 1));
        }
        __m256i all = _mm256_or_si256(_mm256_or_si256(p00, p10), _mm256_or_si256(p01, p11));
        if (_mm256_testz_si256(all, all)) continue; // eight clear samples change nothing
        // Strengths: the run's own, but for a clip's edge columns.
        __m256i alo = plain, ahi = plain;
        bool faded = edgeAlphas(r, x, alo, ahi) || r.alpha < 255u;
        __m256i lo = shiftedHalf(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero),
                                 _mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), w, alo, faded);
        __m256i hi = shiftedHalf(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero),
                                 _mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), w, ahi, faded);
        storeOver(r.out + x, n, _mm256_packus_epi16(lo, hi));
    }
    _mm256_zeroupper(); // see nearestAvx2
}

// A run of an image scaled but not turned (nor mirrored across): its pixels
// share one pair of source rows. The pair is blended down into a row of
// column values first (as `bilinearScalar` does for each pixel's two
// columns), then each pixel blends its two columns across, eight at a time.
__attribute__((target("avx2"))) void scaledAvx2(const Run& run)
{
    const Run r = run; // a copy the stores into the pixels cannot alias
    const int64_t j = r.v >> 16;
    const uint32_t* top = sourceRow(r, j);
    const uint32_t* bottom = sourceRow(r, j + 1);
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
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int32_t(r.opaqueBits));
    const __m256i wy16 = _mm256_set1_epi16(int16_t(wy)), iwy16 = _mm256_set1_epi16(int16_t(256 - wy));
    size_t k = 0;
    for (; k < n; ++k) {
        const int64_t c = cLo + int64_t(k);
        if (c >= 0 && c + 8 <= int64_t(r.sw) && k + 8 <= n) {
            __m256i t = eightAt(top, c, opaque), b = eightAt(bottom, c, opaque);
            __m256i lo = lerp16(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), wy16, iwy16);
            __m256i hi = lerp16(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), wy16, iwy16);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cols + k), _mm256_packus_epi16(lo, hi));
            k += 7;
            continue;
        }
        const bool in = c >= 0 && c < int64_t(r.sw);
        const uint32_t pt = in && top ? top[c] | r.opaqueBits : 0u, pb = in && bottom ? bottom[c] | r.opaqueBits : 0u;
        uint32_t v = 0;
        for (int ch = 0; ch < 32; ch += 8) {
            v |= ((((pt >> ch) & 0xffu) * (256u - wy) + ((pb >> ch) & 0xffu) * wy + 0x80u) >> 8) << ch;
        }
        cols[k] = v;
    }
    for (size_t e = n; e < n + 16; ++e) cols[e] = 0;

    const Lanes lanes(r);
    const __m256i byte = _mm256_set1_epi32(0xff), c256 = _mm256_set1_epi32(256);
    const __m256i plain = _mm256_set1_epi16(int16_t(r.alpha));
    const bool near = r.du <= 65536;
    const int* colInts = reinterpret_cast<const int*>(cols);
    int64_t u = r.u;
    for (int x = r.xa; x < r.xb; x += 8, u += 8 * r.du) {
        const int count = std::min(8, r.xb - x);
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), lanes.du8);
        __m256i idx = _mm256_sub_epi32(_mm256_srai_epi32(uu, 16), _mm256_set1_epi32(int32_t(cLo)));
        if (count < 8) {
            // Lanes past the run read its last column (their pixels are not kept).
            idx = _mm256_min_epi32(idx, _mm256_set1_epi32(int32_t(n - 1)));
        }
        __m256i left, right;
        if (near) {
            // Steps of at most a column: lane k reads column first + k at most,
            // so eight columns from `first` (and from the next) hold them all.
            const int first = _mm256_cvtsi256_si32(idx);
            __m256i rel = _mm256_sub_epi32(idx, _mm256_set1_epi32(first));
            left = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + first)), rel);
            right = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + first + 1)),
                                                rel);
        } else {
            left = _mm256_i32gather_epi32(colInts, idx, 4);
            right = _mm256_i32gather_epi32(colInts, _mm256_add_epi32(idx, _mm256_set1_epi32(1)), 4);
        }
        __m256i both = _mm256_or_si256(left, right);
        if (_mm256_testz_si256(both, both)) continue; // eight clear samples change nothing
        __m256i wx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byte);
        __m256i iwx = pair(_mm256_sub_epi32(c256, wx));
        wx = pair(wx);
        __m256i alo = plain, ahi = plain;
        bool faded = edgeAlphas(r, x, alo, ahi) || r.alpha < 255u;
        __m256i lo = fadeBy(lerp16(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero),
                                   _mm256_unpacklo_epi32(wx, wx), _mm256_unpacklo_epi32(iwx, iwx)),
                            alo, faded);
        __m256i hi = fadeBy(lerp16(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero),
                                   _mm256_unpackhi_epi32(wx, wx), _mm256_unpackhi_epi32(iwx, iwx)),
                            ahi, faded);
        storeOver(r.out + x, count, _mm256_packus_epi16(lo, hi));
    }
    _mm256_zeroupper(); // see nearestAvx2
}

// Bilinear runs: shifted and scaled images eight pixels at a time, turned or
// mirrored ones one by one.
__attribute__((target("avx2"))) void bilinearAvx2(const Run& r)
{
    if (r.dv != 0 || r.du <= 0 || !fitsLanes(r) || !laneSafe(r.u, r.v) ||
        !laneSafe(r.u + int64_t(r.xb - r.xa + 8) * r.du, r.v))
        bilinearScalar(r);
    else if (r.du == 65536) shiftedAvx2(r);
    else scaledAvx2(r);
}

// One row of an aligned composite, eight pixels at a time.
__attribute__((target("avx2"))) void alignedRowAvx2(const uint32_t* src, uint32_t* out, int n, uint32_t opaqueBits)
{
    const __m256i opaque = _mm256_set1_epi32(int32_t(opaqueBits));
    const __m256i alphaBits = _mm256_set1_epi32(int32_t(0xff000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i s = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), opaque);
        if (_mm256_testz_si256(s, s)) continue; // clear: nothing changes
        __m256i* at = reinterpret_cast<__m256i*>(out + x);
        // All eight opaque: the source as it is.
        if (_mm256_testc_si256(s, alphaBits)) _mm256_storeu_si256(at, s);
        else _mm256_storeu_si256(at, over8(s, _mm256_loadu_si256(at)));
    }
    _mm256_zeroupper(); // see nearestAvx2
    for (; x < n; ++x) out[x] = over(src[x] | opaqueBits, out[x]);
}

bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

constexpr double kOne = 65536.0; // source positions are fixed point, 16 bits of fraction

// Walks the rows of [x0, x1) x [y0, y1) through `toDevice`, narrowing each row
// to the pixels whose source position `offset` (in source pixels) lies within
// [-reach, size + 1) of the source (and to the parts `open` leaves), and hands
// each run to `draw`.
template <class Draw>
void eachRun(const PixelView& src, const PixelView& dst, const Matrix& toDevice, double offset, double reach, int x0,
             int y0, int x1, int y1, const SourceHull* hull, const OpenRows* open, Run run, Draw&& draw)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, dst.width);
    y1 = std::min(y1, dst.height);
    if (x1 <= x0 || y1 <= y0 || src.width <= 0 || src.height <= 0) return;
    Matrix inv = toDevice.inverted();
    // A flat image draws nothing; one shrunk past a millionth of a pixel neither.
    constexpr double kHuge = 1e6;
    if (!(std::abs(inv.a) < kHuge && std::abs(inv.b) < kHuge && std::abs(inv.c) < kHuge && std::abs(inv.d) < kHuge &&
          std::abs(inv.tx) < kHuge * 1e3 && std::abs(inv.ty) < kHuge * 1e3) ||
        (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0))
        return;
    run.src = src.data;
    run.srcStride = size_t(src.stride);
    run.sw = uint32_t(src.width);
    run.sh = uint32_t(src.height);
    run.opaqueBits = src.opaque ? 0xff000000u : 0u;
    run.du = std::llround(inv.a * kOne);
    run.dv = std::llround(inv.b * kOne);
    // How u, v, u + v and u - v step along a row, and their inverses (the
    // same for every row).
    struct Step {
        bool flat;
        double inverse;
    };
    auto stepOf = [](double d) { return Step{std::abs(d) < 1e-12, std::abs(d) < 1e-12 ? 0.0 : 1.0 / d}; };
    const double du = double(run.du) / kOne, dv = double(run.dv) / kOne;
    const Step along[4] = {stepOf(du), stepOf(dv), stepOf(du + dv), stepOf(du - dv)};
    for (int y = y0; y < y1; ++y) {
        // Anchored at the row's first device pixel, not the area's: the same
        // pixel always lands on the same source position.
        const double cy = y + 0.5;
        const int64_t u0 = std::llround((inv.a * 0.5 + inv.c * cy + inv.tx - offset) * kOne);
        const int64_t v0 = std::llround((inv.b * 0.5 + inv.d * cy + inv.ty - offset) * kOne);
        // Narrow the row to where the source lies (a pixel either side to spare;
        // each pixel is still checked).
        double lo = x0, hi = x1;
        // Keeps the pixels whose position p0 + k dp lies within [min, max].
        auto keep = [&](double p0, const Step& step, double min, double max) {
            if (step.flat) {
                if (p0 < min || p0 > max) hi = lo;
                return;
            }
            double a = (min - p0) * step.inverse, b = (max - p0) * step.inverse;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a));
            hi = std::min(hi, std::ceil(b) + 1.0);
        };
        const double pu = double(u0) / kOne, pv = double(v0) / kOne;
        keep(pu, along[0], -reach - 1.0, src.width + 1.0);
        keep(pv, along[1], -reach - 1.0, src.height + 1.0);
        if (hull) {
            // Within the octagon, a pixel's margin either side: u + v and u - v
            // run along the row as the positions do (wider for samples that
            // reach a pixel further: diagonals twice as wide).
            const double axis = 1.0 + 2.0 * reach, diagonal = 2.0 + 3.0 * reach;
            keep(pu, along[0], hull->minX - axis, hull->maxX + axis);
            keep(pv, along[1], hull->minY - axis, hull->maxY + axis);
            keep(pu + pv, along[2], hull->minSum - diagonal, hull->maxSum + diagonal);
            keep(pu - pv, along[3], hull->minDiff - diagonal, hull->maxDiff + diagonal);
        }
        if (hi <= lo) continue;
        run.out = reinterpret_cast<uint32_t*>(dst.data + size_t(y) * size_t(dst.stride));
        auto part = [&](int a, int b) {
            run.xa = a;
            run.xb = b;
            run.u = u0 + int64_t(a) * run.du;
            run.v = v0 + int64_t(a) * run.dv;
            draw(run, y);
        };
        if (open) open->each(y, int(lo), int(hi), part);
        else part(int(lo), int(hi));
    }
}

} // namespace

bool fastSamplers()
{
#ifdef QUENMARA_SAMPLER_AVX2
    return hasAvx2();
#else
    return false;
#endif
}

void compositeNearest(const PixelView& src, const PixelView& dst, const Matrix& toDevice, int x0, int y0, int x1,
                      int y1, const SourceHull* hull, bool scalarOnly, const OpenRows* open)
{
#ifdef QUENMARA_SAMPLER_AVX2
    void (*draw)(const Run&) = !scalarOnly && hasAvx2() ? nearestAvx2 : nearestScalar;
#else
    (void)scalarOnly;
    void (*draw)(const Run&) = nearestScalar;
#endif
    eachRun(src, dst, toDevice, 0.0, 0.0, x0, y0, x1, y1, hull, open, Run{}, [&](const Run& r, int) { draw(r); });
}

SourceHull SourceHull::of(const PixelView& src)
{
    SourceHull h;
    bool any = false;
    for (int y = 0; y < src.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(src.data + size_t(y) * size_t(src.stride));
        int first = -1, last = -1;
        for (int x = 0; x < src.width; ++x) {
            if (src.opaque || row[x] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        // The row's inked pixels, as unit squares: their corners bound the octagon.
        const double x0 = first, x1 = last + 1.0, y0 = y, y1 = y + 1.0;
        if (!any) {
            h = {x0, x1, y0, y1, x0 + y0, x1 + y1, x0 - y1, x1 - y0};
            any = true;
            continue;
        }
        h.minX = std::min(h.minX, x0);
        h.maxX = std::max(h.maxX, x1);
        h.maxY = y1;
        h.minSum = std::min(h.minSum, x0 + y0);
        h.maxSum = std::max(h.maxSum, x1 + y1);
        h.minDiff = std::min(h.minDiff, x0 - y1);
        h.maxDiff = std::max(h.maxDiff, x1 - y0);
    }
    return h;
}

void SourceHull::corners(Point out[8]) const
{
    auto cx = [&](double x) { return std::clamp(x, minX, maxX); };
    auto cy = [&](double y) { return std::clamp(y, minY, maxY); };
    out[0] = {cx(minSum - minY), minY};
    out[1] = {cx(maxDiff + minY), minY};
    out[2] = {maxX, cy(maxX - maxDiff)};
    out[3] = {maxX, cy(maxSum - maxX)};
    out[4] = {cx(maxSum - maxY), maxY};
    out[5] = {cx(minDiff + maxY), maxY};
    out[6] = {minX, cy(minX - minDiff)};
    out[7] = {minX, cy(minSum - minX)};
}

void compositeBilinear(const PixelView& src, const PixelView& dst, const Matrix& toDevice, double strength, int x0,
                       int y0, int x1, int y1, const EdgeCover* edges, const SourceHull* hull, bool scalarOnly,
                       const OpenRows* open)
{
    strength = std::clamp(strength, 0.0, 255.0);
    if (strength <= 0.0 || x1 <= x0 || y1 <= y0) return;
#ifdef QUENMARA_SAMPLER_AVX2
    void (*draw)(const Run&) = !scalarOnly && hasAvx2() ? bilinearAvx2 : bilinearScalar;
#else
    (void)scalarOnly;
    void (*draw)(const Run&) = bilinearScalar;
#endif
    std::vector<uint32_t> scratch(size_t(std::max(src.width, 0)) + 64);
    const EdgeCover all{};
    const EdgeCover& e = edges ? *edges : all;
    const int lastX = x1 - 1, lastY = y1 - 1;
    auto level = [](double a) { return uint32_t(std::lround(std::clamp(a, 0.0, 255.0))); };
    // The strengths of a row (its own, and at its first and last columns): the
    // first row's, the last row's and the others'.
    struct Levels {
        uint32_t alpha, left, right;
    };
    auto levelsOf = [&](double row) { return Levels{level(row), level(row * e.left), level(row * e.right)}; };
    const Levels first = levelsOf(strength * e.top), last = levelsOf(strength * e.bottom), middle = levelsOf(strength);
    Run base{};
    base.edgeL = edges ? x0 : INT32_MIN;
    base.edgeR = edges && lastX != x0 ? lastX : INT32_MIN;
    base.scratch = scratch.data();
    base.scratchSize = scratch.size();
    // Samples are centred on source pixels: half a pixel off, and a sample one
    // pixel before the source still reaches into it.
    eachRun(src, dst, toDevice, 0.5, 1.0, x0, y0, x1, y1, hull, open, base, [&](Run& r, int y) {
        const Levels& l = y == y0 ? first : y == lastY ? last : middle;
        r.alpha = l.alpha;
        r.alphaL = l.left;
        r.alphaR = l.right;
        draw(r);
    });
}

void compositeAligned(const PixelView& src, const PixelView& dst, int left, int top, int x0, int y0, int x1, int y1,
                      bool copy, bool scalarOnly, const OpenRows* open)
{
    x0 = std::max({x0, 0, left});
    y0 = std::max({y0, 0, top});
    x1 = std::min({x1, dst.width, left + src.width});
    y1 = std::min({y1, dst.height, top + src.height});
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t opaqueBits = src.opaque ? 0xff000000u : 0u;
#ifdef QUENMARA_SAMPLER_AVX2
    const bool wide = !scalarOnly && hasAvx2();
#else
    (void)scalarOnly;
#endif
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(src.data + size_t(y - top) * size_t(src.stride));
        auto* outRow = reinterpret_cast<uint32_t*>(dst.data + size_t(y) * size_t(dst.stride));
        auto part = [&](int a, int b) {
            const uint32_t* in = row + (a - left);
            uint32_t* out = outRow + a;
            const int n = b - a;
            if (copy) {
                if (opaqueBits == 0) {
                    std::memcpy(out, in, size_t(n) * 4);
                } else {
                    for (int x = 0; x < n; ++x) out[x] = in[x] | opaqueBits;
                }
                return;
            }
#ifdef QUENMARA_SAMPLER_AVX2
            if (wide) {
                alignedRowAvx2(in, out, n, opaqueBits);
                return;
            }
#endif
            for (int x = 0; x < n; ++x) out[x] = over(in[x] | opaqueBits, out[x]);
        };
        if (open) open->each(y, x0, x1, part);
        else part(x0, x1);
    }
}

} // namespace platform
