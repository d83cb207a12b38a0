// D2 rules that walk back over the sideways line or the bars: the first
// limit-up close of a rise of the line, a high far above where the rise began,
// the break of a resistance line from the recent peak, a close far above a
// steep rise, and a close that leaves a fitted rise behind.
//
// Prices compare as integers; a decimal factor, a slope or a fitted value
// makes the comparison one of doubles; comparisons are strict unless written
// <= or >=.
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/d2/first_group_terms.h"

#include <algorithm>

namespace tilm {

using namespace days;

namespace {

// Bars the two walks along the sideways line go back at most.
constexpr int kLineWalkBars = 50;

// Bars the resistance line looks back for its peak, and how far back the peak
// must lie.
constexpr int kPeakBars = 14;
constexpr int kPeakAtLeastBack = 8;

// The resistance line from (p1, P1) through (p2, P2): the slope and its value at bar i.
struct Line {
    int p1;
    int32_t P1;
    double slope;
    double at(int i) const { return slope * (i - p1) + P1; }
};

Line Through(int p1, int32_t P1, int p2, int32_t P2)
{
    return Line{p1, P1, static_cast<double>(int64_t{P2} - P1) / (p2 - p1)};
}

}  // namespace

// A limit-up close, the first since the sideways line began to rise: the walk
// back along the line finds no earlier 29110 on its way (and where it ends
// early, none on the walk's last bar either).
int32_t DaysRule29110(RuleScope &s, CalcContext &x, const int K)
{
    if (!LimitUpClose(s, K))
        return x.ASB12;
    const int bound = WalkBound(K, kLineWalkBars);
    int32_t v = x.line(K);
    for (int j = K - 1;; --j) {
        const bool ends = v <= 1 || x.line(j) > v;
        if (x.sign(ends ? bound : j) == 29110)
            return x.ASB12;
        if (ends || j <= bound)
            break;
        v = x.line(j);
    }
    x.ASB12 = 29110;
    return x.ASB12;
}

// A white bar whose high is more than 2.05 times the sideways line where its
// current rise began, after more than three steps up; a 29020 within the walk
// clears the count.
int32_t DaysRule29020(RuleScope &, CalcContext &x, const int K)
{
    if (!White(x, K))
        return x.ASB12;
    const int bound = WalkBound(K, kLineWalkBars);
    int32_t v = x.line(K);
    int steps = 0;
    int start = K;
    for (int j = K - 1;; --j) {
        if (x.sign(j) == 29020) {
            steps = 0;
            break;
        }
        if (v <= 1 || x.line(j) > v)
            break;
        if (x.line(j) < v) {
            ++steps;
            start = j;
        }
        v = x.line(j);
        if (j <= bound)
            break;
    }
    if (steps > 3 && x.high(K) > 2.05 * x.line(start))
        x.ASB12 = 29020;
    return x.ASB12;
}

// A white bar that closes above the resistance line drawn down from the peak of
// the last 14 bars (at least 8 bars back) through the highs after it: 29320
// while MA9 was above MA26 at the peak (a rise of more than 4.35 % from the
// open), else 29260 (more than 7 %). Not again within four bars of either.
int32_t DaysRule29260(RuleScope &, CalcContext &x, const int K)
{
    // Either code needs a rise of more than 4.35 % from the open: test it before the line.
    if (!(x.close(K) > 1.0435 * x.open(K)))
        return x.ASB12;
    for (int j = K - 4; j <= K - 1; ++j)
        if (x.sign(j) == 29320 || x.sign(j) == 29260)
            return x.ASB12;

    // The peak and the running maximum before it; P2 and p2 start at 0.
    int32_t P1 = x.high(K - 1), P2 = 0;
    int p1 = K - 1, p2 = 0;
    for (int d = 2; d <= kPeakBars; ++d) {
        if (x.high(K - d) > P1) {
            P2 = P1;
            p2 = p1;
            P1 = x.high(K - d);
            p1 = K - d;
        }
    }
    if (!(p2 <= K - 2))
        return x.ASB12;

    // Raise the line to the first high above it until none is.
    Line line = Through(p1, P1, p2, P2);
    for (int i = p1 + 1; i <= K - 1; ++i) {
        if (x.high(i) > line.at(i) + 0.5) {
            line = Through(p1, P1, i, x.high(i));
            i = p1;  // scan again from p1 + 1
        }
    }

    if (!(p1 <= K - kPeakAtLeastBack) || !(x.close(K) > line.at(K)))
        return x.ASB12;
    if (x.MA9(p1) > x.MA26(p1)) {
        if (x.close(K) > 1.0435 * x.open(K))
            x.ASB12 = 29320;
    } else if (x.close(K) > 1.07 * x.open(K)) {
        x.ASB12 = 29260;
    }
    return x.ASB12;
}

// A close far above a steep rise at a new high of 90 bars: 29230 when bar K's
// body is the larger of the last two; else 29240, or on a rise of the line of
// score 4 in a calm window 29995 or the buy code 16260.
int32_t DaysRule16260(RuleScope &, CalcContext &x, const int K)
{
    // The tests of bars K and K-1 before the 90 bars.
    if (!(x.close(K - 1) >= x.open(K - 1) && x.high(K) > 1.07 * x.low(K - 1)))
        return x.ASB12;
    int32_t H = x.high(K - 30);
    int count = 0;
    for (int d = 90; d >= 1; --d) {
        const int j = K - d;
        if (!(x.close(j) > 0))
            continue;
        H = std::max(H, x.high(j));
        if (d > 10 && x.close(K) > x.close(j) * ((0.335 / 30) * d + 1))
            ++count;
    }
    if (!(count >= 17 && x.high(K - 1) >= H))
        return x.ASB12;
    if (int64_t{x.close(K)} - x.open(K) > int64_t{x.close(K - 1)} - x.open(K - 1)) {
        x.ASB12 = 29230;
        return x.ASB12;
    }
    x.ASB12 = 29240;
    const bool calmRise = x.LCN2 == 4 && x.AS4 > x.AS1 && x.AL4 > x.AL1 && x.AM4 < x.AM1 && x.AN4 < x.AN1
                          && x.AXKE == 0 && x.AXKEO == 0 && x.AKKE > 104 && x.AKKEO > 104 && x.KKE2 < 30
                          && x.AX > 1.5 * x.AK && 3.5 * x.AK > x.AX;
    if (!calmRise)
        return x.ASB12;
    const int L = K - x.KKE2;  // the oldest bar of the rise run
    if (x.ind(L, 15) == 1.0 && 1.0 < x.ind(L, 16) && x.ind(L, 16) < 5.0)
        x.ASB12 = 29995;
    else if (x.AKKE < 126 && x.AKKEO > 116 && x.BAK > 111)
        x.ASB12 = 29995;
    else if (x.STK2 < 2)
        x.ASB12 = 29995;
    else
        x.ASB12 = 16260;
    return x.ASB12;
}

// A close above a line fitted to the closes of the last 9 or 13 bars (by the
// price level), which rose by more than 3 or 6 %, and above the highs since,
// after a bar K-1 at those highs.
int32_t DaysRule29280(RuleScope &s, CalcContext &x, const int K)
{
    // The tests of bars K and K-1 before the fit.
    if (!(x.close(K - 1) >= x.open(K - 1) && x.high(K) > 1.0978 * x.low(K - 1)))
        return x.ASB12;
    const auto &divisors = s.view.registered.StockBT;
    const bool listed = x.CurStockIdx >= 0 && x.CurStockIdx < static_cast<int>(divisors.size());
    const int32_t divisor = listed && divisors[x.CurStockIdx] != 0 ? divisors[x.CurStockIdx] : 1;
    const bool low = static_cast<double>(x.close(K)) / divisor < 400;
    const int n = low ? 13 : 9;
    const double f1 = low ? 1.012 : 1.01;
    const double f2 = low ? 0.03 : 0.06;

    const int first = K - n;
    const int32_t B = x.close(first);
    int32_t H = B;
    double S = 0, L = 0;
    if (B < x.close(K)) {
        // The sums start at 0.
        int64_t Y = 0, X = 0, m = 0;
        for (int i = 1; i <= n; ++i) {
            const int j = first + i;
            if (!(x.close(j) > 0))
                continue;
            Y += x.close(j);
            X += i;
            ++m;
            if (j != K)
                H = std::max(H, x.high(j));
        }
        if (Y > 0) {
            S = n * (static_cast<double>(Y) - static_cast<double>(B) * m) / static_cast<double>(X);
            L = B + S;
        }
    }
    if (S > f2 * B && x.close(K) > f1 * H && x.close(K) > L && x.high(K - 1) >= H)
        x.ASB12 = 29280;
    return x.ASB12;
}

}  // namespace tilm
