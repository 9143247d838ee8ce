#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using engine::Highlight;
using engine::PayRule;
using engine::ReelLine;

bool showsOneOf(double value, const std::vector<int>& symbols)
{
    for (int s : symbols) {
        if (shows(value, s)) return true;
    }
    return false;
}

namespace {
std::function<Highlight(const ReelLine&)> only(std::vector<int> symbols)
{
    return [symbols](const ReelLine& l) {
        Highlight h{};
        for (size_t i = 0; i < 3; ++i) h[i] = showsOneOf(l.v[i], symbols);
        return h;
    };
}
} // namespace

Rules threeAlike(const Rows& rows, int bulb)
{
    Rules out;
    for (auto [s, times] : rows) {
        out.push_back({"three " + std::to_string(s), [s](const ReelLine& l) { return l.count(s) == 3; }, times, bulb,
                       nullptr});
    }
    return out;
}

Rules twoWildsWith(const Rows& rows, int bulb)
{
    Rules out;
    for (auto [s, times] : rows) {
        out.push_back({"two 0s + " + std::to_string(s),
                       [s](const ReelLine& l) { return l.count(kWild) == 2 && l.count(s) == 1; }, times, bulb,
                       nullptr});
    }
    return out;
}

Rules oneWildPair(const Rows& rows, int bulb)
{
    Rules out;
    for (auto [s, times] : rows) {
        out.push_back({"0 + two " + std::to_string(s),
                       [s](const ReelLine& l) { return l.count(kWild) == 1 && l.count(s) == 2; }, times, bulb,
                       nullptr});
    }
    return out;
}

PayRule oneWildNine(double times, int bulb)
{
    return {"0 + 9", [](const ReelLine& l) { return l.count(kWild) == 1 && l.count(9) >= 1; }, times, bulb,
            only({kWild, 9})};
}

PayRule oneWildMix(const std::vector<int>& mix, double times, int bulb)
{
    return {"0 + mix",
            [mix](const ReelLine& l) {
                if (l.count(kWild) != 1) return false;
                auto o = l.others(kWild);
                return o[0] != o[1] && showsOneOf(o[0], mix) && showsOneOf(o[1], mix);
            },
            times, bulb, nullptr};
}

PayRule plainMix(const std::vector<int>& mix, double times, int bulb)
{
    return {"mix",
            [mix](const ReelLine& l) {
                return showsOneOf(l.v[0], mix) && showsOneOf(l.v[1], mix) && showsOneOf(l.v[2], mix);
            },
            times, bulb, nullptr};
}

PayRule nines(int count, double times, int bulb)
{
    return {std::to_string(count) + " x 9",
            [count](const ReelLine& l) { return l.count(kWild) == 0 && l.count(9) == count; }, times, bulb,
            only({9})};
}

Rules wildLine(const WildLineValues& v)
{
    Rules out = threeAlike(v.threeAlike);
    for (auto* part : {&v.twoWilds, &v.wildPair}) {
        Rules r = part == &v.twoWilds ? twoWildsWith(*part) : oneWildPair(*part);
        out.insert(out.end(), r.begin(), r.end());
    }
    out.push_back(oneWildNine(v.wildNine));
    out.push_back(oneWildMix({1, 2, 3}, v.wildMix));
    out.push_back(plainMix({1, 2, 3}, v.mix));
    out.push_back(nines(2, v.twoNines));
    out.push_back(nines(1, v.oneNine));
    return out;
}

engine::PayTable orderedTable(Rules rules)
{
    return engine::PayTable({{"line", [](const ReelLine&) { return true; }, std::move(rules)}});
}

} // namespace threecoin
