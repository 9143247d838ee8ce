#pragma once
// The floor the frame benchmarks are measured beside: one full-screen alpha
// composite (OVER) of a 480 x 800 ARGB image with cairo, timed in the same run,
// so a frame's cost reads as a number of such composites whatever the machine's
// speed or load. Times are the thread's processor time (the system's work for
// it, page faults included), not the wall clock: on a shared machine a frame
// waiting for a processor is not a slow frame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

namespace benchfloor {

// The thread's processor time, in milliseconds.
inline double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// How long `fn` takes, in milliseconds of the thread's processor time.
template <class F> double timedMs(F&& fn)
{
    const double a = threadMs();
    fn();
    return threadMs() - a;
}

// Median of `rounds` timings of `fn`, in milliseconds.
template <class F> double medianMs(int rounds, F&& fn)
{
    std::vector<double> t;
    t.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) t.push_back(timedMs(fn));
    std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
    return t[t.size() / 2];
}

// One full-screen ARGB composite, in milliseconds (median of 41).
inline double compositeMs()
{
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 800);
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 800);
    {
        cairo_t* c = cairo_create(src);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 800);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.5, 0, 0.8);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.3, 1, 0.4);
        cairo_set_source(c, g);
        cairo_paint(c);
        cairo_pattern_destroy(g);
        cairo_destroy(c);
    }
    cairo_t* c = cairo_create(dst);
    double ms = medianMs(41, [&] {
        cairo_set_source_surface(c, src, 0, 0);
        cairo_paint(c);
        cairo_surface_flush(dst);
    });
    cairo_destroy(c);
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    return ms;
}

// Times `frame` once per benchmark iteration and reports its median beside the
// floor: counters frame_ms, floor_ms and composites (their ratio).
template <class F> void measureFrames(benchmark::State& state, F&& frame)
{
    std::vector<double> t;
    double floorBefore = compositeMs();
    for (auto _ : state) t.push_back(timedMs(frame));
    double floor = std::min(floorBefore, compositeMs());
    if (t.empty()) return;
    std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
    double median = t[t.size() / 2];
    state.counters["frame_ms"] = median;
    state.counters["floor_ms"] = floor;
    state.counters["composites"] = median / floor;
}

} // namespace benchfloor
