#include "verification/verification_lines.h"

#include "chart/instruction_files.h"
#include "core/fixed_width.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace tilm {

namespace {

QString FilePath(const ProgramState &state, const QString &word)
{
    const QString name = state.folders.EditionName + QString::number(state.barKind.CalcMode) + BarWord(state) + word;
    return ResolvePath(state.folders.RootFolder, name);
}

// The text, its comma, and the blanks that pad the text to `width`.
QString Padded(const QString &text, int width)
{
    return (text + QLatin1Char(',')).leftJustified(width + 1);
}

QString Padded(int64_t value, int width)
{
    return Padded(QString::number(value), width);
}

}  // namespace

QString VerificationListPath(const ProgramState &state, TradeSide side)
{
    return FilePath(state, side == TradeSide::Buy ? QStringLiteral("Mogibaibai") : QStringLiteral("Mogiuri"));
}

QString VerificationReportPath(const ProgramState &state, TradeSide side)
{
    return FilePath(state, side == TradeSide::Buy ? QStringLiteral("MogibaibaiK") : QStringLiteral("MogiuriK"));
}

QString VerificationLine(const VerificationRow &row, TradeSide side)
{
    const bool buy = side == TradeSide::Buy;
    const int width = buy ? 7 : 8;
    // The volume rounded to four decimals, then cut to its whole part.
    const auto volume = int64_t(std::trunc(std::round(row.volume * 10000) / 10000));
    const QString ratio = row.ratio > 0 ? GeneralForm(row.ratio + 0.0001).left(5) : QStringLiteral("0.000");
    QString line;
    line.reserve(96);
    line += QString::number(row.stock + 10000).right(4) + QStringLiteral(", ");
    line += row.name + row.code + QLatin1Char(',') + FullWidthPadding(row.name, 17);
    line += Padded(row.sign, 6);
    line += row.date + (buy ? QStringLiteral(", ") : QStringLiteral(",  "));
    line += Padded(row.close, width);
    line += Padded(volume, 8);
    line += Padded(row.entry, width);
    line += row.exitDate + QStringLiteral(", ");
    line += Padded(row.exitPrice, width);
    line += ratio + QStringLiteral(", ");
    line += QString::number(row.bars);
    return line;
}

bool ReadVerificationFields(QStringView line, VerificationFields &out)
{
    // Eleven fields: ten commas, as a split at every comma would count them.
    qsizetype from = 0;
    for (int i = 0; i < 11; ++i) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), from);
        if ((comma < 0) != (i == 10))
            return false;
        out.field[size_t(i)] = line.mid(from, (comma < 0 ? line.size() : comma) - from).trimmed();
        from = comma + 1;
    }
    const auto &f = out.field;
    VerificationEntry &e = out.numbers;
    bool ok[8] = {};
    e.stock = f[0].toInt(&ok[0]);
    e.sign = f[2].toInt(&ok[1]);
    e.close = f[4].toInt(&ok[2]);
    e.volume = f[5].toLongLong(&ok[3]);
    e.entry = f[6].toInt(&ok[4]);
    e.exitPrice = f[8].toInt(&ok[5]);
    e.ratio = f[9].toDouble(&ok[6]);
    e.bars = f[10].toInt(&ok[7]);
    if (f[3].isEmpty())
        return false;
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
}

std::optional<VerificationEntry> ReadVerificationLine(const QString &line)
{
    VerificationFields read;
    if (!ReadVerificationFields(line, read))
        return std::nullopt;
    VerificationEntry e = read.numbers;
    e.nameCode = read.field[1].toString();
    e.date = read.field[3].toString();
    e.exitDate = read.field[7].toString();
    return e;
}

QStringList ReadVerificationListLines(const ProgramState &state, TradeSide side)
{
    const QString path = VerificationListPath(state, side);
    if (!QFileInfo::exists(path))
        throw PlatformError(NotFoundMessage(path) +
                            QStringLiteral("\n検証リストは「検証」の「パーセント」か「日数」を実行すると作られます。"));
    return ReadCp932Lines(path);
}

std::vector<VerificationEntry> ReadVerificationList(const QString &path)
{
    const QStringList lines = ReadCp932Lines(path);
    std::vector<VerificationEntry> entries;
    entries.reserve(lines.size());
    for (int n = 1; n < lines.size(); ++n) {
        const std::optional<VerificationEntry> e = ReadVerificationLine(lines[n]);
        if (!e)
            throw PlatformError(QStringLiteral("%1: %2行目が読めません").arg(path).arg(n + 1));
        entries.push_back(*e);
    }
    return entries;
}

}  // namespace tilm
