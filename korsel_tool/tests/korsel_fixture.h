#pragma once
// A drive root in a temporary folder with the exchange folder, for the tool's
// tests: the quote sheet is written as UTF-8, the master list in code page 932.
#include "korsel_tool/korsel_run.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>

// Failed comparisons of texts print the texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace tilm::korsel {

// The sheet's header: the tool reads fields 1, 2, 3, 6 and 10 to 13.
inline const QString kSheetHeader = QStringLiteral(
    "コード,銘柄名,市場,業種,日時,株価,前日比,前日比（％）,前日終値,始値,高値,安値,出来高,売買代金（千円）,時価総額（百万円）");

// One sheet line in the order of the header.
inline QString SheetLine(const QString &code, const QString &name, const QString &market, const QString &price,
                         const QString &open, const QString &high, const QString &low, const QString &volume)
{
    return QStringList{code, name, market, QStringLiteral("水産"), QStringLiteral("15:00"), price,
                       QStringLiteral("+1"), QStringLiteral("0.1"), price, open, high, low, volume,
                       QStringLiteral("100"), QStringLiteral("2000")}
        .join(QLatin1Char(','));
}

class TempDrive {
public:
    TempDrive()
    {
        QDir(dir_.path()).mkdir(QStringLiteral("Korsel"));
        folders.exchange = dir_.filePath(QStringLiteral("Korsel"));
        folders.programFolder = dir_.filePath(QStringLiteral("VoskI"));
    }
    QString exchange(const QString &name) const { return folders.exchange + QLatin1Char('/') + name; }
    void writeSheet(const QStringList &lines) const
    {
        QFile f(exchange(QStringLiteral("Stocks.csv")));
        f.open(QIODevice::WriteOnly);
        f.write((QStringList{kSheetHeader} + lines).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    void writeMaster(const QStringList &lines) const { WriteCp932Lines(exchange(QStringLiteral("Allist.dat")), lines); }
    QByteArray bytes(const QString &name) const
    {
        QFile f(exchange(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString root() const { return dir_.path(); }

    KorselFolders folders;

private:
    QTemporaryDir dir_;
};

}  // namespace tilm::korsel
