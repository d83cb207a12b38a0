/*
 * Drives TPVoskDays through TestDrive, which supplies the program state, a settable clock, files
 * and a recording host. The tests check the greeting by time, the layout and stacking, a rendered
 * picture, edition differences, the activation hand-off, the spoken set-up dialogue, the report
 * memo, unset factories, and that every button opens its window. Modal windows are ended by
 * SelfClosingWindow factories, OnNextModal, a queued single shot or a timer closing the active
 * modal widget, so each click returns.
 */
#include "program/trade_record.h"
#include "chart/ui/chart_window.h"
#include "program/ui/main_window.h"
#include "program/ui/record_window.h"
#include "program/ui/tests/test_drive.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/qt_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Records, at each utterance, the prompt the window shows at that moment.
class PromptRecordingHost : public RecordingHost {
public:
    // This is set after the window is built, since VoskLabel exists only then; while it is null an
    // empty text is recorded.
    QLabel *label = nullptr;
    QStringList shownWhenSpoken;
    void speak(const QString &text) override
    {
        RecordingHost::speak(text);
        // Appended after the base call, so entry i pairs with the utterance at index i of spoken.
        shownWhenSpoken.append(label ? label->text() : QString());
    }
};

template <class W>
W *Find(QWidget &window, const char *name)
{
    // qFatal stops the whole run, so a renamed control fails at once instead of being used as
    // null.
    W *w = window.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Shows the window and lets its first activation run.
void Activate(TPVoskDays &window)
{
    window.show();
    // The first-show call to OnVoskMainActive is queued, so it runs only during this
    // processEvents; any modal windows it opens run their own loops inside it.
    QCoreApplication::processEvents();
}

void TypeCommand(TPVoskDays &window, const QString &text)
{
    QLineEdit *edit = Find<QLineEdit>(window, "VoskEdit");
    edit->setText(text);
    // The Return key click emits returnPressed, which reaches VoskEditOnKeyPress just as a typed
    // Enter would.
    QTest::keyClick(edit, Qt::Key_Return);
}

// The header the set-up dialogue writes for the answers 1000000,100000 and Y. Other tests write it
// so that activation finds a trading record.
const QString kHeader = QStringLiteral("資本金1000000円,　売買単位100000円,　現金1000000円, 買い残0,　信用取引する");

}  // namespace

class MainWindowTests : public QObject {
    Q_OBJECT

private slots:
    // Installed once, before any window is built, because the controls set their fonts in their
    // constructors.
    void initTestCase() { InstallFontSubstitutions(); }

    void greetingAtCreation_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("label");
        // These rows are the boundaries. At exactly 12:00:00 and 18:00:00 no greeting is given, so
        // the label keeps the prompt; one second later the afternoon or evening greeting appears.
        QTest::newRow("11:59:59") << QTime(11, 59, 59) << QStringLiteral("おはようございます");
        QTest::newRow("12:00:00") << QTime(12, 0, 0) << QStringLiteral("何をしますか？");
        QTest::newRow("12:00:01") << QTime(12, 0, 1) << QStringLiteral("こんにちは");
        QTest::newRow("18:00:00") << QTime(18, 0, 0) << QStringLiteral("何をしますか？");
        QTest::newRow("18:00:01") << QTime(18, 0, 1) << QStringLiteral("こんばんは");
    }
    void greetingAtCreation()
    {
        QFETCH(QTime, time);
        QFETCH(QString, label);
        TestDrive drive;
        drive.clock.set(QDate(2024, 3, 5), time);
        // The label is checked right after construction, without showing the window.
        TPVoskDays window(drive.state);
        QCOMPARE(Find<QLabel>(window, "VoskLabel")->text(), label);
    }

    void layoutAsDesigned()
    {
        TestDrive drive;
        TPVoskDays window(drive.state);
        QCOMPARE(window.windowTitle(), QStringLiteral("TilmII"));
        QCOMPARE(window.objectName(), QStringLiteral("PVoskDays"));
        QCOMPARE(window.size(), QSize(491, 487));
        // Equal minimum and maximum sizes show that the window size is fixed.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.palette().color(QPalette::Window), QColor(0, 255, 255));
        // The TilmII edition is expected to give 3 here; the VoskI test expects 0.
        QCOMPARE(drive.state.barKind.MaxDailySet, 3);

        const struct {
            const char *name;
            QRect rect;
            const char *caption;
        } buttons[] = {{"VoskDisp", {32, 331, 75, 25}, "Disp"},     {"VoskCalc", {152, 331, 75, 25}, "Calc"},
                       {"Button2", {272, 331, 75, 25}, "Divin"},     {"VoskOthers", {384, 331, 75, 25}, "Others"},
                       {"Button4", {32, 368, 75, 25}, "Record"},     {"VoskInput", {152, 368, 75, 25}, "Input"},
                       {"Button1", {272, 368, 75, 25}, "DownLoad"}, {"Button3", {272, 368, 75, 25}, "End"}};
        for (const auto &b : buttons) {
            QPushButton *button = Find<QPushButton>(window, b.name);
            QCOMPARE(button->geometry(), b.rect);
            QCOMPARE(button->text(), QString::fromUtf8(b.caption));
        }
        QCOMPARE(Find<QLabel>(window, "Image1")->geometry(), QRect(8, 8, 475, 305));
        QCOMPARE(Find<QLabel>(window, "VoskLabel")->pos(), QPoint(32, 405));
        QCOMPARE(Find<QLabel>(window, "Label1")->pos(), QPoint(184, 455));
        QCOMPARE(Find<QLabel>(window, "Label1")->text(), QStringLiteral("ＴＯＲＶＥＬＤ"));
        QCOMPARE(Find<QLineEdit>(window, "VoskEdit")->geometry(), QRect(32, 426, 427, 23));
        QPlainTextEdit *memo = Find<QPlainTextEdit>(window, "Memo1");
        QCOMPARE(memo->geometry(), QRect(8, 264, 475, 135));
        QVERIFY(memo->isHidden());

        // "End" lies over "DownLoad"; with the memo shown, "Record" and "End" lie above it
        // and it lies above the other buttons.
        const QPoint downLoad = Find<QPushButton>(window, "Button1")->geometry().center();
        // With the memo hidden, childAt at DownLoad's centre finds End, the button raised over the
        // same rectangle.
        QCOMPARE(window.childAt(downLoad), Find<QPushButton>(window, "Button3"));
        memo->show();
        QCOMPARE(window.childAt(Find<QPushButton>(window, "Button4")->geometry().center()),
                 Find<QPushButton>(window, "Button4"));
        // isAncestorOf is used because childAt returns the memo's innermost child under the point,
        // not the memo itself.
        QVERIFY(memo->isAncestorOf(window.childAt(Find<QPushButton>(window, "VoskCalc")->geometry().center())));
    }

    // The picture a user sees: every caption drawn inside its control's place, in a
    // font that holds its Japanese characters, and the buttons apart from each other
    // except "End" over "DownLoad". The picture is kept as main_window.png.
    void pictureShowsEveryCaptionInPlace()
    {
        TestDrive drive;
        // 13:00 gives the afternoon greeting that is checked at the end.
        drive.clock.set(QDate(2024, 3, 5), QTime(13, 0, 0));
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"), {kHeader});
        TPVoskDays window(drive.state);
        Activate(window);
        // grab renders the window's own widgets into a pixmap, whatever lies over it on screen.
        const QImage picture = window.grab().toImage();
        picture.save(QStringLiteral("main_window.png"));

        // Counts the pixels in the rectangle, both edges included, for which isInk holds.
        const auto inkIn = [&picture](const QRect &rect, auto isInk) {
            int count = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    count += isInk(QColor(picture.pixel(x, y))) ? 1 : 0;
            return count;
        };
        // A channel sum under 200 counts as ink. For example, black text gives 0+0+0 and counts,
        // while the aqua background gives 0+255+255 and does not.
        const auto dark = [](const QColor &c) { return c.red() + c.green() + c.blue() < 200; };
        // Matches the blue that the constructor gives Label1's text.
        const auto blue = [](const QColor &c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };

        QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
        // Eight buttons: two rows of four, with End sharing DownLoad's place.
        QCOMPARE(buttons.size(), 8);
        for (QPushButton *b : buttons) {
            // Shrinking each side by 4 px keeps the button's edges out of the count; more than 20
            // dark pixels means a caption was drawn.
            QVERIFY2(inkIn(b->geometry().adjusted(4, 4, -4, -4), dark) > 20, qPrintable(b->objectName()));
            for (QPushButton *other : buttons) {
                // Button1 and Button3 are the one pair allowed to overlap, in either order.
                const bool stacked = (b->objectName() == "Button1" && other->objectName() == "Button3")
                                     || (b->objectName() == "Button3" && other->objectName() == "Button1");
                if (b != other && !stacked)
                    QVERIFY2(!b->geometry().intersects(other->geometry()), qPrintable(b->objectName()));
            }
        }
        // "End" is the caption drawn where both buttons lie.
        QCOMPARE(window.childAt(Find<QPushButton>(window, "Button1")->geometry().center())->objectName(),
                 QStringLiteral("Button3"));

        for (const char *name : {"VoskLabel", "Label1"}) {
            QLabel *label = Find<QLabel>(window, name);
            // inFont is false for any character the label's font has no glyph for.
            QVERIFY2(inkIn(label->geometry(), name == QByteArray("Label1") ? blue : dark) > 20, name);
            const QFontMetrics metrics(label->font());
            for (const QChar c : label->text())
                QVERIFY2(metrics.inFont(c), name);
        }
        QCOMPARE(Find<QLabel>(window, "VoskLabel")->text(), QStringLiteral("こんにちは"));
        // (20, 200) lies inside Image1, where no picture is loaded, so the window's aqua shows
        // through.
        QCOMPARE(QColor(picture.pixel(20, 200)), QColor(0, 255, 255));
    }

    void voskEditionMovesEndAndShowsItsPicture()
    {
        TestDrive drive(QStringLiteral("VoskI"));
        // A 40x30 red BMP in VoskI/Zaimu. pixmap() keeps its own size even though the label scales
        // it on screen.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(drive.path(QStringLiteral("VoskI/Zaimu/Morvec.bmp")), "BMP"));
        TPVoskDays window(drive.state, QStringLiteral("VoskI"));
        // 384 is the Others column, where End goes for captions that begin with Vosk.
        QCOMPARE(Find<QPushButton>(window, "Button3")->geometry(), QRect(384, 368, 75, 25));
        QCOMPARE(drive.state.barKind.MaxDailySet, 0);
        QCOMPARE(Find<QLabel>(window, "Image1")->pixmap().size(), QSize(40, 30));

        TestDrive plain;  // no picture: the area stays empty
        TPVoskDays tilm(plain.state);
        QVERIFY(Find<QLabel>(tilm, "Image1")->pixmap().isNull());
    }

    void markerIsOnlyRewrittenInTilmII()
    {
        TestDrive drive;
        // In TilmII, activation rewrites this marker to DownloadNonComplete without opening the
        // input window, and RunStepAuto stays 0.
        drive.write(QStringLiteral("Korsel/DComplete.txt"), {QStringLiteral("DownloadComplete")});
        TPVoskDays window(drive.state);
        int inputs = 0;
        // The counting factory replaces the real one before activation, since a slot's factory is
        // read only when a window opens.
        window.windows().DaysInput.make = [&](QWidget *owner) {
            ++inputs;
            return SelfClosingWindow(owner);
        };
        Activate(window);
        QCOMPARE(drive.read(QStringLiteral("Korsel/DComplete.txt")), QStringList{QStringLiteral("DownloadNonComplete")});
        QCOMPARE(inputs, 0);
        QCOMPARE(drive.state.chain.RunStepAuto, 0);
        // No trading record: the greeting is spoken to invite the set-up.
        QCOMPARE(drive.host.spoken, QStringList{QStringLiteral("おはようございます")});
    }

    void handOffInUlOpensInputAndChartWindows()
    {
        // In the Ul edition the same marker starts the hand-off.
        TestDrive drive(QStringLiteral("Ul"));
        drive.write(QStringLiteral("Korsel/DComplete.txt"), {QStringLiteral("DownloadComplete")});
        TPVoskDays window(drive.state, QStringLiteral("Ul"));
        QStringList opened;
        window.windows().DaysInput.make = [&](QWidget *owner) {
            return SelfClosingWindow(owner, [&] {
                opened << QStringLiteral("input %1 %2").arg(drive.state.chain.RunStepAuto).arg(drive.host.messages.size());
                QVERIFY(window.windows().DaysInput.shown);  // reached through its variable while shown
                // Setting InputCompleted inside the input window lets the chain go on to the chart
                // window.
                drive.state.chain.InputCompleted = true;
            });
        };
        window.windows().DaysDisp.make = [&](QWidget *owner) {
            return SelfClosingWindow(owner, [&] { opened << QStringLiteral("chart %1").arg(drive.state.chain.RunStepAuto); });
        };
        Activate(window);
        // Input opens at step 5, before any message, and the chart at step 7; then the
        // missing-file message ends the chain and RunStepAuto is back at 0.
        QCOMPARE(opened, (QStringList{QStringLiteral("input 5 0"), QStringLiteral("chart 7")}));
        QCOMPARE(drive.host.messages, QStringList{QStringLiteral("ファイルがありません。終了します。")});
        QCOMPARE(drive.state.chain.RunStepAuto, 0);
        // The slot's shown pointer is empty again once the window has closed.
        QVERIFY(!window.windows().DaysInput.shown);
    }

    void setUpDialogueSpeaksEachPromptOnceShown()
    {
        TestDrive drive;
        PromptRecordingHost host;
        // The host is swapped before the window is built, because construction and activation
        // already use state.host.
        drive.state.host = &host;
        drive.clock.set(QDate(2024, 3, 5), QTime(13, 0, 0));
        TPVoskDays window(drive.state);
        host.label = Find<QLabel>(window, "VoskLabel");
        Activate(window);
        QCOMPARE(host.spoken, QStringList{QStringLiteral("こんにちは")});

        // An empty command starts the set-up dialogue, then come capital and unit, then Y for
        // margin trading, which writes the header; はい ends it.
        TypeCommand(window, QString());
        TypeCommand(window, QStringLiteral("1000000,100000"));
        TypeCommand(window, QStringLiteral("Y"));
        QCOMPARE(drive.read(QStringLiteral("TilmII/Zaimu/TradeRecord.dat")), QStringList{kHeader});
        TypeCommand(window, QStringLiteral("はい"));
        // Each entry is the label at the moment of its utterance. The first prompt is spoken as
        // two utterances under one label, which shows that showView runs before speaking.
        QCOMPARE(host.shownWhenSpoken,
                 (QStringList{QStringLiteral("こんにちは"), QStringLiteral("売買記録がありません。資本金,売買単位は何円にしますか？"),
                              QStringLiteral("売買記録がありません。資本金,売買単位は何円にしますか？"),
                              QStringLiteral("信用取引はしますか(Y/N)"), QStringLiteral("では、株の売買を頑張ってくださいね"),
                              QStringLiteral("なにをしますか？")}));
        QCOMPARE(host.spoken.mid(1),
                 (QStringList{QStringLiteral("売買記録がありません"), QStringLiteral("資本金,売買単位は何円にしますか"),
                              QStringLiteral("信用取引はしますか"), QStringLiteral("では、株の売買を頑張ってくださいね"),
                              QStringLiteral("なにをしますか")}));

        // Lowercase to is not the command: the text stays and Timer1 stays idle. TO replaces the
        // text with 自動DownLoad and starts the timer.
        TypeCommand(window, QStringLiteral("to"));
        QCOMPARE(Find<QLineEdit>(window, "VoskEdit")->text(), QStringLiteral("to"));
        QVERIFY(!window.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        TypeCommand(window, QStringLiteral("TO"));
        QCOMPARE(Find<QLineEdit>(window, "VoskEdit")->text(), QStringLiteral("自動DownLoad"));
        QVERIFY(window.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        // Calc at the command line hides the Divin button.
        TypeCommand(window, QStringLiteral("Calc"));
        QVERIFY(Find<QPushButton>(window, "Button2")->isHidden());
    }

    void reportShowsMemoAndHidesEndAndRecord()
    {
        TestDrive drive;
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"),
                    {kHeader, QStringLiteral("1,20161202,3656ＫＬＡＢ,105,1000,450,0,0,49300,0")});
        TPVoskDays window(drive.state);
        Activate(window);
        // With a trade already recorded, activation speaks nothing.
        QVERIFY(drive.host.spoken.isEmpty());
        TypeCommand(window, QString());
        QPlainTextEdit *memo = Find<QPlainTextEdit>(window, "Memo1");
        QVERIFY(!memo->isHidden());
        QVERIFY(Find<QPushButton>(window, "Button3")->isHidden());
        QVERIFY(Find<QPushButton>(window, "Button4")->isHidden());
        // The report has the trade line padded into columns, then a money line and a summary line.
        // 1049300 is the capital 1000000 plus the trade's 49300.
        QCOMPARE(memo->toPlainText().split('\n'),
                 (QStringList{QStringLiteral("1   ,20161202 ,3656ＫＬＡＢ         ,105 ,1000 ,450    "),
                              QStringLiteral("資本金1000000円  売買単位100000円　現在資金1049300円"),
                              QStringLiteral("買い残0円　売買回数1回　後31回買えます。")}));
        // はい closes the report: the memo hides and End comes back.
        TypeCommand(window, QStringLiteral("はい"));
        QVERIFY(memo->isHidden());
        QVERIFY(!Find<QPushButton>(window, "Button3")->isHidden());
    }

    // The windows of the libraries above the main window plug in from main(); a
    // slot whose factory was not set says so.
    void aWindowWithoutItsFactorySaysSo()
    {
        TestDrive drive;
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"), {kHeader});
        TPVoskDays window(drive.state);
        Activate(window);
        // DaysCalc has no factory, so OpenWindow shows a message naming the caption and class
        // instead of opening anything.
        Find<QPushButton>(window, "VoskCalc")->click();
        QCOMPARE(drive.host.messages, QStringList{QStringLiteral("「Calc」の画面 (TDaysCalc) はまだ作成されていません。")});
    }

    void dispOpensTheChartWindow()
    {
        TestDrive drive;
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"), {kHeader});
        TPVoskDays window(drive.state);
        Activate(window);
        QString shown;
        // OnNextModal runs this once the next TDaysDisp is shown modally. While it runs, the slot
        // points at that chart, and clicking the chart's Button1 ends it.
        OnNextModal<TDaysDisp>([&](TDaysDisp *chart) {
            shown = chart->windowTitle();
            QVERIFY(window.windows().DaysDisp.shown == chart);
            chart->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        Find<QPushButton>(window, "VoskDisp")->click();
        QCOMPARE(shown, QStringLiteral("Disp"));
        QVERIFY(!window.windows().DaysDisp.shown);
    }

    void downLoadStopsWhenTheQuoteWindowDidNotFinish()
    {
        TestDrive drive;
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"), {kHeader});
        TPVoskDays window(drive.state);
        Activate(window);
        QString quoteShown;
        // The quote window closes at once without setting anything; it opens at step 1 and the
        // chain stops at step 9.
        window.windows().FGetYahooY3.make = [&](QWidget *owner) {
            return SelfClosingWindow(owner, [&] { quoteShown = QString::number(drive.state.chain.RunStepAuto); });
        };
        window.windows().DaysInput.make = [&](QWidget *owner) { return SelfClosingWindow(owner); };
        drive.state.barKind.CalcMode = -1;
        Find<QPushButton>(window, "Button1")->click();
        QCOMPARE(quoteShown, QStringLiteral("1"));
        QCOMPARE(drive.state.chain.RunStepAuto, 9);
        // CalcMode keeps its -1, and no message is shown.
        QCOMPARE(drive.state.barKind.CalcMode, -1);
        QVERIFY(drive.host.messages.isEmpty());
    }

    // The whole program on a generated edition: start-up, then every button as a user
    // would press it; each window that opens is closed again.
    void everyButtonOnAGeneratedEdition()
    {
        TestDrive drive;
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"), {kHeader});
        TPVoskDays window(drive.state);
        Activate(window);
        // The generated data gives 150 dates and 6 registered stocks after activation.
        QCOMPARE(drive.state.dates.DateCount, 150);
        QCOMPARE(drive.state.registered.StockCount, 6);
        QVERIFY(drive.host.messages.isEmpty());

        QStringList opened;
        // Every 20 ms the timer closes whatever modal window is active and records its class, so
        // each click returns.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        closer.start(20);
        for (const char *name : {"VoskDisp", "VoskCalc", "Button2", "VoskOthers", "Button4", "VoskInput", "Button1"})
            Find<QPushButton>(window, name)->click();
        // Only four classes open. Calc and Divin have no factory, and neither does the quote
        // window reached through DownLoad, which gives the three messages.
        QCOMPARE(opened, (QStringList{QStringLiteral("tilm::TDaysDisp"), QStringLiteral("tilm::TDaysOthers"),
                                      QStringLiteral("tilm::TDaysRecord"), QStringLiteral("tilm::TDaysInput")}));
        QCOMPARE(drive.host.messages.size(), 3);  // two windows and the quote window are not built yet
        QVERIFY(drive.host.messages.last().contains(QStringLiteral("TFGetYahooY3")));
        QCOMPARE(drive.state.chain.RunStepAuto, 9);
        for (WindowSlot *slot : {&window.windows().DaysDisp, &window.windows().DaysRecord, &window.windows().DaysOthers,
                                 &window.windows().DaysInput})
            QVERIFY(!slot->shown);

        // End closes the main window.
        Find<QPushButton>(window, "Button3")->click();
        QVERIFY(!window.isVisible());
    }

    void recordButtonOpensTheRecordWindowAndEndCloses()
    {
        TestDrive drive;
        // Two trades numbered 5 and 9; opening the record window renumbers them.
        drive.write(QStringLiteral("TilmII/Zaimu/TradeRecord.dat"),
                    {kHeader, QStringLiteral("5,20161202,3656ＫＬＡＢ,105,1000,450,20161214,500,49300,0"),
                     QStringLiteral("9,20161203,7203トヨタ,1,1,1,0,1,-10000,0")});
        TPVoskDays window(drive.state);
        Activate(window);
        QStringList shown;
        // The queued single shot runs inside the record window's modal loop, once that window is
        // open.
        QTimer::singleShot(0, &window, [&] {
            auto *record = qobject_cast<TDaysRecord *>(window.windows().DaysRecord.shown.data());
            QVERIFY(record);
            QCOMPARE(record->windowTitle(), QStringLiteral("売買記録"));
            shown = record->memoLines();
            record->Button1Click();
        });
        Find<QPushButton>(window, "Button4")->click();
        QVERIFY(!window.windows().DaysRecord.shown);
        // A header and two trades. The running totals go from 1049300 to 1049300 - 10000 = 1039300
        // after the second line's -10000.
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown[1].startsWith(QStringLiteral("1    ,20161202 ,3656ＫＬＡＢ         ,")));
        QVERIFY(shown[1].endsWith(QStringLiteral(",1049300")));
        QVERIFY(shown[2].startsWith(QStringLiteral("2    ,")));
        QVERIFY(shown[2].endsWith(QStringLiteral(",1039300")));
        // Saving writes exactly the renumbered lines that were shown.
        QCOMPARE(drive.read(QStringLiteral("TilmII/Zaimu/TradeRecord.dat")), shown);

        Find<QPushButton>(window, "Button3")->click();
        QVERIFY(!window.isVisible());
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(MainWindowTests)
#include "main_window_tests.moc"
