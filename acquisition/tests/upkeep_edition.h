#pragma once
// A small hand-made edition for the rebuild, blanking and transfer tests.
#include "calc/calc_driver.h"
#include "core/bar_files.h"
#include "core/stock_lists.h"
#include "core/staging_roots.h"
#include "core/tests/test_edition.h"
#include "input/tests/sample_drive.h"
#include "platform/textfile.h"

#include <QDir>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm::testing {

inline const QStringList kTail = {"998405", "998407", ""};

// An edition with a registered list ending in the three tail entries, daily
// calendars and files written raw, and readers of what the store then holds.
struct UpkeepEdition : EditionFixture {
    // Mei.dat with the codes (BT as given) and the three tail entries, loaded.
    void writeMei(const QStringList &codes, const QList<int> &bts = {})
    {
        const QStringList all = codes + kTail;
        QStringList lines{QStringLiteral("%1,2024,1983,2024").arg(all.size())};
        for (int k = 0; k < all.size(); ++k)
            lines.append(QStringLiteral("N%1,C%1,%1,0,0,0,0,%2,1").arg(all[k]).arg(bts.value(k, 1)));
        WriteCp932Lines(path("Zaimu/Mei.dat"), lines);
        ASSERT_TRUE(LoadStockMaster(state));
    }
    void writeDays(const QStringList &dates)
    {
        QStringList lines{QString::number(dates.size())};
        for (const QString &date : dates)
            lines.append(date + QStringLiteral(",1,0"));
        WriteCp932Lines(path("DaysData/Days.dat"), lines);
    }
    // Every registered entry but the average gets the same flat bars at `price`.
    void writeFlatFiles(const QStringList &dates, const QStringList &codes, int32_t price)
    {
        for (const QString &code : codes) {
            std::vector<TBarRecord> bars;
            for (const QString &date : dates)
                bars.push_back(FlatBar(DateTagOf(date, 1), price, 10));
            writeDailyFile(code, bars);
        }
    }
    void selectMode(int mode)
    {
        state.barKind.CalcMode = mode;
        SelectBarKind(state);
    }
    QStringList list(const QString &relative) const { return ReadCp932Lines(path(relative)); }
    std::vector<TBarRecord> records(const QString &relative) const { return RecordsOf(path(relative)); }
};

// A group this process may give a folder other than its own: any group for root,
// else one of its supplementary groups; none when it has no other.
inline std::optional<gid_t> OtherGroup()
{
    if (::geteuid() == 0)
        return gid_t(4242);
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int k = 0; k < count; ++k) {
        if (groups[k] != ::getegid())
            return groups[k];
    }
    return std::nullopt;
}

// What a user keeps in a data folder beside the store's files: a subfolder with a
// copy of a bar file, a note, and a shared group with the setgid bit (mode 2775).
// A command that rewrites the folder's bar files leaves all of it as it was.
struct UserEntries {
    QString folder;
    QByteArray backup = "a copy of a bar file";
    std::optional<gid_t> group = OtherGroup();

    explicit UserEntries(const QString &dataFolder) : folder(dataFolder)
    {
        QDir().mkpath(folder + QStringLiteral("/backup/old"));
        WriteBytes(folder + QStringLiteral("/backup/C1001.rnd"), backup);
        WriteBytes(folder + QStringLiteral("/backup/old/keep.txt"), "deeper");
        WriteBytes(folder + QStringLiteral("/note.txt"), "note");
        const QByteArray name = QFile::encodeName(folder);
        if (group) {
            EXPECT_EQ(::chown(name.constData(), uid_t(-1), *group), 0);
        }
        EXPECT_EQ(::chmod(name.constData(), 02775), 0);
    }

    void expectKept() const
    {
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("/backup/C1001.rnd")), backup);
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("/backup/old/keep.txt")), "deeper");
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("/note.txt")), "note");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 02775u);
        if (group) {
            EXPECT_EQ(st.st_gid, *group);
        }
        EXPECT_TRUE(StagingFoldersIn(folder).isEmpty());
    }
};

}  // namespace tilm::testing
