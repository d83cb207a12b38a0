// The split, unit and import windows driven offscreen, and the maintenance
// menu's buttons that open them.
#include "acquisition/tests/window_checks.h"
#include "acquisition/ui/correction_windows.h"
#include "core/helpers.h"
#include "input/tests/sample_drive.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "program/maintenance_menu.h"
#include "program/ui/days_others.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct Drive : SampleDrive {
    // Four stocks over 300 days. TILM_DRIVE points DriveRoot() at this drive's temporary folder.
    Drive() : SampleDrive(Options(4, 300)) { qputenv("TILM_DRIVE", dir.path().toUtf8()); }
    // The second registered code, which the split, import and menu tests edit.
    QString code() const { return state.registered.StockCodes[1]; }
    QByteArray file(const QString &code) const
    {
        // Raw bytes of a code's daily file A<code>.rnd, compared before and after a command to
        // prove that a refusal wrote nothing.
        return BytesOf(ResolvePath(state.folders.DataRoot, "DaysData/A" + code + ".rnd"));
    }
    // A calendar date written the way the pasted lists write it.
    QString slashDate(int position) const
    {
        const QString d = state.dates.DateTexts[position];
        // Months and days lose their leading zeros; for example, 20240305 becomes 2024/3/5.
        return d.left(4) + "/" + QString::number(d.mid(4, 2).toInt()) + "/" + QString::number(d.mid(6, 2).toInt());
    }
};

// kClasses and kCaptions are parallel lists: entry k of each belongs to the same window.
const QStringList kClasses = {"TDaysOthersDivideCheck", "TDaysOthersBunkatu",       "TDaysOthersAutoDivide",
                              "TDaysOthersAutoHeigou",  "TDaysOthersTangen",        "TDaysOthersAllistshuusei",
                              "TDaysOthersTangencheck", "TDaysOthersYahooToRnd",    "TDaysOthersYahooToRnd2"};
const QStringList kCaptions = {"OthersDividecheck", "OthersBunkatu",     "OthersAutoDivide",
                               "株式併合処理",      "OthersTangen",      "OthersAllistshuusei",
                               "OthersTabgencheck", "OthersYahooToRnd",  "DaysOthersYahooToRnd2"};

}  // namespace

class CorrectionWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void windowsHaveTheirCaptionsDefaultsAndPlaces()
    {
        Drive d;
        WindowFactories windows;
        AddCorrectionWindows(windows, d.state);
        // The table must hold exactly these nine classes. Each factory, called with a null parent,
        // must build a dialog whose class name and caption match the same index.
        QCOMPARE(windows.size(), kClasses.size());
        for (qsizetype k = 0; k < kClasses.size(); ++k) {
            std::unique_ptr<QDialog> window(windows.value(kClasses[k])(nullptr));
            QCOMPARE(QString(window->metaObject()->className()), "tilm::" + kClasses[k]);
            QCOMPARE(window->windowTitle(), kCaptions[k]);
            QCOMPARE(Misplaced(window.get()), QStringList());
        }
        TDaysOthersBunkatu split(d.state);
        QCOMPARE(split.Edit3->text() + " " + split.Edit4->text(), QString("20240305 1:2"));
        QCOMPARE(split.Label6->text(), QString("以上で、分割・併合の処理をしますか？"));
        TDaysOthersTangen volume(d.state);
        QCOMPARE(volume.Edit4->text(), QString("10"));
        TDaysOthersAutoHeigou merge(d.state);
        QVERIFY(merge.RadioButton1->isChecked());
        QCOMPARE(merge.RadioButton1->text() + merge.RadioButton2->text(), QString("MSEdgeIE"));
        QCOMPARE(merge.Button1->text() + merge.Button2->text(), QString("開始終了"));
        TDaysOthersTangencheck check(d.state);
        QCOMPARE(check.RadioButton1->text() + check.RadioButton2->text(), QString("横並び縦並び"));
        QVERIFY(check.RadioButton1->isChecked());
        TDaysOthersYahooToRnd2 bulk(d.state);
        QVERIFY(!bulk.RadioButton1);
        QCOMPARE(child<QLabel>(&bulk, "LabeledEdit1Label")->text(), QString("株価コード"));
    }

    void scanWindowShowsItsReportAndFollowsItsSize()
    {
        Drive d;
        // CalcMode starts at 0, so finding it at 1 after the scan shows the scan leaves the mode
        // at 1.
        d.state.barKind.CalcMode = 0;
        TDaysOthersDivideCheck window(d.state);
        window.show();
        QCOMPARE(window.Memo1->toPlainText(), QString("分割・併合の可能性のある銘柄を調べます。"));
        // At 600 by 500 the memo is 570 by 421, 30 narrower and 79 shorter than the window, which
        // shows that it follows the window's size.
        window.resize(600, 500);
        QCOMPARE(window.Memo1->size(), QSize(570, 421));
        click(&window, "Button2");
        QVERIFY(window.Memo1->toPlainText().endsWith("必ずネットで分割比率を確認して修正してください。"));
        QCOMPARE(d.state.barKind.CalcMode, 1);
        QVERIFY(window.isVisible());
    }

    void manualSplitClearsTheCodeOnceWritten()
    {
        Drive d;
        const QByteArray before = d.file(d.code());
        TDaysOthersBunkatu window(d.state);
        window.show();
        // An unknown code gives one message and keeps the code. A ratio of 1:x gives a second
        // message and leaves the file unchanged. Only 1:2 writes the file and clears the code.
        window.Edit1->setText("0000");
        click(&window, "Button1");
        QCOMPARE(d.host.messages, QStringList{"0000のデータを読み込めません。"});
        QCOMPARE(window.Edit1->text(), QString("0000"));
        window.Edit1->setText(d.code());
        window.Edit4->setText("1:x");
        click(&window, "Button1");
        QCOMPARE(d.host.messages.size(), 2);
        QCOMPARE(d.file(d.code()), before);
        window.Edit4->setText("1:2");
        click(&window, "Button1");
        QCOMPARE(window.Edit1->text(), QString());
        QVERIFY(d.file(d.code()) != before);
    }

    void splitListWindowKeepsTheListUntilItIsGood()
    {
        Drive d;
        TDaysOthersAutoDivide window(d.state);
        window.show();
        window.LabeledEdit1->setText(d.state.dates.DateTexts[100]);
        // The ratio uses a full-width colon. A second line with the unregistered 9999 refuses the
        // whole list with two messages and keeps the memo. With RadioButton2 checked, the same
        // line separated by spaces is accepted and replaced by the report.
        const QString line = "A\t" + d.code() + "\tN\t1：2\t" + d.slashDate(100) + "\tx\ty";
        window.Memo1->setPlainText(line + "\nA\t9999\tN\t1：2\t" + d.slashDate(100) + "\tx\ty");
        click(&window, "Button1");
        QCOMPARE(d.host.messages, (QStringList{"9999が登録されていません。終了します。", "データの処理は行われていません。"}));
        QVERIFY(window.Memo1->toPlainText().startsWith(line));
        window.RadioButton2->setChecked(true);
        window.Memo1->setPlainText(QString(line).replace('\t', ' '));
        click(&window, "Button1");
        QCOMPARE(window.Memo1->toPlainText(), QString("1銘柄分割修正終了"));
    }

    void importWindowClearsTheMemoAfterAnImportOnly()
    {
        Drive d;
        const QString date = d.state.dates.DateTexts[50];
        // Builds a date such as 2024年3月5日 from 20240305. A trailing heading line makes the import
        // refuse with one message, leaving the file and the memo as they were.
        const QString kanji = date.left(4) + "年" + QString::number(date.mid(4, 2).toInt()) + "月" +
                              QString::number(date.mid(6, 2).toInt()) + "日";
        TDaysOthersYahooToRnd window(d.state);
        window.show();
        window.LabeledEdit1->setText(d.code());
        window.Memo1->setPlainText(kanji + " 1,000 1,100 900 1,000 2,000 500\n見出し");
        const QByteArray before = d.file(d.code());
        click(&window, "Button1");
        QCOMPARE(d.host.messages.size(), 1);
        QCOMPARE(d.file(d.code()), before);
        QVERIFY(!window.Memo1->toPlainText().isEmpty());
        window.Memo1->setPlainText(kanji + " 1,000 1,100 900 1,000 2,000 500");
        click(&window, "Button1");
        QCOMPARE(window.Memo1->toPlainText(), QString());
        // The date is read at position 50 of DateTexts and the record at index 49, so calendar
        // positions count from one against zero-based records.
        QCOMPARE(RecordsOf(ResolvePath(d.state.folders.DataRoot, "DaysData/A" + d.code() + ".rnd"))[49].Close, 500);
        QVERIFY(window.isVisible());
    }

    void menuButtonsOpenTheWindows()
    {
        Drive d;
        WindowFactories windows;
        AddCorrectionWindows(windows, d.state);
        QStringList opened;
        for (const OthersButton &b : OthersButtons()) {
            if (!windows.contains(b.window))
                continue;
            TDaysOthers menu(d.state, windows);
            menu.show();
            CloseEveryDialog dialogs(&menu);
            child<QPushButton>(&menu, qPrintable(b.name))->click();
            QCOMPARE(dialogs.classes, QStringList{"tilm::" + b.window});
            // Every correction window keeps the menu open except TDaysOthersAllistshuusei.
            QCOMPARE(menu.isVisible(), b.window != "TDaysOthersAllistshuusei");
            opened << b.window;
        }
        // Each of the nine classes must be reached through a menu button.
        QCOMPARE(opened.size(), kClasses.size());
        QCOMPARE(d.host.messages, QStringList());
    }
};

QTEST_MAIN(CorrectionWindowsTest)
#include "correction_windows_tests.moc"
