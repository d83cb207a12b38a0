// The statistics window driven offscreen on a generated edition: activation
// once, the bar-kind field, the fields and buttons disabled while a study runs,
// closing during a study and by 終了. With TILM_SHOT set to a path the window
// after a study is also saved as a picture for a person to look at.
#include "calc/calc_driver.h"
#include "core/price_limits.h"
#include "input/tests/sample_drive.h"
#include "platform/ui/qt_host.h"
#include "statistics/study_run.h"
#include "statistics/ui/days_calc_various_check.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct Drive : SampleDrive {
    explicit Drive(int mode) : SampleDrive(Options())
    {
        state.barKind.MaxDailySet = 3;
        state.barKind.CalcMode = mode;
        SelectBarKind(state);
        LoadPriceLimitTable(state);
    }
    static SampleEditionOptions Options()
    {
        SampleEditionOptions options = SampleDrive::Options(8, 600);
        options.periodFiles = true;
        return options;
    }
};

QLineEdit *Edit(QWidget &window, const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); }
QPushButton *Button(QWidget &window, const QString &name) { return window.findChild<QPushButton *>(name); }
QStringList MemoLines(const TDaysCalcVariousCheck &window) { return window.memo()->toPlainText().split(QLatin1Char('\n')); }

}  // namespace

class VariousCheckWindowTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void opensMonthlyAndClosingByEndRestoresTheKind()
    {
        Drive d(-1);
        TDaysCalcVariousCheck window(d.state);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("CalcVariousCheck"));
        QCOMPARE(window.size(), QSize(745, 576));
        QCOMPARE(window.memo()->size(), QSize(729, 376));
        QCOMPARE(Edit(window, "Edit3")->text(), QStringLiteral("M"));
        QCOMPARE(Edit(window, "Edit1")->text(), QStringLiteral("0"));
        QCOMPARE(window.findChildren<QPushButton *>().size(), 43);
        // Every button lies in the window under the memo, clear of the others.
        QList<QRect> placed;
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            const QRect r = button->geometry();
            QVERIFY(QRect(0, 0, 745, 576).contains(r));
            QVERIFY(r.top() > window.memo()->geometry().bottom());
            for (const QRect &other : placed)
                QVERIFY2(!other.intersects(r), qPrintable(button->objectName()));
            placed.append(r);
        }

        window.memo()->setPlainText(QStringLiteral("kept"));
        Button(window, QStringLiteral("Button14"))->click();  // 連続買指示: refused in the monthly kind
        QCOMPARE(window.memo()->toPlainText(), QStringLiteral("kept"));
        window.hide();
        window.show();  // shown again (after a message box): no second activation
        QCOMPARE(window.memo()->toPlainText(), QStringLiteral("kept"));

        Edit(window, "Edit3")->setText(QStringLiteral("D7"));
        QCOMPARE(d.state.barKind.CalcMode, 7);
        Edit(window, "Edit3")->setText(QStringLiteral("Dx"));
        QCOMPARE(d.host.messages.size(), 1);
        QVERIFY(d.host.messages.first().contains(QStringLiteral("'x'")));
        Edit(window, "Edit3")->setText(QStringLiteral("D1"));
        QCOMPARE(d.state.barKind.DailyFlag, uint8_t(1));
        Button(window, QStringLiteral("Button7"))->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(d.state.barKind.CalcMode, -1);
        QCOMPARE(d.state.barKind.DailyFlag, uint8_t(0));
    }

    // Without its edition folder the window opens, says which folder is missing
    // and writes nothing; closing it says so again instead of ending the program.
    void withoutTheEditionFolderTheWindowSaysSoAndWritesNothing()
    {
        Drive d(0);
        QVERIFY(QDir(d.state.folders.RootFolder).removeRecursively());
        d.state.folders.EditionMissing = true;
        TDaysCalcVariousCheck window(d.state);
        window.show();
        QVERIFY(!d.host.messages.isEmpty());
        QVERIFY2(d.host.messages.first().endsWith(QStringLiteral("が見つかりません")), qPrintable(d.host.messages.first()));
        QCOMPARE(Edit(window, "Edit3")->text(), QStringLiteral("W"));
        Button(window, QStringLiteral("Button7"))->click();
        QVERIFY(window.isHidden());
        QVERIFY(!QFileInfo::exists(d.state.folders.RootFolder));
    }

    void theCloseBoxRestoresTheKindToo()
    {
        Drive d(-1);
        TDaysCalcVariousCheck window(d.state);
        window.show();
        Edit(window, "Edit3")->setText(QStringLiteral("W"));
        QCOMPARE(d.state.barKind.CalcMode, 0);
        window.close();
        QVERIFY(!window.isVisible());
        QCOMPARE(d.state.barKind.CalcMode, -1);
        QCOMPARE(d.state.dates.DateCount, d.edition.monthCount);
    }

    void aStudyDisablesTheFieldsAndClosingStopsItAfterTheStock()
    {
        Drive d(0);
        TDaysCalcVariousCheck window(d.state);
        window.threads = 1;  // stocks load on this thread, so the step below sees the window
        window.show();
        QCOMPARE(Edit(window, "Edit3")->text(), QStringLiteral("W"));
        QCOMPARE(d.state.statistics.BarWord, QStringLiteral("週"));
        Edit(window, "Edit3")->setText(QStringLiteral("D2"));
        QCOMPARE(d.state.barKind.CalcMode, 2);

        int loads = 0;
        bool busy = true;
        d.state.hooks.barStep = [&](const ProgramState &, CalcContext &, int K) {
            if (K != 105)
                return;
            ++loads;
            busy = busy && !Edit(window, "Edit1")->isEnabled() && !Edit(window, "Edit3")->isEnabled() &&
                   !Button(window, QStringLiteral("Button38"))->isEnabled() && Button(window, QStringLiteral("Button7"))->isEnabled();
            if (loads == 2)
                window.close();  // the close box, during the second stock
        };
        Button(window, QStringLiteral("Button38"))->click();  // 全指示翌日
        QCOMPARE(loads, 2);
        QVERIFY(busy);
        QVERIFY(!window.isVisible());
        QCOMPARE(d.state.barKind.CalcMode, 0);
        QVERIFY(Edit(window, "Edit1")->isEnabled());
        QVERIFY(Button(window, QStringLiteral("Button38"))->isEnabled());
        QCOMPARE(MemoLines(window), QStringList{QStringLiteral("日足でのサインの翌日の陰陽を調べています。暫く時間がかかります。")});
    }

    void rebalanceKeepsTheFirstDailySetUntilTheWindowCloses()
    {
        Drive d(0);
        TDaysCalcVariousCheck window(d.state);
        window.show();
        Button(window, QStringLiteral("Button37"))->click();  // リバランス
        QCOMPARE(MemoLines(window).first(), QStringLiteral("月末の陰陽の割合を計算します。"));
        QCOMPARE(MemoLines(window).size(), 7);
        QCOMPARE(d.state.barKind.CalcMode, 1);
        QCOMPARE(Edit(window, "Edit3")->text(), QStringLiteral("W"));  // the field stays as typed

        // The daily set stays for the next study: the volume screen reads daily bars.
        Edit(window, "Edit1")->setText(QStringLiteral("7203"));
        Button(window, QStringLiteral("Button3"))->click();  // 出来高過剰
        QCOMPARE(Edit(window, "Edit1")->text(), QStringLiteral("0"));
        QCOMPARE(MemoLines(window).last(), QStringLiteral("検索終了"));
        QCOMPARE(d.state.barKind.CalcMode, 1);
        QCOMPARE(d.state.barKind.DailyFlag, uint8_t(1));

        Button(window, QStringLiteral("Button7"))->click();
        QCOMPARE(d.state.barKind.CalcMode, 0);
        QCOMPARE(d.state.barKind.DailyFlag, uint8_t(0));
        QVERIFY(d.host.messages.isEmpty());
    }

    void studiesWriteIntoTheMemoAndGiveTheirButtonsBack()
    {
        Drive d(0);
        TDaysCalcVariousCheck window(d.state);
        window.show();
        window.memo()->setPlainText(QStringLiteral("before"));
        Edit(window, "Edit1")->setText(QStringLiteral("1300"));
        Button(window, QStringLiteral("Button10"))->click();
        QCOMPARE(MemoLines(window), (QStringList{"before", "銘柄の全買いサインを調べます。", "株価コードをEditに入力してください。"}));

        Edit(window, "Edit1")->setText(QStringLiteral("0"));
        Button(window, QStringLiteral("Button29"))->click();  // Level分布 over every stock
        const QStringList memo = MemoLines(window);
        QVERIFY(memo.first().startsWith(QStringLiteral("週足でMaxLevelの数を調べます。")));
        QCOMPARE(memo.last(), QStringLiteral("検索終了"));
        QVERIFY(memo.contains(QStringLiteral("全ての銘柄の週足でのMaxLevelの数を調べました。")));

        // A study that selects the highest daily set writes it into the bar-kind field.
        Button(window, QStringLiteral("Button17"))->click();
        QCOMPARE(MemoLines(window).first(), QStringLiteral("月別の日足一目1001出現後のの成績を調べます。"));
        QCOMPARE(Edit(window, "Edit3")->text(), QStringLiteral("D") + QString::number(d.state.barKind.MaxDailySet));
        QCOMPARE(d.state.barKind.CalcMode, d.state.barKind.MaxDailySet);

        // A run-length study refused for a code that is not registered gives its
        // button back.
        Edit(window, "Edit1")->setText(QStringLiteral("1234"));
        Button(window, QStringLiteral("Button16"))->click();  // 連続陽線
        QCOMPARE(MemoLines(window).last(), QStringLiteral("0か株価コードをEditに入力してください。"));
        QVERIFY(Button(window, QStringLiteral("Button16"))->isEnabled());

        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty()) {
            QTest::qWait(200);
            window.grab().save(QString::fromLocal8Bit(shot));
            QTest::qWait(qEnvironmentVariableIntValue("TILM_SHOT_WAIT"));
        }
    }
};

QTEST_MAIN(VariousCheckWindowTests)
#include "various_check_window_tests.moc"
