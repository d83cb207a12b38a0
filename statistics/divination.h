#pragma once
// The candle divination's shared pieces: the rule variables of one day of the
// loaded bars (Lei2), how one candle body lies against the one before it (the
// relation groups of the window), and where its files lie.
#include "statistics/divination_form.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tilm {

struct CalcContext;
struct ProgramState;

// Sets the rule variables of day K from the loaded tables: CurBar := K; AS1-AS4,
// AS6-AS8 and the body top/bottom ASH/ASL of bar K, the same as AL*, AM*, AN*
// (with AL12, AM12, AN12) for bars K-1, K-2, K-3; AX, AXKE, AK, AKKE, BAK, AKO,
// AKKEO, AXO, AXKEO, SHKE, LCN, KKE, LCN2, KKE2 from the indicator columns (cut
// toward zero), BBX as stored. The sign of bar K is read with DivinationSign.
void Lei2(CalcContext &ctx, int K);
// The sign code of bar K (what the rule text calls AS12).
int32_t DivinationSign(const CalcContext &ctx, int K);
// The RSI of bar K, as stored (the window reads it directly, not through Lei2).
double DivinationRsi(const CalcContext &ctx, int K);

// ---- Candle relations ----------------------------------------------------------

// The items of the three relation groups, by index: 包み, 孕み, 下窓, 上窓,
// 上並び, 下並び, 無視. 無視 always holds.
inline constexpr int kRelationCount = 7;
inline constexpr int kRelationIgnored = 6;

// The captions of a group's items; the first group (today's candle) writes its
// first item "包み　　　".
QStringList RelationCaptions(bool todayGroup);

// Whether the later body (top TH, bottom TL) stands in relation `index` to the
// earlier one (PH, PL), as the search tests it. The first group (today against
// yesterday) reads 孕み strictly: two identical bodies are not 孕み there, while
// the other two groups let them in. An index outside 0..6 never holds.
bool RelationHolds(int index, bool todayGroup, int32_t TH, int32_t TL, int32_t PH, int32_t PL);

// The first of the relations 0..5 that holds: every pair of bodies has one
// (identical bodies are 包み).
int RelationOf(int32_t TH, int32_t TL, int32_t PH, int32_t PL);

// ---- Range boxes ---------------------------------------------------------------

// Every range box of the form at the bound no value of its kind reaches: the
// upper boxes "130", the lower boxes "-1" (the run-length pairs included).
void OpenEveryRange(DivinationForm &form);

// ---- Numbers in the boxes ----------------------------------------------------------

// The caption a message names a box by, as the window labels it: "利益率(％)",
// "LCN="; a range's left box is its upper bound ("最高値日数の上限"), its right
// box its lower bound.
QString DivinationBoxCaption(const QString &name);
// The box's text as a number or a whole number; a text that is none is refused
// naming the box by its caption ("「利益率(％)」に数値が入力されていません").
double BoxNumber(const DivinationForm &form, const QString &name);
int32_t BoxWholeNumber(const DivinationForm &form, const QString &name);

// ---- Files ---------------------------------------------------------------------

// <RootFolder>/Divin/<name>: the search result "Fshow" and the saved results.
QString DivinPath(const ProgramState &state, const QString &name);
inline const QString kFshow = QStringLiteral("Fshow");

}  // namespace tilm
