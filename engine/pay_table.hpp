#pragma once
// A machine's pay table as an ordered list of rule groups. The groups are tried
// in order and the first whose condition holds decides alone; inside it the
// rules are tried in order and the first that matches pays. A deciding group in
// which no rule matches pays nothing. Values are the three reels' symbol
// numbers after the strip map; a half-stop (or any reading off the grid) keeps
// its value and so equals no symbol.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace engine {

// The three reels' values as the pay table sees them.
struct ReelLine {
    std::array<double, 3> v{};
    int count(int symbol) const;
    bool allIn(std::initializer_list<int> symbols) const;
    // The two values beside the first reel showing `symbol` (the line minus it).
    std::array<double, 2> others(int symbol) const;
};

using Highlight = std::array<bool, 3>;
using LineTest = std::function<bool(const ReelLine&)>;

// A flat amount a rule pays at one bet instead of its multiple (a top prize).
struct FlatAmount {
    int64_t bet = 0;
    int64_t amount = 0;
};

// One paying rule: its condition, the win as a multiple of the bet, the light
// bulb number and the reels it highlights (all three when `highlight` is empty).
// `flat` lists amounts paid at given bets instead of the multiple; `tag` is a
// machine's own number for the rule (a feature's chance value), 0 for none.
struct PayRule {
    std::string name;
    LineTest when;
    double timesBet = 0.0;
    int bulb = 1;
    std::function<Highlight(const ReelLine&)> highlight;
    std::vector<FlatAmount> flat = {};
    int tag = 0;
};

struct PayGroup {
    std::string name;
    LineTest when;
    std::vector<PayRule> rules;
};

// What the evaluation takes from the table: nothing paid has timesBet 0, bulb
// 1, no highlighted reel and an empty rule name.
struct PayResult {
    double timesBet = 0.0;
    int bulb = 1;
    Highlight highlight{false, false, false};
    std::string rule;
    std::vector<FlatAmount> flat;
    int tag = 0;
    bool pays() const { return timesBet > 0.0 || !flat.empty(); }
    // The credits paid at this bet: the flat amount for the bet, else the
    // multiple rounded to whole credits.
    int64_t amountFor(int64_t bet) const;
};

class PayTable {
public:
    PayTable() = default;
    explicit PayTable(std::vector<PayGroup> groups) : groups_(std::move(groups)) {}
    PayResult evaluate(const ReelLine& line) const;
    const std::vector<PayGroup>& groups() const { return groups_; }

private:
    std::vector<PayGroup> groups_;
};

// Highlights the reels whose value is one of `symbols` (a half-stop never is).
Highlight reelsShowing(const ReelLine& line, std::initializer_list<int> symbols);

} // namespace engine
