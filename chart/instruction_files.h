#pragma once
// The instruction files the scan writes into the edition folder, and the lines
// the chart window shows from them.
//
//   <edition><bar word>BaibaiSiji<mode>         key list: code page 932, CR LF,
//                                               an empty first line, then one
//                                               sortable key line per stock
//   <edition><bar word>BaibaiSijiForUWSC<mode>  the ranked list for the
//                                               automation script, as rich text
//
// The bar word is "Days" for daily bars, "Month" for monthly and "Week" for
// weekly ones; the mode is CalcMode in decimal.
#include <QList>
#include <QString>
#include <QStringList>

namespace tilm {

struct ProgramState;

// A line of the chart window's text area; highlighted lines are shown in blue.
struct ListLine {
    QString text;
    bool highlighted = false;
    bool operator==(const ListLine &) const = default;
};

QString BarWord(const ProgramState &state);
QString KeyListPath(const ProgramState &state);
QString ScriptListPath(const ProgramState &state);

// The saved instruction list view: the key lines from the last to the second,
// numbered from 1, with name, code, sign, close and volume / 10; a line whose
// sign is among the JouiCount - 1 most preferred buy signs is highlighted.
QList<ListLine> SavedListLines(const ProgramState &state, const QStringList &keyLines);

// The registered number a line of the saved list view names (its second
// column). Throws PlatformError when the line holds no number there.
int RegisteredNumberOfListLine(const QString &line);

}  // namespace tilm
