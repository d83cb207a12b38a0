#pragma once
// The eight standard indicators, computed for bar K in this order before the
// rule set's per-bar step of bar K. Doubles throughout, Trunc toward zero; the
// columns of earlier rows are read as they stand, including what a rule set's
// step stored there. None reads more than 20 bars back.
//
// BarInds columns written: 1 RSI, 2-4 band, 5-8 directional movement, 9-11 MACD,
// 12 psychological line, 13 volume ratio, 14 rate of change, 19-21 stochastic;
// BarEmas 9 and 10 the running averages of the MACD.
namespace tilm {

struct CalcContext;

// 14-bar relative strength over 13 changes; the previous bar's value, rounded,
// when nothing changed. Sets RSI.
void CalcRsi14(CalcContext &ctx, int K);
// 20-bar mean, population deviation and the close's distance in deviations.
void CalcBand20(CalcContext &ctx, int K);
// Exponential averages of 12 and 26 bars (factors 2/13, 2/27), MACD, its 9-bar
// signal and their difference. Sets MACD.
void CalcMacd(CalcContext &ctx, int K);
// True range and directional movement of the bar the rule variables AS2, AS3,
// AL2, AL3, AL4 describe, and the 14-bar directional index.
void CalcDmi14(CalcContext &ctx, int K);
// Share of rising closes over 12 bars.
void CalcPsycho12(CalcContext &ctx, int K);
// Volume on rising closes against volume on falling ones over 14 bars.
void CalcVolumeRatio14(CalcContext &ctx, int K);
// 12-bar rate of change of the close in whole percent.
void CalcRoc12(CalcContext &ctx, int K);
// 9-bar stochastic from AS2, AS3, AS4 and the 9 bars before K; slow value over 3 bars.
void CalcStochastic9(CalcContext &ctx, int K);

// All eight, in their order.
void CalcStandardIndicators(CalcContext &ctx, int K);

// A pass up to bar `last`: CalcStandardIndicators then works out a block of
// bars ahead with running window sums of the prices and volumes, and again from
// bar K whenever the step of bar K - 1 changed that bar's close or volume (the
// steps write no other row's). EndIndicatorPass ends it (a load or reset does
// too). Outside a pass each call works out its own bar's windows.
void BeginIndicatorPass(CalcContext &ctx, int last);
void EndIndicatorPass(CalcContext &ctx);

}  // namespace tilm
