// D2 rules for falls measured against lines and for the bars after a buy sign:
// a close far under the 26-bar average, five black bars, breaks below a short
// and a long decline line fitted to the closes, a hammer under a falling
// average, long falls of the sideways line (coded once per fall), black bars by
// their fall-run score, and the rebound checks of the bars after a buy sign.
//
// Prices, lines, ages and scores compare as integers; a decimal factor, a ratio,
// a volume or an indicator column makes the comparison one of doubles;
// comparisons are strict unless written <= or >=.
#include "rules/daily/d2/days_rules.h"

#include <limits>
#include <vector>

namespace tilm {

namespace {

bool Black(const CalcContext &x, int j) { return x.close(j) < x.open(j); }

// An ordinary buy code, the kind the rebound checks look for on earlier bars.
bool BuySign(int32_t code) { return 10000 < code && code < 18000; }

// No limit-down bar within the fall run, or the last one was no one-price bar.
// Bar K - STK is read only when STK <= KKE, which keeps it inside the window.
bool NoOnePriceLimitDownInRun(const CalcContext &x, int K)
{
    return x.STK > x.KKE || x.high(RowBefore(K, x.STK)) > x.low(RowBefore(K, x.STK));
}

// The close of bar K over the loaded stock's price divisor; a divisor of 0, or
// a stock outside the registered list, counts as 1.
double PriceScale(const RuleScope &s)
{
    const std::vector<int32_t> &bt = s.view.registered.StockBT;
    const int idx = s.x.CurStockIdx;
    const int32_t divisor = (idx < 0 || idx >= static_cast<int>(bt.size()) || bt[idx] == 0) ? 1 : bt[idx];
    return static_cast<double>(s.x.close(s.K)) / divisor;
}

// The closes a decline line is fitted to: the bars after the anchor up to
// `last` with a positive close, their count, close sum and distance sum from the
// anchor; and the lowest positive low of those bars up to K-1, or the anchor's
// close when that is lower.
struct DeclineFit {
    int64_t count = 0, closes = 0, distances = 0;
    int32_t lowest = 0;

    // (close(A) x count - closes) / distances: the mean drop of the line per bar,
    // times the bars from the anchor.
    double drop(const CalcContext &x, int anchor, int bars) const
    {
        return bars * (static_cast<double>(x.close(anchor)) * count - closes) / distances;
    }
};

DeclineFit FitDecline(const CalcContext &x, int anchor, int last, int K)
{
    DeclineFit fit;
    fit.lowest = x.close(anchor);
    for (int j = anchor + 1; j <= last; ++j) {
        const int32_t c = x.close(j);
        if (!(c > 0))
            continue;
        ++fit.count;
        fit.closes += c;
        fit.distances += j - anchor;
        if (j < K && x.low(j) > 0 && x.low(j) < fit.lowest)
            fit.lowest = x.low(j);
    }
    return fit;
}

// The score of the sideways line's fall into bar K, walked back at most 129
// bars: a step up (going back) of a tenth or more adds its tenths, a smaller one
// adds 1, an equal line adds nothing. The walk stops at a lower line or at the
// first bar that already carries `ownCode`, so one fall is coded once.
int64_t LineFallScore(const CalcContext &x, int K, int32_t ownCode)
{
    int32_t v = x.line(K);
    int64_t score = 0;
    const int lowest = K - 129 < 1 ? 1 : K - 129;
    for (int i = K - 1; i >= lowest; --i) {
        const int32_t e = x.line(i);
        if (e < v || x.sign(i) == ownCode)
            break;
        if (e > v) {
            const int32_t t = TruncToInt32((1 - static_cast<double>(v) / e) * 10);
            score += t > 1 ? t : 1;
            v = e;
        }
    }
    return score;
}

}  // namespace

// A black bar closing at 70 % of the 26-bar average or lower.
int32_t DaysRule18120(RuleScope &, CalcContext &x, const int K)
{
    if (Black(x, K) && 0.7 * x.MA26(K) >= x.close(K))
        x.ASB12 = 18120;
    return x.ASB12;
}

// Five black bars, the 9-bar average above the 26-bar one on bar K-3.
int32_t DaysRule19520(RuleScope &, CalcContext &x, const int K)
{
    if (Black(x, K) && Black(x, K - 1) && Black(x, K - 2) && Black(x, K - 3) && Black(x, K - 4)
        && x.MA26(K - 3) < x.MA9(K - 3) && x.open(K - 4) >= 1.2 * x.close(K))
        x.ASB12 = 0.965 * x.open(K) > x.close(K) ? 19560 : 19520;
    return x.ASB12;
}

// A 10 % black bar closing under the four closes before it, 10 % under the open
// of bar K-5, with bar K's 26-bar average under bar K-5's 9-bar average.
int32_t DaysRule19540(RuleScope &, CalcContext &x, const int K)
{
    const int32_t c = x.close(K);
    if (0.9 * x.open(K - 5) > c && 0.9 * x.open(K) > c && c < x.close(K - 1) && c < x.close(K - 2)
        && c < x.close(K - 3) && c < x.close(K - 4) && x.MA26(K) < x.MA9(K - 5) && x.low(K - 6) >= x.low(K - 5))
        x.ASB12 = 19540;
    return x.ASB12;
}

// A black bar breaking below a short decline line fitted to the closes since
// bar K-13 (K-9 for high-priced stocks), bar K included.
int32_t DaysRule19530(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (!Black(x, K))
        return code;

    const bool lowPriced = PriceScale(s) < 400;
    const int n = lowPriced ? 13 : 9;
    const double f1 = lowPriced ? 0.98 : 0.99;    // break margin below the line
    const double f2 = lowPriced ? 0.0516 : 0.0206;  // least decline of the line
    const int A = K - n;
    const int32_t c = x.close(K);
    if (!(x.low(A) > c && x.close(A) > c))
        return code;

    const DeclineFit fit = FitDecline(x, A, K, K);
    if (!(fit.closes > 0))
        return code;
    const double D = fit.drop(x, A, n);
    const double L = x.close(A) - D;
    if (D > f2 * x.close(A) && 0.988 * fit.lowest > c && f1 * L > c && 0.953 * x.open(K - 1) > c
        && 0.953 * x.close(K - 1) > c) {
        if (Black(x, K - 1) && Black(x, K - 2) && Black(x, K - 3) && Black(x, K - 4))
            code = 19530;
        else if (0.9 * x.open(K) > c)
            code = 19570;
    }
    return code;
}

// A bar breaking below a long decline line fitted to the closes of the 25 bars
// before it (16 for high-priced stocks).
int32_t DaysRule18190(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    const bool highPriced = PriceScale(s) > 400;
    const int n = highPriced ? 16 : 25;
    const double f1 = highPriced ? 0.964 : 0.92;    // break margin below the line
    const double f2 = highPriced ? 0.0928 : 0.01;   // least decline of the line
    const double f3 = highPriced ? 0.125 : 0.159;   // least fall from the anchor to bar K-1
    const int A = K - n - 1;
    const int32_t cA = x.close(A);
    const int32_t c = x.close(K);
    if (!(int64_t{cA} - x.close(K - 1) > f3 * cA && cA > c))
        return code;

    const DeclineFit fit = FitDecline(x, A, K - 1, K);
    if (!(fit.closes > 0))
        return code;
    const int64_t D = TruncToInt32(fit.drop(x, A, n + 1));
    const int64_t L = cA - D;
    if (D > f2 * cA && fit.lowest > c && f1 * static_cast<double>(L) > c && x.low(A) > c && 0.975 * x.open(K) > c) {
        code = 19330;
        if (x.AS1 > 1.07 * x.AL1 && x.AL1 > x.AL4)
            code = 26120;
        else if (x.AS1 > 1.03 * x.AL1 && 9.4 * x.AK > x.AX && x.AKKE > 0)
            code = 18190;
    }
    return code;
}

// A fall of more than 10 % below the 26-bar average the day after a buy sign.
int32_t DaysRule10020(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (!(0.9 * x.AS7 > x.AS4 && BuySign(x.sign(K - 1)) && x.close(K - 129) > 0))
        return code;

    if (0.99 * x.AS1 >= x.AS4 && 0.9 * x.AS2 > x.AS3) {
        code = 10020;
    } else if (x.AS4 >= x.AS1 && 1.3 * x.AS1 >= x.AS4) {
        const int j = RowBefore(K, x.BAK, 1);  // the bar before the window's highest volume
        if (x.high(j) > x.low(j))
            code = (x.AXKE < 41 && x.AXKEO > 39 && x.BAK == x.AXKEO && x.AKKE < 79 && x.AKKEO > 74) ? 29995 : 18060;
    } else {
        code = (x.LCN2 == 1 && x.AXKE < 51 && x.AXKEO == x.AXKE - 2 && x.AXKEO > 45) ? 29995 : 13260;
    }
    return code;
}

// A hammer under a falling average: a white bar closing at its high with a
// lower shadow more than twice its body, after a black bar.
int32_t DaysRule19450(RuleScope &, CalcContext &x, const int K)
{
    const int64_t body = int64_t{x.close(K)} - x.open(K);
    if (0.9 * x.MA26(K) > x.MA9(K) && body > 0 && x.close(K) == x.high(K) && Black(x, K - 1)
        && 2 * body < int64_t{x.open(K)} - x.low(K))
        x.ASB12 = 19450;
    return x.ASB12;
}

// A long fall of the sideways line, once per fall. Decides on its own copy of
// the code: ASB12 keeps what it held.
int32_t DaysRule19380(RuleScope &, CalcContext &x, const int K)
{
    return LineFallScore(x, K, 19380) >= 5 ? 19380 : x.sign(K);
}

// A longer fall of the sideways line, once per fall, unless the window shows one
// of six shapes. Starts from the code in ASB12, which the chain sets to the
// code of bar K.
int32_t DaysRule19210(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (LineFallScore(x, K, 19210) < 7)
        return code;

    // BAK < 19 comes first: it keeps the two bars around the highest volume inside the tables.
    const bool noBuy =
        (x.AXKE < 95 && x.AXKEO > 91 && x.AKKE == 0 && x.BAK > 126 && 0.9 * x.AL3 > x.AS1)
        || (x.BAK < 19 && 0.9 * x.low(RowBefore(K, x.BAK, 1)) > x.high(RowBefore(K, x.BAK)) && x.AXKE < 52 && x.AXKEO > 46)
        || (x.BAK > 116 && x.AXKE < 101 && x.AXKEO > 97 && x.AKKE == 0 && 0.41 * x.AX > x.AS3)
        || (0.9 * x.close(K - 5) > x.open(K - 4) && x.AXKE < 44 && x.AXKEO > 33 && x.BAK > 81)
        || (x.AXKE < 23 && x.AXKEO > 21 && x.AKKE < 116 && x.AKKEO > 92 && x.BAK > 54)
        || (x.AXKE < 128 && x.AXKEO > 96 && x.AKKE == 0 && x.AXKE == x.BAK && x.BAK > 126 && x.AS4 > x.AS1);
    code = noBuy ? 29995 : 19210;
    return code;
}

// Black bars by the fall-run score of the sideways line.
int32_t DaysRule10010(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (!(x.AS4 < x.AS1))
        return code;

    const bool lineFalls2 = x.AS8 < x.AL8 && 0.98 * x.AS1 > x.AS4;  // the line stepped down, bar K down 2 %
    switch (x.LCN) {
    case 3:
        code = 19480;
        break;
    case 4:
        code = (lineFalls2 && x.KKE < 5 && x.AXKE < 73) ? 13250 : 19430;
        break;
    case 5:
        code = 19500;
        if (lineFalls2 && x.KKE < 20)
            code = (x.LCN2 == 1 && x.AXKE < 51 && x.AXKEO == x.AXKE - 2 && x.AXKEO > 45) ? 29995 : 10150;
        break;
    case 6:
        code = 19600;
        if (lineFalls2 && x.KKE < 18 && NoOnePriceLimitDownInRun(x, K))
            code = 10010;
        break;
    case 7:
        code = 10070;
        break;
    default:
        break;
    }
    return code;
}

namespace {

// The first part of DaysRule10060: the bar after a buy sign, or the one after that.
void ReboundAfterBuy(CalcContext &x, int K, int32_t &code)
{
    if (BuySign(x.sign(K - 1))) {
        const bool falls = x.AS1 < x.AL1 && NoOnePriceLimitDownInRun(x, K);
        if (0.95 * x.AS1 > x.AS4 && falls)
            code = 10080;
        else if (0.96 * x.AS1 > x.AS4 && int64_t{x.AS4} - x.AS3 < int64_t{x.AS2} - x.AS1 && falls)
            code = 16220;
        return;
    }
    if (!BuySign(x.sign(K - 2)))
        return;
    const int32_t c1 = x.close(K - 1);
    if (x.high(K - 1) >= 1.05 * x.open(K - 1)) {
        if (0.99 * x.MA26(K - 1) > c1 && 0.99 * x.MA9(K - 1) >= c1 && 0.9 * x.AS1 > x.AS4
            && 1.05 * x.open(K - 2) > c1 && x.AS4 >= x.AS7)
            code = 19600;
    } else if (c1 < x.MA26(K - 1) && c1 <= x.MA9(K - 1) && 0.978 * x.AS1 > x.AS4) {
        if (x.LCN > 2 && 0.945 * x.AS1 > x.AS4 && NoOnePriceLimitDownInRun(x, K))
            code = 10070;
        else if (x.LCN >= 2)
            code = 10110;
    }
}

}  // namespace

// The rebound checks after a buy sign; the chain calls it whatever code bar K
// holds, so it may also replace a code of 100 or more.
int32_t DaysRule10060(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    ReboundAfterBuy(x, K, code);

    // A code of 19000 or more other than the generic sell codes becomes 10060
    // the day after a buy sign when bar K closes far under the 26-bar average;
    // buy codes and the trend classes stay.
    const bool kept = code < 19000 || code == 29995 || code == 28990;
    if (!kept && 0.9 * x.AS7 > x.AS4 && BuySign(x.sign(K - 1)) && x.AS4 < x.AL4 && x.AL4 < x.AL1)
        code = 10060;
    return code;
}

}  // namespace tilm
