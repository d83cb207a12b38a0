// The divination window's code box, command box and rule writer on a small daily
// market: which day a command shows, which file it reads or writes, and the rule
// text of the conditions.
#include "core/helpers.h"
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "statistics/divination.h"
#include "statistics/divination_commands.h"
#include "statistics/tests/study_market.h"

#include <QDir>
#include <QFileInfo>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct DivinationCommands : StudyMarket {
    DivinationScreen screen;

    void SetUp() override
    {
        StudyMarket::SetUp();
        build(2, 300);  // 2023-06-01 .. 2024-07-25
        writeBars();
        QDir().mkpath(path(QStringLiteral("Divin")));
        clock.set(QDate(2025, 1, 6), QTime(9, 0));
        // Every day can be shown; its age of the high (Edit17 - 26) tells which it was.
        state.hooks.barStep = [](const ProgramState &, CalcContext &ctx, int K) {
            ctx.IndRef(K, 22) = 1100;
            ctx.IndRef(K, 25) = 900;
            ctx.IndRef(K, 23) = (ctx.RecordOffset + K) % 100;
        };
        DivinationFormCreate(state);
    }

    QString date(int position) const { return state.dates.DateTexts[position]; }
    QString box(const char *name) const { return screen.form.text(QLatin1String(name)); }
    // The age of the high on the shown day, read back from its range box.
    int shownAge() const { return box("Edit17").toInt() - 26; }

    void typeCode(const QString &code)
    {
        screen.form.set(QStringLiteral("Edit12"), code);
        DivinationEdit12Change(state, screen, code);
    }
    void command(const QString &text)
    {
        screen.form.set(QStringLiteral("Edit29"), text);
        DivinationEdit29Change(state, screen, text);
    }
    QString divin(const QString &name) const { return path(QStringLiteral("Divin/") + name); }
};

}  // namespace

TEST_F(DivinationCommands, TheCodeBoxShowsTheLastDayOfARegisteredStock)
{
    EXPECT_EQ(state.barKind.CalcMode, 1);
    EXPECT_EQ(state.dates.CurDay, 300);
    EXPECT_EQ(state.divination.DivProfitRate, 5);
    typeCode("720");
    typeCode("0999");  // not above 1000: ignored silently
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(state.divination.DivCode, "0999");
    typeCode("7203");
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(state.divination.DivShownDate, date(300));
    EXPECT_EQ(box("Label35"), date(300));  // no master list: no name
    EXPECT_EQ(shownAge(), 0);
    EXPECT_EQ(box("Edit30"), "5");
    EXPECT_EQ(box("Edit42"), "123");

    typeCode("9999");
    EXPECT_EQ(host.messages, QStringList{kDivinationNoStockMessage});
    try {
        typeCode("72a3");
        ADD_FAILURE();
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "「銘柄コード」の '72a3' は有効な数値ではありません");
    }
}

TEST_F(DivinationCommands, BarsThatDoNotLoadLeaveTheShownDayAndTheControls)
{
    typeCode("7203");
    screen.form.set("Edit17", "typed");
    screen.memo->setLines(QStringList{"result"});
    QFile::remove(path("DaysData/A8002.rnd"));
    typeCode("8002");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].contains("2:8002")) << qPrintable(host.messages[0]);
    EXPECT_EQ(box("Edit17"), "typed");
    EXPECT_EQ(screen.memo->lines(), QStringList{"result"});
    EXPECT_EQ(state.divination.DivShownDate, date(300));
    EXPECT_EQ(screen.shownCode, "7203");

    // A date before the first 260 bars: no load either.
    screen.form.set("Edit12", "7203");
    command("f19830701");
    EXPECT_EQ(host.messages.size(), 2);
    EXPECT_EQ(box("Edit29"), "f19830701");
    EXPECT_EQ(box("Edit17"), "typed");
    EXPECT_EQ(state.divination.DivShownDate, date(300));

    // Fewer than 260 positions up to CurDay.
    state.dates.CurDay = 259;
    typeCode("7203");
    EXPECT_EQ(host.messages.size(), 3);
    EXPECT_EQ(box("Edit17"), "typed");
}

TEST_F(DivinationCommands, TheDateCommandShowsTheFirstMarketDayOnOrAfterTheDate)
{
    typeCode("7203");
    const int friday = 282;
    ASSERT_EQ(QDate::fromString(date(friday), "yyyyMMdd").dayOfWeek(), 5);
    const QString saturday = QDate::fromString(date(friday), "yyyyMMdd").addDays(1).toString("yyyyMMdd");
    screen.memo->setLines(QStringList{"result"});
    command("f" + saturday);
    EXPECT_EQ(state.divination.DivShownDate, date(friday + 1));
    EXPECT_EQ(shownAge(), (friday + 1) % 100);
    EXPECT_EQ(box("Edit29"), QString());
    EXPECT_TRUE(screen.memo->isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());

    // "save" right after it: the empty memo under the day and the code shown.
    command("save");
    const QString saved = divin("F" + date(friday + 1) + "7203");
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    EXPECT_EQ(box("Edit29"), QString());

    // The last day is never found: nothing happens, the box keeps the text, and
    // "save" still names the day shown.
    screen.memo->setLines(QStringList{"買い成功", "トヨタ7203,20240101,1"});
    command("f" + date(300));
    EXPECT_EQ(box("Edit29"), "f" + date(300));
    EXPECT_EQ(state.divination.DivShownDate, date(friday + 1));
    command("save");
    EXPECT_EQ(ReadCp932Lines(saved), screen.memo->lines());
    EXPECT_EQ(ReadBytes(saved), QByteArray("\x94\x83\x82\xa2\x90\xac\x8c\xf7\r\n\x83g\x83\x88\x83^7203,20240101,1\r\n"));

    // Not date commands: not above 19830630, after today, not 9 characters.
    for (const char *text : {"f19830630", "f20250107", "f2024010"}) {
        command(text);
        EXPECT_EQ(box("Edit29"), text);
    }
    EXPECT_EQ(state.divination.DivShownDate, date(friday + 1));
    // Nor is a date that is no number: nothing happens.
    command("f2024o101");
    EXPECT_EQ(box("Edit29"), "f2024o101");
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(DivinationCommands, NothingIsSavedBeforeADayWasShown)
{
    screen.memo->setLines(QStringList{"x"});
    command("save");  // no code typed
    typeCode("9999");
    command("save");  // a code typed, nothing loaded
    EXPECT_EQ(QDir(path("Divin")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(box("Edit29"), "save");
}

TEST_F(DivinationCommands, SavedResultsAndTheLastSearchAreReadBack)
{
    typeCode("7203");
    const QString name = "F20240105" + QStringLiteral("7203");
    WriteCp932Lines(divin(name), {"買い成功", "line 2"});
    screen.memo->setLines(QStringList{"kept"});

    command("F20240105" + QStringLiteral("8002"));  // not the code in Edit12
    command("F2024o105" + QStringLiteral("7203"));  // not a date
    EXPECT_EQ(screen.memo->lines(), QStringList{"kept"});
    EXPECT_TRUE(host.messages.isEmpty());

    command("F20240108" + QStringLiteral("7203"));  // no such file
    EXPECT_EQ(host.messages, QStringList{NotFoundMessage(divin("F202401087203"))});
    EXPECT_EQ(screen.memo->lines(), QStringList{"kept"});
    EXPECT_EQ(box("Edit29"), "F202401087203");

    command(name);
    EXPECT_EQ(screen.memo->lines(), (QStringList{"買い成功", "line 2"}));
    EXPECT_EQ(box("Edit29"), QString());

    command("reshow");  // no search yet
    EXPECT_EQ(host.messages.last(), NotFoundMessage(divin("Fshow")));
    EXPECT_EQ(screen.memo->lines(), (QStringList{"買い成功", "line 2"}));
    WriteCp932Lines(divin("Fshow"), {"売り失敗"});
    command("reshow");
    EXPECT_EQ(screen.memo->lines(), QStringList{"売り失敗"});
    EXPECT_EQ(box("Edit29"), "reshow");
}

// A search of the whole market leaves millions of lines in Fshow: "reshow" and a
// saved result show the file from where it lies, and what follows ("write",
// "save", another load) works on those lines as on lines in memory, "save"
// writing the bytes it writes for the same lines in memory.
TEST_F(DivinationCommands, ALongFileIsShownWholeAndSavedAsLinesInMemory)
{
    typeCode("7203");
    state.folders.EditionName = "Tilm3";
    QStringList fshow;
    for (int i = 0; i < 100000; ++i)
        fshow.append(i % 7 ? QStringLiteral("トヨタ7203,%1,%2").arg(20240101 + i).arg(i % 100) : QString());
    fshow.first() = QStringLiteral("トヨタ7203の売買の成功率を計算中です。しばらく時間がかかります。");
    fshow.last() = QStringLiteral("170000→170000");
    WriteCp932Lines(divin("Fshow"), fshow);

    QList<bool> busy;
    screen.form.set(QStringLiteral("Edit29"), QStringLiteral("reshow"));
    DivinationEdit29Change(state, screen, QStringLiteral("reshow"), [&](bool on) { busy.append(on); });
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    ASSERT_EQ(screen.memo->count(), fshow.size());
    for (const qsizetype i : {qsizetype(0), qsizetype(1), qsizetype(50000), fshow.size() - 1})
        EXPECT_EQ(screen.memo->line(i), fshow[i]) << i;
    EXPECT_EQ(screen.memo->lines(0, screen.memo->count()), fshow);
    EXPECT_EQ(box("Edit29"), "reshow");

    command("write");
    const QStringList written = fshow + DivinationRuleText(screen.form, state.divination);
    command("save");
    const QString saved = divin("F" + date(300) + "7203");
    WriteCp932Lines(divin("expected"), written);
    EXPECT_EQ(ReadBytes(saved), ReadBytes(divin("expected")));
    EXPECT_EQ(box("Edit29"), QString());

    // The saved result read back over the file it was read from.
    command("F" + date(300) + "7203");
    EXPECT_EQ(screen.memo->count(), written.size());
    EXPECT_EQ(screen.memo->line(written.size() - 1), written.last());
    command("save");
    EXPECT_EQ(ReadBytes(saved), ReadBytes(divin("expected")));

    // Rewritten in place by another program, each file's lines read as the
    // message that names the command that shows it again.
    for (const QString &typed : {QStringLiteral("reshow"), "F" + date(300) + "7203"}) {
        const QString file = typed == QLatin1String("reshow") ? divin("Fshow") : saved;
        command(typed);
        QByteArray bytes = ReadBytes(file);
        bytes[bytes.size() - 3] ^= 1;  // the last line's last character
        QFile rewritten(file);
        ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly));
        ASSERT_EQ(rewritten.write(bytes), bytes.size());
        rewritten.close();
        QString why;
        EXPECT_EQ(screen.memo->readLine(screen.memo->count() - 1, &why), std::nullopt);
        EXPECT_EQ(why, QStringLiteral("「確率計算」の左の欄に「") + typed + QStringLiteral("」と入力し直してください。") +
                           file + QStringLiteral(" が変更されたため読めません"));
    }

    // A damaged file shows what the whole-file reader gives; a folder in the
    // place of Fshow, of a saved result or of the file "save" writes is said to
    // be one, and the memo stays.
    QFile damaged(divin("Fshow"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("\x94\x83\x82\r\n\xff\xfeok\r\x82");
    damaged.close();
    command("reshow");
    EXPECT_EQ(screen.memo->lines(), ReadCp932Lines(divin("Fshow")));
    EXPECT_EQ(screen.memo->count(), 3);
    QFile::remove(divin("Fshow"));
    QFile::remove(saved);
    const QString load = "F" + date(300) + "7203";
    for (const auto &[folder, text] : {std::pair{QStringLiteral("Fshow"), QStringLiteral("reshow")}, {load, load},
                                       {load, QStringLiteral("save")}}) {
        QDir().mkpath(divin(folder));
        try {
            command(text);
            ADD_FAILURE() << text.toStdString();
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), divin(folder) + QStringLiteral(" はフォルダーです")) << text.toStdString();
        }
        EXPECT_EQ(screen.memo->count(), 3) << text.toStdString();
        EXPECT_EQ(box("Edit29"), text);
        QDir(divin(folder)).removeRecursively();
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(DivinationCommands, TheMemoAndTheRuleWriterOnlyOutsideTilmI)
{
    typeCode("7203");
    for (const char *text : {"memo1.visible:=false", "write"})
        command(text);
    EXPECT_TRUE(screen.memoVisible);
    EXPECT_TRUE(screen.memo->isEmpty());
    EXPECT_EQ(box("Edit29"), "write");

    state.folders.EditionName = "TilmIII";  // "TilmI" then another letter: still TilmI
    command("write");
    EXPECT_TRUE(screen.memo->isEmpty());

    state.folders.EditionName = "Tilm3";
    command("memo1.visible:=false");
    EXPECT_FALSE(screen.memoVisible);
    EXPECT_EQ(box("Edit29"), QString());
    command("memo1.visible:=true");
    EXPECT_TRUE(screen.memoVisible);
    command("write");
    ASSERT_EQ(screen.memo->count(), 8);
    EXPECT_EQ(screen.memo->line(screen.memo->count() - 1), "ASB12=0");
    EXPECT_EQ(box("Edit29"), "write");

    screen.form.set("Edit25", "x");
    EXPECT_THROW(command("write"), PlatformError);
    EXPECT_EQ(screen.memo->count(), 8);
}

namespace {

// The conditions of the rule writer's worked example.
DivinationForm WorkedExample()
{
    DivinationForm form;
    const std::pair<const char *, const char *> texts[] = {
        {"Edit13", ">="}, {"Edit43", "1.02"}, {"Edit14", "<"},  {"Edit44", "1"},   {"Edit15", ">="}, {"Edit45", "1"},
        {"Edit16", "<"},  {"Edit46", "0.98"}, {"Edit25", "3"},  {"Edit26", "0"},   {"Edit27", ">"},  {"Edit28", ""},
        {"Edit17", "31"}, {"Edit18", "-1"},   {"Edit19", "66"}, {"Edit20", "14"},  {"Edit36", "1.65"}, {"Edit37", "1.35"},
        {"Edit40", "130"}, {"Edit41", "-1"},  {"Edit38", "130"}, {"Edit39", "-1"}, {"Edit21", "130"}, {"Edit22", "-1"},
        {"Edit23", "130"}, {"Edit24", "-1"},  {"Edit1", "130"}, {"Edit2", "-1"},   {"Edit3", "130"}, {"Edit4", "-1"},
        {"Edit5", "130"}, {"Edit6", "-1"},    {"Edit32", "130"}, {"Edit33", "-1"}, {"Edit34", ""},   {"Edit35", ""},
    };
    for (const auto &[name, text] : texts)
        form.set(QLatin1String(name), QString::fromUtf8(text));
    form.relation = {0, 2, 4};
    return form;
}

DivinationState ShownTrend(int akke, int axke, int sign)
{
    DivinationState div;
    div.DivShownAKKE = akke;
    div.DivShownAXKE = axke;
    div.DivShownSign = sign;
    return div;
}

}  // namespace

TEST(DivinationRuleText, TheWorkedExample)
{
    EXPECT_EQ(DivinationRuleText(WorkedExample(), ShownTrend(40, 5, 18120)),
              (QStringList{
                  "  If(AS4>=AS1)and(AL4<AL1)and(AKKE>=AXKE)and(ASH>=ALH)and(ASL<=ALL)then",
                  "  begin",
                  "    if(LCN=3)then",
                  "    begin",
                  "     If(AXKEO>KKE)and(AS4>=AS1*1.02)and(AM4>=AM1)and(AN4<AN1*0.98)and(ALL>AMH)and(AMH>ANH)"
                  "and(AML>ANL)and(AML<=ANH)and(AXKE<31)and(AKKE<66)and(AKKE>14)and(AX/AK<1.65)and(AX/AK>1.35)"
                  "then ASB12:=18999",
                  "    end",
                  "  end",
                  "ASB12=18120",
              }));
}

TEST(DivinationRuleText, EveryTermItsBoxesAsk)
{
    DivinationForm form = WorkedExample();
    form.relation = {6, 1, 6};  // today's pair ignored: line 1 still closes with "then"
    const std::pair<const char *, const char *> changed[] = {
        {"Edit13", "="},   {"Edit43", "1"},   {"Edit14", ">"},   {"Edit44", "1"},    {"Edit15", ""},
        {"Edit45", "x"},   {"Edit16", ""},    {"Edit25", "0"},   {"Edit26", "2"},    {"Edit27", ""},
        {"Edit28", ">"},   {"Edit36", "100"}, {"Edit37", "1"},   {"Edit40", "30"},   {"Edit41", "10"},
        {"Edit38", "50"},  {"Edit39", "2"},   {"Edit21", "60"},  {"Edit22", "8"},    {"Edit23", "70"},
        {"Edit24", "9"},   {"Edit1", "80"},   {"Edit2", "60"},   {"Edit3", "1.5"},   {"Edit4", "0.9"},
        {"Edit5", "0.95"}, {"Edit6", "0.5"},  {"Edit34", "40"},  {"Edit35", "-1"},
    };
    for (const auto &[name, text] : changed)
        form.set(QLatin1String(name), QString::fromUtf8(text));
    const QStringList lines = DivinationRuleText(form, ShownTrend(3, 5, 0));
    EXPECT_EQ(lines[0], "  If(AS4>=AS1)and(AL4>=AL1)and(AKKE<AXKE)then");
    EXPECT_EQ(lines[2], "    if(LCN2=2)then");
    // The AX/AK bounds by their numbers: 100 and 1 are no bounds. LCN= at 0: no KKE bounds.
    EXPECT_EQ(lines[4], "     If(AKKEO>KKE2)and(AS4=AS1)and(AL4>AL1)and(ALH<=AMH)and(ALL>=AML)and(AXKE<31)and(AKKE<66)"
                        "and(AKKE>14)and(SHKE<30)and(SHKE>10)and(BAK<50)and(BAK>2)and(AXKEO<60)and(AXKEO>8)"
                        "and(AKKEO<70)and(AKKEO>9)and(RSI<80)and(RSI>60)and(AS4/AK<1.5)and(AS4/AK>0.9)"
                        "and(AS4/AX<0.95)and(AS4/AX>0.5)and(KKE2<40)then ASB12:=18999");
    form.set("Edit28", "=");
    form.set("Edit25", "1");
    form.set("Edit27", "=");
    EXPECT_TRUE(DivinationRuleText(form, ShownTrend(3, 5, 0))[4].startsWith("     If(AXKEO=KKE)and(AS4=AS1)"));
    EXPECT_FALSE(DivinationRuleText(form, ShownTrend(3, 5, 0))[4].contains("KKE2<"));

    // An empty box is named by its caption.
    for (const auto &[box, caption] : {std::pair{"Edit25", "LCN="}, std::pair{"Edit26", "LCN2="},
                                       std::pair{"Edit36", "高値/安値の上限"}, std::pair{"Edit37", "高値/安値の下限"}}) {
        DivinationForm bad = WorkedExample();
        bad.set(QLatin1String(box), "");
        try {
            DivinationRuleText(bad, ShownTrend(0, 0, 0));
            ADD_FAILURE() << box;
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("「%1」に数値が入力されていません").arg(QString::fromUtf8(caption)));
        }
    }
}
