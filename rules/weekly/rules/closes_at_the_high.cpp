// The second pre-rule of the weekly set: runs of two to five bars that close at
// their highs, with gaps between them and closes a full price-limit width above
// the close before, and the one-price bars of a stock bid at its limit.
//
// Prices compare as integers; a decimal factor, a ratio or a volume makes the
// comparison one of doubles; comparisons are strict unless written <= or >=.
// The steps are tried in order and the first whose conditions all hold decides.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

int32_t VoskRule20100(RuleScope &s, CalcContext &x, const int K)
{
    auto atHigh = [&](int j) { return x.close(j) == x.high(j); };
    auto limitUp = [&](int j) { return s.limitAbove(x.close(j), x.close(j - 1)); };
    auto gapsUp = [&](int j) { return x.low(j) > x.high(j - 1); };
    auto strong = [&](int j) { return x.close(j) > 1.06 * x.open(j); };

    // The runs of the first six steps all have bars K-1 and K-2 closing at their
    // highs: a bar without that goes straight to the one-price bars.
    if (atHigh(K - 1) && atHigh(K - 2)) {
        if (atHigh(K) && atHigh(K - 1) && atHigh(K - 2) && atHigh(K - 3) && limitUp(K) && limitUp(K - 1)
            && limitUp(K - 2) && limitUp(K - 3)) {
            x.ASB12 = 28160;
            bool allAbove5 = true;
            for (int j = K; j >= K - 3; --j)
                allAbove5 = allAbove5 && x.close(j) > 1.05 * x.open(j);
            if (allAbove5)
                x.ASB12 = 20480;
            return x.ASB12;
        }
        if (atHigh(K) && atHigh(K - 1) && atHigh(K - 2) && gapsUp(K) && gapsUp(K - 1) && strong(K - 1)
            && strong(K - 2) && strong(K) && limitUp(K) && limitUp(K - 1) && limitUp(K - 2)) {
            x.ASB12 = 20320;
            return x.ASB12;
        }
        if (atHigh(K - 3) && atHigh(K - 1) && atHigh(K - 2) && gapsUp(K - 2) && gapsUp(K - 1) && strong(K - 1)
            && strong(K - 2) && strong(K - 3) && limitUp(K - 3) && limitUp(K - 1) && limitUp(K - 2) && x.AS1 == x.AS4) {
            x.ASB12 = 20100;
            return x.ASB12;
        }
        if (x.open(K) == x.close(K) && atHigh(K) && atHigh(K - 1) && atHigh(K - 2) && atHigh(K - 3) && gapsUp(K - 1)
            && gapsUp(K - 2) && strong(K - 1) && strong(K - 2) && strong(K - 3)) {
            x.ASB12 = x.AS6 > x.AS7 ? 20620 : 20650;
            return x.ASB12;
        }
        if (atHigh(K) && atHigh(K - 1) && atHigh(K - 2) && atHigh(K - 3) && x.low(K) >= x.high(K - 1) && gapsUp(K - 1)
            && gapsUp(K - 2) && strong(K) && x.close(K - 1) == x.open(K - 1) && strong(K - 2) && strong(K - 3)) {
            // The same run one bar longer is left to the rules after this one.
            if (!(atHigh(K - 4) && gapsUp(K - 3) && strong(K - 4)))
                x.ASB12 = 22430;
            return x.ASB12;
        }
        if (Rising(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && atHigh(K) && atHigh(K - 1) && atHigh(K - 2)
            && gapsUp(K) && gapsUp(K - 1) && strong(K) && strong(K - 1) && strong(K - 2)) {
            x.ASB12 = (Rising(x, K - 3) && atHigh(K - 3) && gapsUp(K - 2) && strong(K - 3)) ? 21250 : 21040;
            return x.ASB12;
        }
    }
    if (OnePriceBar(x, K) && OnePriceBar(x, K - 1) && OnePriceBar(x, K - 2) && x.open(K) > x.high(K - 1)
        && gapsUp(K - 1)) {
        if (limitUp(K) && limitUp(K - 1) && limitUp(K - 2)) {
            x.ASB12 = 21120;
        } else {
            const bool sell
                = (x.AKKE < 55 && x.AKKEO > 32 && x.BAK == x.AXKE && RatioAbove(x.AX, x.AK, 1.86) && x.AXKE > 127
                   && x.AXKEO > 122)
                  || (x.AKKE > 86 && x.AKKEO < 30 && x.BAK < 19 && RatioAbove(x.AX, x.AK, 2.28) && x.AXKE == 0)
                  || (x.volume(K - 2) == 0 && x.volume(K - 3) == 0);
            x.ASB12 = sell ? 19995 : 28560;
        }
        return x.ASB12;
    }
    // Five white bars, each a full limit width above the close before: the
    // colours of all five first, since each limit test walks the width table.
    bool fiveUp = AllRising(x, K, K - 4);
    for (int j = K; j >= K - 4 && fiveUp; --j)
        fiveUp = limitUp(j);
    if (fiveUp)
        x.ASB12 = 20150;
    return x.ASB12;
}

}  // namespace tilm
