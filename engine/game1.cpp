#include "engine/game1.hpp"

namespace engine {

namespace {
constexpr int kWildTen = 0;  // wild, times 10
constexpr int kWildThree = 4; // wild, times 3
constexpr int kSix = 6;

bool is(double v, int symbol) { return v == static_cast<double>(symbol); }
bool in(double v, std::initializer_list<int> symbols)
{
    for (int s : symbols) {
        if (is(v, s)) return true;
    }
    return false;
}

// A rule of three alike.
PayRule three(int symbol, double times, int bulb)
{
    return {"three " + std::to_string(symbol), [symbol](const ReelLine& l) { return l.count(symbol) == 3; }, times,
            bulb, nullptr};
}

// A rule on the third symbol X beside a pair of `pair`.
PayRule pairWith(int pair, int x, double times, int bulb)
{
    return {std::to_string(pair) + "-" + std::to_string(pair) + "-" + std::to_string(x),
            [pair, x](const ReelLine& l) {
                auto o = l.others(pair);
                auto rest = is(o[0], pair) ? o[1] : o[0];
                return is(rest, x);
            },
            times, bulb, nullptr};
}

// A rule on the other two symbols Y and Z beside one `key` symbol.
using YZ = std::function<bool(double y, double z)>;
PayRule beside(int key, std::string name, YZ test, double times, int bulb,
               std::function<Highlight(const ReelLine&)> highlight = nullptr)
{
    return {std::move(name),
            [key, test = std::move(test)](const ReelLine& l) {
                auto o = l.others(key);
                return test(o[0], o[1]);
            },
            times, bulb, std::move(highlight)};
}

YZ both(int s) { return [s](double y, double z) { return is(y, s) && is(z, s); }; }
YZ oneEach(int s, int t) { return [s, t](double y, double z) { return (is(y, s) && is(z, t)) || (is(y, t) && is(z, s)); }; }
YZ either(int s) { return [s](double y, double z) { return is(y, s) || is(z, s); }; }
YZ bothIn(std::initializer_list<int> set)
{
    std::vector<int> v(set);
    return [v](double y, double z) {
        auto inV = [&](double x) {
            for (int s : v) {
                if (is(x, s)) return true;
            }
            return false;
        };
        return inV(y) && inV(z);
    };
}

std::function<Highlight(const ReelLine&)> only(std::initializer_list<int> symbols)
{
    std::vector<int> v(symbols);
    return [v](const ReelLine& l) {
        Highlight h{};
        for (size_t i = 0; i < 3; ++i) {
            for (int s : v) h[i] = h[i] || is(l.v[i], s);
        }
        return h;
    };
}
} // namespace

game1::game1(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game1::suspenseTrigger(double a, double b)
{
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return true;
    bool wild = in(a, {kWildTen, kWildThree}) || in(b, {kWildTen, kWildThree});
    return wild && !is(a, kSix) && !is(b, kSix);
}

PayTable game1::payTable()
{
    const int Z0 = kWildTen, F4 = kWildThree;
    std::vector<PayGroup> groups;
    groups.push_back({"three alike",
                      [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; },
                      {three(0, 250, 3), three(4, 100, 3), three(2, 30, 2), three(12, 10, 4), three(3, 7, 4),
                       three(5, 5, 4), three(1, 3, 4), three(6, 2, 1)}});
    groups.push_back({"two 0s",
                      [](const ReelLine& l) { return l.count(kWildTen) == 2; },
                      {pairWith(Z0, 2, 300, 7), pairWith(Z0, 12, 100, 8), pairWith(Z0, 3, 70, 8),
                       pairWith(Z0, 5, 50, 8), pairWith(Z0, 4, 50, 3), pairWith(Z0, 1, 30, 8),
                       pairWith(Z0, 6, 20, 1)}});
    groups.push_back({"two 4s",
                      [](const ReelLine& l) { return l.count(kWildThree) == 2; },
                      {pairWith(F4, 2, 90, 7), pairWith(F4, 0, 50, 3), pairWith(F4, 12, 30, 7),
                       pairWith(F4, 3, 21, 8), pairWith(F4, 5, 15, 8), pairWith(F4, 1, 9, 8),
                       pairWith(F4, 6, 6, 1)}});
    groups.push_back({"one 0",
                      [](const ReelLine& l) { return l.count(kWildTen) == 1; },
                      {beside(Z0, "4.1", both(2), 300, 7), beside(Z0, "4.2", both(12), 100, 7),
                       beside(Z0, "4.3", oneEach(2, 12), 40, 7), beside(Z0, "4.4", both(3), 70, 8),
                       beside(Z0, "4.5", both(5), 50, 8), beside(Z0, "4.6", both(1), 30, 8),
                       beside(Z0, "4.7", both(6), 20, 1), beside(Z0, "4.8", either(6), 10, 1, only({Z0, kSix})),
                       beside(Z0, "4.9", bothIn({1, 3, 5}), 10, 8), beside(Z0, "4.10", oneEach(4, 2), 900, 7),
                       beside(Z0, "4.11", oneEach(4, 12), 300, 7), beside(Z0, "4.12", oneEach(4, 3), 210, 8),
                       beside(Z0, "4.13", oneEach(4, 5), 150, 8), beside(Z0, "4.14", oneEach(4, 1), 90, 8)}});
    groups.push_back({"one 4",
                      [](const ReelLine& l) { return l.count(kWildThree) == 1 && l.count(kWildTen) == 0; },
                      {beside(F4, "5.1", both(2), 90, 7), beside(F4, "5.2", both(12), 30, 7),
                       beside(F4, "5.3", oneEach(2, 12), 12, 7), beside(F4, "5.4", both(3), 21, 8),
                       beside(F4, "5.5", both(5), 15, 8), beside(F4, "5.6", both(1), 9, 8),
                       beside(F4, "5.7", both(6), 6, 1), beside(F4, "5.8", either(6), 3, 1, only({F4, kSix})),
                       beside(F4, "5.9", bothIn({1, 3, 5}), 3, 8)}});
    groups.push_back({"no wild",
                      [](const ReelLine& l) { return l.count(kWildTen) == 0 && l.count(kWildThree) == 0; },
                      {{"6.1", [](const ReelLine& l) { return l.allIn({1, 3, 5}); }, 1, 1, nullptr},
                       {"6.2", [](const ReelLine& l) { return l.allIn({2, 12}); }, 4, 7, nullptr},
                       {"6.3", [](const ReelLine& l) { return l.count(kSix) == 2; }, 1, 1, only({kSix})},
                       {"6.4", [](const ReelLine& l) { return l.count(kSix) == 1; }, 0.5, 1, only({kSix})}}});
    return PayTable(std::move(groups));
}

machineDefinition game1::definition()
{
    machineDefinition d;
    d.className = "game1";
    d.screen = "game1";
    d.geometry = {13, 196.0, 385.0};
    StripMap map({0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 5, 1, 12});
    d.stripMaps = {map, map, map};
    d.snap = SnapVariant::MinusTenth;
    d.suspense.trigger = &game1::suspenseTrigger;
    d.suspense.high = 80.0;
    d.suspense.low = 40.0;
    d.payTable = payTable();
    d.countUp = CountUpTable::standard();
    d.lobbyButton = "fiveXMachineBtn";
    d.unlockLevel = 75;
    return d;
}

} // namespace engine
