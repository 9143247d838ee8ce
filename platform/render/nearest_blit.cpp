#include "platform/render/nearest_blit.hpp"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUENMARA_NEAREST_AVX2 1
#endif

namespace platform {

namespace {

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
};

void runScalar(const Run& r)
{
    int64_t u = r.u, v = r.v;
    for (int x = r.xa; x < r.xb; ++x, u += r.du, v += r.dv) {
        const uint32_t iu = uint32_t(u >> 16), iv = uint32_t(v >> 16);
        if (iu >= r.sw || iv >= r.sh) continue;
        uint32_t s = reinterpret_cast<const uint32_t*>(r.src + size_t(iv) * r.srcStride)[iu];
        r.out[x] = over(s | r.opaqueBits, r.out[x]);
    }
}

#ifdef QUENMARA_NEAREST_AVX2
// The same, eight pixels at a time; its pixels are bit for bit the scalar ones.
// Positions fit 32 bits here: runs are narrowed to the source's extent, and
// sources are far smaller than 32768 pixels.
__attribute__((target("avx2"))) void runAvx2(const Run& r)
{
    int x = r.xa;
    int64_t u = r.u, v = r.v;
    if (r.srcStride % 4 == 0 && r.srcStride / 4 < (1u << 15) && r.sw < (1u << 14) && r.sh < (1u << 14) &&
        std::abs(r.du) < (1 << 24) && std::abs(r.dv) < (1 << 24)) {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i du8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.du)));
        const __m256i dv8 = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(r.dv)));
        const __m256i minus1 = _mm256_set1_epi32(-1);
        const __m256i sw = _mm256_set1_epi32(int32_t(r.sw)), sh = _mm256_set1_epi32(int32_t(r.sh));
        const __m256i rowPixels = _mm256_set1_epi32(int32_t(r.srcStride / 4));
        const __m256i opaque = _mm256_set1_epi32(int32_t(r.opaqueBits));
        const __m256i c255 = _mm256_set1_epi32(255), low = _mm256_set1_epi32(0x00ff00ff);
        const __m256i half = _mm256_set1_epi16(0x80), highBytes = _mm256_set1_epi16(int16_t(0xff00));
        const int* base = reinterpret_cast<const int*>(r.src);
        for (; x + 8 <= r.xb; x += 8, u += 8 * r.du, v += 8 * r.dv) {
            // Positions may leave 32 bits only far outside the source, where the
            // narrowed run never goes; the scalar tail handles what is left.
            if (u < -(int64_t(1) << 30) || u > (int64_t(1) << 30) || v < -(int64_t(1) << 30) || v > (int64_t(1) << 30))
                break;
            __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), du8);
            __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), dv8);
            __m256i iu = _mm256_srai_epi32(uu, 16), iv = _mm256_srai_epi32(vv, 16);
            __m256i in = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(iu, minus1), _mm256_cmpgt_epi32(sw, iu)),
                                          _mm256_and_si256(_mm256_cmpgt_epi32(iv, minus1), _mm256_cmpgt_epi32(sh, iv)));
            __m256i idx = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(iv, rowPixels), iu), in);
            __m256i s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, idx, in, 4);
            s = _mm256_or_si256(s, _mm256_and_si256(opaque, in));
            if (_mm256_testz_si256(s, s)) continue; // eight clear pixels change nothing
            __m256i* at = reinterpret_cast<__m256i*>(r.out + x);
            __m256i d = _mm256_loadu_si256(at);
            __m256i ia = _mm256_sub_epi32(c255, _mm256_srli_epi32(s, 24));
            ia = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
            __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low), ia), half);
            rb = _mm256_srli_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), 8);
            __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), ia), half);
            ag = _mm256_and_si256(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), highBytes);
            __m256i blended = _mm256_add_epi32(s, _mm256_or_si256(rb, ag));
            // Pixels whose centre falls off the source keep what is there.
            _mm256_storeu_si256(at, _mm256_blendv_epi8(d, blended, in));
        }
        // Leaves the wide registers clean: older vector code run afterwards
        // (pixman's) would otherwise pay for their upper halves on every instruction.
        _mm256_zeroupper();
    }
    Run rest = r;
    rest.xa = x;
    rest.u = u;
    rest.v = v;
    runScalar(rest);
}

bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

constexpr double kOne = 65536.0; // source positions are fixed point, 16 bits of fraction

} // namespace

void compositeNearest(const PixelView& src, const PixelView& dst, const Matrix& toDevice, int x0, int y0, int x1,
                      int y1, bool scalarOnly)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, dst.width);
    y1 = std::min(y1, dst.height);
    if (x1 <= x0 || y1 <= y0 || src.width <= 0 || src.height <= 0) return;
    Matrix inv = toDevice.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return; // a flat image draws nothing
    Run run{src.data, size_t(src.stride), uint32_t(src.width), uint32_t(src.height),
            src.opaque ? 0xff000000u : 0u, nullptr, 0, 0, 0, 0, std::llround(inv.a * kOne), std::llround(inv.b * kOne)};
#ifdef QUENMARA_NEAREST_AVX2
    const bool wide = !scalarOnly && hasAvx2();
#else
    (void)scalarOnly;
#endif
    for (int y = y0; y < y1; ++y) {
        // Anchored at the row's first device pixel, not the area's: the same
        // pixel always lands on the same source pixel.
        const double cy = y + 0.5;
        const int64_t u0 = std::llround((inv.a * 0.5 + inv.c * cy + inv.tx) * kOne);
        const int64_t v0 = std::llround((inv.b * 0.5 + inv.d * cy + inv.ty) * kOne);
        // Narrow the row to where the source lies (a pixel either side to spare;
        // each pixel is still checked).
        double lo = x0, hi = x1;
        auto narrow = [&](double p0, double dp, double limit) {
            // p0 + x * dp within [0, limit), in source pixels
            if (std::abs(dp) < 1e-12) {
                if (p0 < -1.0 || p0 > limit + 1.0) hi = lo;
                return;
            }
            double a = (-1.0 - p0) / dp, b = (limit + 1.0 - p0) / dp;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a));
            hi = std::min(hi, std::ceil(b) + 1.0);
        };
        narrow(double(u0) / kOne, double(run.du) / kOne, double(src.width));
        narrow(double(v0) / kOne, double(run.dv) / kOne, double(src.height));
        if (hi <= lo) continue;
        run.xa = int(lo);
        run.xb = int(hi);
        run.u = u0 + int64_t(run.xa) * run.du;
        run.v = v0 + int64_t(run.xa) * run.dv;
        run.out = reinterpret_cast<uint32_t*>(dst.data + size_t(y) * size_t(dst.stride));
#ifdef QUENMARA_NEAREST_AVX2
        if (wide) {
            runAvx2(run);
            continue;
        }
#endif
        runScalar(run);
    }
}

} // namespace platform
