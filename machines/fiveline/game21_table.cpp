// game21's per-line pay table. The wilds 0, 5 and 8 (factors 2, 3 and 4) and
// reel 3's 11 (factor 25) combine: a paying line with a plain symbol beside its
// wilds is multiplied by the factors of all of them. A rule whose condition
// holds decides the line even when none of its cases pays.
#include "machines/fiveline/tables.hpp"

#include "machines/fiveline/line_rules.hpp"

#include <map>

namespace fiveline {

using namespace rules;

namespace {

const std::vector<int> kWilds{0, 5, 8};
const std::vector<int> kWildsReel3{0, 5, 8, 11};
// Plain symbols by value, in the table's order.
const std::vector<std::pair<int, double>> kPlain{{2, 20}, {12, 15}, {7, 10}, {6, 8}, {3, 3}, {4, 2}, {1, 1}};
const std::vector<int> kGroupA{2, 6, 7, 12};
const std::vector<int> kGroupB{1, 6};
const std::vector<int> kGroupC{1, 3, 4, 6};

bool wildOn(const ReelLine& l, size_t reel) { return isIn(l.v[reel], reel == 2 ? kWildsReel3 : kWilds); }

int plainBulb(int s) { return isIn(s, kGroupA) ? 7 : 8; }

// The line's factor: 2 for any 0, 3 for any 5, 4 for any 8, 25 for reel 3's 11.
int factorOf(const ReelLine& l)
{
    int f = 1;
    if (l.count(0) > 0) f *= 2;
    if (l.count(5) > 0) f *= 3;
    if (l.count(8) > 0) f *= 4;
    if (is(l.v[2], 11)) f *= 25;
    return f;
}

// The values of the reels that show no wild.
std::vector<double> plainReels(const ReelLine& l)
{
    std::vector<double> out;
    for (size_t k = 0; k < 3; ++k) {
        if (!wildOn(l, k)) out.push_back(l.v[k]);
    }
    return out;
}

// Rules 2 to 4: two reels show the wild `w` (its factor squared on a plain symbol).
std::vector<PayRule> pairOfWild(int w, int line)
{
    static constexpr double kTwoEightsElevens[5] = {50, 100, 150, 200, 600};
    const std::map<int, std::pair<int, int>> others{{0, {8, 5}}, {5, {8, 0}}, {8, {0, 5}}};
    auto [firstOther, secondOther] = others.at(w);
    int square = w == 0 ? 4 : w == 5 ? 9 : 16;
    std::vector<PayRule> out;
    out.push_back(rule(std::string("+").append(std::to_string(firstOther)), besideTwo(w, equals(firstOther)), 5, 7));
    out.push_back(rule(std::string("+").append(std::to_string(secondOther)), besideTwo(w, equals(secondOther)), 5, 1));
    for (auto [s, v] : kPlain) {
        out.push_back(rule(std::string("+").append(std::to_string(s)), besideTwo(w, equals(s)), v * square, plainBulb(s)));
    }
    auto eleven = [](const ReelLine& l) { return is(l.v[2], 11); };
    if (w == 8) out.push_back(rule("+11", eleven, kTwoEightsElevens[line - 1], 3));
    else out.push_back(rule("+11", eleven, 5, 0));
    return out;
}

engine::PayTable game21Line(int line)
{
    std::vector<PayRule> threeAlike{
        rule("three 8", three(8), 35, 2), rule("three 5", three(5), 30, 1), rule("three 0", three(0), 25, 3)};
    for (auto [s, v] : kPlain) threeAlike.push_back(rule("three " + std::to_string(s), three(s), v, v >= 8 ? 2 : 4));

    auto allWild = [](const ReelLine& l) { return wildOn(l, 0) && wildOn(l, 1) && wildOn(l, 2); };
    auto twoWild = [](const ReelLine& l) {
        return (wildOn(l, 0) && wildOn(l, 1)) || (wildOn(l, 1) && wildOn(l, 2)) || (wildOn(l, 0) && wildOn(l, 2));
    };
    auto oneWild = [](const ReelLine& l) { return wildOn(l, 0) || wildOn(l, 1) || wildOn(l, 2); };

    // The pays scale with the line's factor, so each case is listed once per factor it can meet.
    std::vector<PayRule> twoWilds;
    for (int f : {6, 8, 12, 50, 75, 100}) {
        for (auto [s, v] : kPlain) {
            auto when = [f, s = s](const ReelLine& l) {
                auto p = plainReels(l);
                return factorOf(l) == f && p.size() == 1 && is(p[0], s);
            };
            twoWilds.push_back(rule(std::to_string(s) + " x" + std::to_string(f), when, v * f, plainBulb(s)));
        }
    }
    std::vector<PayRule> oneWilds;
    for (int f : {2, 3, 4, 25}) {
        auto others = [f](std::function<bool(double, double)> test) {
            return [f, test](const ReelLine& l) {
                auto p = plainReels(l);
                return factorOf(l) == f && p.size() == 2 && test(p[0], p[1]);
            };
        };
        for (auto [s, v] : kPlain) {
            oneWilds.push_back(rule("two " + std::to_string(s) + " x" + std::to_string(f), others(bothAre(s)), v * f,
                                    plainBulb(s)));
        }
        oneWilds.push_back(rule("A x" + std::to_string(f), others(bothFrom(kGroupA)), 5.0 * f, 8));
        oneWilds.push_back(rule("B x" + std::to_string(f), others(bothFrom(kGroupB)), 1.0 * f, 8));
        oneWilds.push_back(rule("C x" + std::to_string(f), others(bothFrom(kGroupC)), 0.5 * f, 8));
    }

    return engine::PayTable({
        {"three alike", allAlike(), threeAlike},
        {"two 0s", countIs(0, 2), pairOfWild(0, line)},
        {"two 5s", countIs(5, 2), pairOfWild(5, line)},
        {"two 8s", countIs(8, 2), pairOfWild(8, line)},
        {"three wilds", allWild, {rule("three kinds", always(), 5, 7)}},
        {"two wilds", twoWild, twoWilds},
        {"one wild", oneWild, oneWilds},
        {"group B", allAmong(kGroupB), {rule("B", always(), 1, 1)}},
        {"group C", allAmong(kGroupC), {rule("C", always(), 0.5, 1)}},
        {"group A", allAmong(kGroupA), {rule("A", always(), 5, 1)}},
    });
}

} // namespace

LinePayTable game21PayTable()
{
    return LinePayTable({game21Line(1), game21Line(2), game21Line(3), game21Line(4), game21Line(5)});
}

FiveLineReels game21Reels()
{
    engine::StripMap reels12({0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 4, 1, 12});
    engine::StripMap reel3({0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 4, 11, 12});
    return {{reels12, reels12, reel3}, game21PayTable()};
}

} // namespace fiveline
