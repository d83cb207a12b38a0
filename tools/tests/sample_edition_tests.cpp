/*
 * Checks MakeSampleEdition: the same seed must reproduce every written file byte for byte and a
 * different seed must not, and each stock's daily records must keep low and high around open and
 * close while including days without trades and limit-up closes. Generated editions are compared
 * as maps from root-relative path to file bytes.
 */
#include "platform/textfile.h"
#include "tools/sample_edition.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

using namespace tilm;

namespace {

// Paths are made relative to the root, so two editions written to different temporary folders can
// compare equal.
std::map<QString, QByteArray> FilesUnder(const QString &root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files[QDir(root).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

std::map<QString, QByteArray> Generate(const QString &root, uint64_t seed)
{
    SampleEditionOptions options;
    options.driveRoot = root;
    options.seed = seed;
    options.stocks = 5;
    options.days = 300;
    MakeSampleEdition(options);
    return FilesUnder(root);
}

}  // namespace

TEST(SampleEdition, TheSameSeedWritesTheSameBytes)
{
    QTemporaryDir a, b, c;
    const auto first = Generate(a.path(), 7);
    EXPECT_EQ(first, Generate(b.path(), 7));
    EXPECT_NE(first, Generate(c.path(), 8));
    EXPECT_TRUE(first.count("TilmII/Zaimu/Mei.dat"));
    EXPECT_TRUE(first.count("TilmII/DaysData/A.rnd"));
    EXPECT_TRUE(first.count("TilmII/WeekData/C998405.rnd"));
    EXPECT_TRUE(first.count("TilmII/MonthData/Month.dat"));
    EXPECT_TRUE(first.count("Korsel/Allist.dat"));
}

TEST(SampleEdition, PricesStayInsideTheDailyLimitsAndTheMarketHasDaysWithoutTrades)
{
    QTemporaryDir dir;
    SampleEditionOptions options;
    options.driveRoot = dir.path();
    options.stocks = 20;
    options.days = 500;
    options.periodFiles = false;
    const SampleEdition made = MakeSampleEdition(options);
    EXPECT_EQ(made.weekCount, 0);
    int noTrade = 0, limitUp = 0;
    for (int i = 1; i <= 20; ++i) {
        QFile file(made.rootFolder + "/DaysData/A" + made.codes[i] + ".rnd");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A daily record is 36 bytes: little-endian int32 open, high, low and close at offsets 4
        // to 16, and a float volume at 24.
        ASSERT_EQ(bytes.size(), 500 * 36);
        int32_t previous = 0;
        for (int r = 0; r < 500; ++r) {
            const char *rec = bytes.constData() + 36 * r;
            const int32_t open = qFromLittleEndian<int32_t>(rec + 4), high = qFromLittleEndian<int32_t>(rec + 8),
                          low = qFromLittleEndian<int32_t>(rec + 12), close = qFromLittleEndian<int32_t>(rec + 16);
            const float volume = qFromLittleEndian<float>(rec + 24);
            ASSERT_LE(low, std::min(open, close));
            ASSERT_GE(high, std::max(open, close));
            // previous stays 0 for the first record, so neither count includes it.
            if (previous > 0 && volume == 0)
                ++noTrade;
            // A limit-up day closes at its high and at least a tenth above the previous close:
            // with a previous close of 1000, a close of 1100 that equals the high counts.
            if (previous > 0 && close == high && close - previous >= previous / 10)
                ++limitUp;
            previous = close;
        }
    }
    EXPECT_GT(noTrade, 20);
    EXPECT_GT(limitUp, 5);
}
