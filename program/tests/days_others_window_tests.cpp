// The maintenance menu and the date entry dialog, driven offscreen.
#include "program/tests/window_test_support.h"
#include "program/ui/days_allist.h"
#include "program/ui/days_calc_cal.h"
#include "program/ui/days_others.h"
#include "platform/textfile.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Remembers the bar kind the program is in while each message is shown, that
// is while a not-built window stands in for the real one.
class BarKindWatchingHost : public RecordingHost {
public:
    // The host keeps a reference to the program state, so the state must outlive it. Each message
    // records the DailyFlag of that moment, which lets a test see the bar kind while the not-built
    // window is being reported.
    explicit BarKindWatchingHost(const ProgramState &state) : state_(state) {}
    void message(const QString &text) override
    {
        RecordingHost::message(text);
        dailyFlags.append(state_.barKind.DailyFlag);
    }
    QList<int> dailyFlags;

private:
    const ProgramState &state_;
};

// The edition is passed to WindowFixture before the menu window is built, because which buttons
// are shown depends on it.
struct Menu : WindowFixture {
    std::unique_ptr<TDaysOthers> window;

    explicit Menu(const QString &edition = "TilmII") : WindowFixture(edition)
    {
        window = std::make_unique<TDaysOthers>(state);
        window->show();
    }
    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
    // Only visible buttons count here, so the edition-specific buttons that are built but hidden
    // drop out of the captions.
    QStringList shownCaptions() const
    {
        QStringList captions;
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->isVisible())
                captions.append(b->text());
        return captions;
    }
};

// These two captions appear only in the editions other than TilmII, which is where the two-button
// difference in the count comes from.
const QStringList kEditionButtons = {"出来高変更", "登録証券確認"};
const QStringList kNeverShown = {"新規上場詳細", "上場廃止？？", "自動分割修正", "*MarketCheck"};

}  // namespace

class DaysOthersTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsPerEdition_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("editionButtons");
        QTest::newRow("TilmII") << "TilmII" << false;
        QTest::newRow("VoskI") << "VoskI" << true;
        QTest::newRow("Morvek") << "Morvek" << true;
        QTest::newRow("UlI") << "UlI" << true;
    }
    // TilmII shows 22 buttons. Each of the other three editions shows 24, which is the 22 plus the
    // two in kEditionButtons. The captions in kNeverShown are hidden in every edition.
    void buttonsPerEdition()
    {
        QFETCH(QString, edition);
        QFETCH(bool, editionButtons);
        Menu m(edition);
        QCOMPARE(m.window->windowTitle(), QString("Others"));
        const QStringList shown = m.shownCaptions();
        QCOMPARE(shown.size(), editionButtons ? 24 : 22);
        for (const QString &caption : kEditionButtons)
            QCOMPARE(shown.contains(caption), editionButtons);
        for (const QString &caption : kNeverShown)
            QVERIFY2(!shown.contains(caption), qPrintable(caption));
        for (const char *caption : {"*受入", "Allist表示", "終了", "DaysToMonth"})
            QVERIFY2(shown.contains(caption), caption);
    }

    // The window's frame is 380 pixels high, so Button26's row ends at or beyond the client height
    // and is cut off, while Button5 lies fully inside.
    void shownLowWithTheLastRowBelowTheEdge()
    {
        Menu m("VoskI");
        QCOMPARE(m.window->frameGeometry().height(), 380);
        QVERIFY(m.button("Button26")->geometry().bottom() >= m.window->height());
        QVERIFY(m.button("Button5")->geometry().bottom() < m.window->height());
    }

    // A button whose window is not built yet only records a message naming that window's screen
    // and class. The menu stays open.
    void windowNotBuiltYetSaysSo()
    {
        Menu m;
        m.button("Button4")->click();
        QCOMPARE(m.host.messages, QStringList{"「日番号」の画面 (TDaysOthersDaysNo) はまだ作成されていません。"});
        QVERIFY(m.window->isVisible());
    }

    // The watching host replaces the fixture's host after the menu is built, so the messages go to
    // it. While the transfer message is shown, DailyFlag reads 1. It is 0 again afterwards, as set
    // before the click.
    void transferSeesDailyBarsThenTheKindReturns()
    {
        Menu m;
        BarKindWatchingHost host(m.state);
        m.state.host = &host;
        m.state.barKind.CalcMode = 0;
        m.state.barKind.DailyFlag = 0;
        m.button("Button12")->click();
        QCOMPARE(host.dailyFlags, QList<int>{1});
        QVERIFY(host.messages.first().contains("TDaysOthersTenso"));
        QCOMPARE(int(m.state.barKind.DailyFlag), 0);
        QVERIFY(m.window->isVisible());
    }

    // The first five buttons close the menu and the last three leave it open. Each records one
    // message except Button5, which closes without any message.
    void someButtonsReturnToTheMainWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closes");
        for (const char *name : {"Button19", "Button21", "Button22", "Button28", "Button5"})
            QTest::newRow(name) << name << true;
        for (const char *name : {"Button1", "Button7", "Button15"})
            QTest::newRow(name) << name << false;
    }
    void someButtonsReturnToTheMainWindow()
    {
        QFETCH(QString, button);
        QFETCH(bool, closes);
        Menu m;
        m.button(button)->click();
        QCOMPARE(m.window->isVisible(), !closes);
        QCOMPARE(m.host.messages.size(), button == "Button5" ? 0 : 1);
    }

    // The editor opens modally inside the click. The nested handler for its exit dialog has to be
    // registered before editor->close(), and Button2 (exit without saving) lets that close finish.
    // The editor is then destroyed rather than kept as a child of the menu.
    void allistButtonOpensTheEditor()
    {
        Menu m;
        WriteCp932Lines(m.state.folders.KorselFolder + "/Allist.dat", {"Y,1301,極洋,1,100,T1"});
        QString shownText;
        OnNextModal<TDaysAllist>([&](TDaysAllist *editor) {
            shownText = editor->findChild<QPlainTextEdit *>("Memo1")->toPlainText();
            ClickOnNextModal<TSAVEWIN>("Button2");
            editor->close();
        });
        m.button("Button16")->click();
        QCOMPARE(shownText, QString("Y,1301,極洋,1,100,T1"));
        QVERIFY(m.window->isVisible());
        QVERIFY(!m.window->findChild<TDaysAllist *>());  // destroyed when it closed
    }

    // The edit shows 20240305 on show instead of the stored 19990101. Button2 sets StatusFlag to 1
    // and leaves the setting alone. Button1 sets StatusFlag to 0 and stores the edited date. Both
    // hide the dialog.
    void dateEntryDialog()
    {
        WindowFixture f;
        f.state.settings.CalcCalDate = "19990101";
        TDaysCalcCal dialog(f.state);
        QCOMPARE(dialog.windowTitle(), QString("CalcCal"));
        auto *edit = dialog.findChild<QLineEdit *>("Edit1");

        dialog.show();
        QCOMPARE(edit->text(), QString("20240305"));
        dialog.findChild<QPushButton *>("Button2")->click();
        QCOMPARE(dialog.StatusFlag, 1);
        QCOMPARE(f.state.settings.CalcCalDate, QString("19990101"));
        QVERIFY(!dialog.isVisible());

        dialog.show();
        edit->setText("20240301");
        dialog.findChild<QPushButton *>("Button1")->click();
        QCOMPARE(dialog.StatusFlag, 0);
        QCOMPARE(f.state.settings.CalcCalDate, QString("20240301"));
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(DaysOthersTest)
#include "days_others_window_tests.moc"
