// The chart window driven offscreen on a generated edition: its controls, the
// stock, day and bar-kind buttons, the command box's arrows and "tei", the day
// editor, the mouse, the saved list view and the named-quantities window; and a
// picture of it checked for what a person would see.
#include "chart/instruction_files.h"
#include "chart/tests/chart_drive.h"
#include "chart/ui/chart_painter.h"
#include "chart/ui/chart_window.h"
#include "platform/tests/hang_guard.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFontMetrics>
#include <QMap>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <utility>

using namespace tilm;
using namespace tilm::testing;

namespace {

// How many pixels of the image's region have exactly this colour.
int CountColour(const QImage &image, const QRect &region, const QColor &colour)
{
    int n = 0;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
        }
    }
    return n;
}

// Pixels much darker than the background: text or lines.
int CountDark(const QImage &image, const QRect &region)
{
    int n = 0;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
        }
    }
    return n;
}

// The names of the dialogs shown while it lives.
struct ShownWindows : QObject {
    QStringList names;
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog *>(watched))
            names << watched->objectName();
        return false;
    }
};

}  // namespace

class ChartWindowTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ChartDrive> drive;
    std::unique_ptr<TDaysDisp> window;

    template <typename T>
    T *find(const char *name) const
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    QLineEdit *edit1() const { return find<QLineEdit>("Edit1"); }
    ProgramState &state() { return drive->state; }
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        drive = std::make_unique<ChartDrive>();
        window = std::make_unique<TDaysDisp>(drive->state);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), tilm::testing::kHangGuardMs));
        QTRY_VERIFY_WITH_TIMEOUT(!button("Button1")->text().isEmpty(), kHangGuardMs);
    }
    void cleanup()
    {
        window.reset();
        drive.reset();
    }

    void controlsStandWhereTheFormPutsThemAndDoNotOverlap()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Disp"));
        QCOMPARE(window->width(), 779);
        QCOMPARE(window->minimumHeight(), 509);
        QCOMPARE(window->maximumHeight(), 509);
        const char *topRow[] = {"Button1", "Button7", "Button2", "Button3", "Button4",
                                "Button5", "Button6", "Button11", "Edit1"};
        QList<QRect> places;
        for (const char *name : topRow) {
            QWidget *w = find<QWidget>(name);
            QVERIFY2(w->isVisible(), name);
            for (const QRect &other : places)
                QVERIFY2(!other.intersects(w->geometry()), name);
            places << w->geometry();
        }
        QCOMPARE(button("Button2")->geometry(), QRect(79, 1, 162, 25));
        QCOMPARE(find<QLineEdit>("Edit1")->geometry(), QRect(648, 2, 121, 23));
        QCOMPARE(button("Button8")->text(), QStringLiteral("諸量"));
        QVERIFY(button("Button8")->isVisible());
        QVERIFY(!find<QLineEdit>("Edit2")->isVisible());
        QVERIFY(!find<QTextEdit>("RichEdit1")->isVisible());
        QVERIFY(!find<QProgressBar>("ProgressBar1")->isVisible());
        QCOMPARE(button("Button11")->text(), QStringLiteral("What?"));
        // The average of all stocks, at the newest day.
        QCOMPARE(button("Button1")->text(), QString::number(state().registered.StockCount));
        QCOMPARE(button("Button2")->text(), QStringLiteral("全銘柄平均"));
        QCOMPARE(button("Button5")->text(), "Today=" + state().dates.DateTexts[state().dates.DateCount]);
        QCOMPARE(button("Button7")->text(), QStringLiteral("D1"));
        QVERIFY(button("Button4")->text().startsWith("Pitch="));
        QVERIFY(button("Button6")->text().startsWith("sb="));
    }

    void buttonsAndArrowsStepThroughStocksDaysAndBarKinds()
    {
        const int n = state().registered.StockCount;
        QTest::mouseClick(button("Button11"), Qt::LeftButton);
        QCOMPARE(button("Button1")->text(), QStringLiteral("1"));
        QCOMPARE(button("Button2")->text(),
                 state().registered.StockNames[1].left(8) + state().registered.StockCodes[1]);
        QTest::mousePress(button("Button11"), Qt::RightButton);
        QCOMPARE(button("Button1")->text(), QString::number(n));

        QTest::keyClick(edit1(), Qt::Key_Down);
        QCOMPARE(button("Button1")->text(), QStringLiteral("1"));
        QTest::keyClick(edit1(), Qt::Key_Up);
        QCOMPARE(button("Button1")->text(), QString::number(n));

        const int last = state().dates.DateCount;
        QTest::keyClick(edit1(), Qt::Key_Left);
        QTest::keyClick(edit1(), Qt::Key_Left);
        QCOMPARE(button("Button5")->text(), "Today=" + state().dates.DateTexts[last - 2]);
        QTest::keyClick(edit1(), Qt::Key_Right);
        QCOMPARE(button("Button5")->text(), "Today=" + state().dates.DateTexts[last - 1]);

        QStringList kinds;
        for (int k = 0; k < 5; ++k) {
            QTest::mouseClick(button("Button7"), Qt::LeftButton);
            kinds << button("Button7")->text();
        }
        QCOMPARE(kinds, (QStringList{"D2", "D3", "M", "W", "D1"}));
        QTest::mousePress(button("Button7"), Qt::RightButton);
        QCOMPARE(button("Button7")->text(), QStringLiteral("W"));
        QVERIFY(button("Button5")->text().startsWith("Today="));
    }

    void editingADayWritesItsRecord()
    {
        QTest::mouseClick(button("Button11"), Qt::LeftButton);  // stock 1
        type(edit1(), QStringLiteral("tei"));
        auto *edit2 = find<QLineEdit>("Edit2");
        QTRY_VERIFY_WITH_TIMEOUT(edit2->isVisible(), tilm::testing::kHangGuardMs);
        QCOMPARE(state().chart.ChartViewMode, 2);
        QStringList fields = edit2->text().split(',');
        QCOMPARE(fields.size(), 8);
        const QString file = QStringLiteral("DaysData/A%1.rnd").arg(state().registered.StockCodes[1]);
        const int last = state().dates.DateCount;
        const QByteArray before = drive->bytes(file);

        fields[5] = QStringLiteral("0");  // no trade that day
        type(edit2, fields.join(','));
        QVERIFY(!edit2->isVisible());
        QCOMPARE(state().chart.ChartViewMode, 1);
        const QByteArray record = drive->record(file, last);
        const int32_t previousClose = qFromLittleEndian<int32_t>(before.constData() + (last - 2) * 36 + 16);
        for (int w = 1; w <= 4; ++w)
            QCOMPARE(qFromLittleEndian<int32_t>(record.constData() + 4 * w), previousClose);
        QCOMPARE(drive->bytes(file).left((last - 1) * 36), before.left((last - 1) * 36));
    }

    // The numeric table, measured with the font it is painted in: no column's
    // widest text reaches the next one (a seven-digit volume beside a sign
    // code), the columns keep their order and their designed places where
    // they fit, and the rows begin below the day editor line and 諸量 and end
    // inside the window.
    void numericTableColumnsAndRowsStandClear()
    {
        QTest::mouseClick(button("Button11"), Qt::LeftButton);  // stock 1
        type(edit1(), QStringLiteral("tei"));
        auto *edit2 = find<QLineEdit>("Edit2");
        QTRY_VERIFY_WITH_TIMEOUT(edit2->isVisible(), tilm::testing::kHangGuardMs);
        QStringList fields = edit2->text().split(',');
        fields[5] = QStringLiteral("9802857");
        type(edit2, fields.join(','));
        type(edit1(), QStringLiteral("tei"));
        QTRY_VERIFY_WITH_TIMEOUT(edit2->isVisible(), tilm::testing::kHangGuardMs);

        const ChartPicture &picture = window->session().view().picture;
        const QFontMetrics metrics(ChartFont(picture.textPixels));
        QMap<int, QList<const ChartItem *>> rows;  // by y, left to right
        for (const ChartItem &item : picture.items)
            if (item.kind == ChartItem::Kind::Text)
                rows[item.y1].append(&item);
        QCOMPARE(rows.size(), 24);
        const int lastRow = state().calc.BarCount;
        QVERIFY(rows.last().at(0)->text.startsWith(QString::number(lastRow) + ' '));
        QCOMPARE(rows.last().at(12)->text, QStringLiteral("9802857"));  // BarVols column 1
        // Columns: the same x in every row, in order, each clear of the widest text before it.
        const QList<const ChartItem *> &first = rows.first();
        QCOMPARE(first.size(), 16);
        for (qsizetype c = 0; c + 1 < first.size(); ++c) {
            int widest = 0;
            for (const auto &row : std::as_const(rows)) {
                QCOMPARE(row.size(), first.size());
                QCOMPARE(row[c]->x1, first[c]->x1);
                widest = std::max(widest, metrics.horizontalAdvance(row[c]->text));
            }
            QVERIFY2(first[c]->x1 + widest < first[c + 1]->x1, qPrintable(QString::number(c)));
        }
        QCOMPARE(first[1]->x1, 46);  // the prices fit where they are designed to stand
        QVERIFY(first.last()->x1 + metrics.horizontalAdvance(rows.last().last()->text) < window->width());
        // Rows: below the controls over the picture's top, each clear of the next, inside the window.
        const int controlsBottom = std::max(edit2->geometry().bottom(), button("Button8")->geometry().bottom());
        QVERIFY(rows.firstKey() > controlsBottom);
        const QList<int> ys = rows.keys();
        for (qsizetype r = 0; r + 1 < ys.size(); ++r)
            QVERIFY(ys[r] + metrics.ascent() + metrics.descent() <= ys[r + 1] + 1);
        QVERIFY(ys.last() + metrics.height() <= window->height());
        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty())
            window->grab().save(QString::fromLocal8Bit(shot));
    }

    void mouseDrawsTrendLinesAndReadsBars()
    {
        QWidget *image = find<QWidget>("Image1");
        QMouseEvent move(QEvent::MouseMove, QPointF(600, 200), image->mapToGlobal(QPointF(600, 200)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QTRY_VERIFY_WITH_TIMEOUT(window->session().view().readout.endsWith("SBK=" + QString::number(130 - (600 - 120) / 5 - 1)), tilm::testing::kHangGuardMs);
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(200, 100));
        QTest::mouseMove(image, QPoint(400, 300));
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(state().chart.TrendLineCount, 1);
        const TrendLine line = state().chart.TrendLines[1];
        QCOMPARE(QRect(QPoint(line.x1, line.y1), QPoint(line.x2, line.y2)), QRect(QPoint(200, 100), QPoint(400, 300)));
        // The line stands in the picture: black pixels along its middle.
        const QImage picture = window->chartImage()->image();
        QCOMPARE(picture.pixelColor(300, 200), QColor(Qt::black));
    }

    void savedListViewShowsTheKeyListAndPicksAStock()
    {
        state().priority.SignPriority[state().priority.SignPriorityCount] = 10001;
        WriteCp932Lines(KeyListPath(state()), {QString(), QStringLiteral("100002120002,1000000123400,3,420,1234"),
                                               QStringLiteral("120000110001,1000005000000,2,2500,1234")});
        QTest::mouseClick(button("Button6"), Qt::LeftButton);
        auto *text = find<QTextEdit>("RichEdit1");
        QVERIFY(text->isVisible());
        QVERIFY(!button("Button8")->isVisible());
        QCOMPARE(text->document()->blockCount(), 2);
        const QTextBlock first = text->document()->firstBlock();
        QVERIFY(first.text().startsWith("1     2     "));
        QCOMPARE(first.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
        QVERIFY(first.next().begin().fragment().charFormat().foreground().color() != QColor(0, 0, 255));

        // A click left on the second line shows the stock it names.
        const QRect second = text->cursorRect(QTextCursor(first.next()));
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(20, second.center().y()));
        QCOMPARE(button("Button1")->text(), QStringLiteral("3"));
        QVERIFY(!text->isVisible());
    }

    void barListingWidensTheWindowAndListsEveryRow()
    {
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        auto *text = find<QTextEdit>("RichEdit1");
        QVERIFY(text->isVisible());
        QCOMPARE(window->width(), 795);
        QCOMPARE(text->width(), 795);  // the whole width: no strip of the chart beside the list
        // The listed lines start below 諸量, which stays over the text's corner.
        QVERIFY(button("Button8")->isVisible());
        const QRect lines(text->viewport()->mapTo(window.get(), QPoint(0, 0)), text->viewport()->size());
        QVERIFY(!lines.intersects(button("Button8")->geometry()));
        QCOMPARE(text->document()->blockCount(), state().calc.BarCount);
        QCOMPARE(state().chart.VisibleBars, 130);
    }

    void aWiderWindowShowsMoreBars()
    {
        window->resize(1039, window->height());
        QTRY_COMPARE_WITH_TIMEOUT(state().chart.VisibleBars, 182, tilm::testing::kHangGuardMs);
        QCOMPARE(find<QWidget>("Image1")->width(), 1039);
        window->resize(200, window->height());
        QTRY_COMPARE_WITH_TIMEOUT(state().chart.VisibleBars, 26, tilm::testing::kHangGuardMs);
    }

    void namedQuantitiesWindowListsTheShownBar()
    {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            QCOMPARE(modal->windowTitle(), QStringLiteral("DaysDispShoryou"));
            shown = modal->findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n');
            modal->close();
        });
        QTest::mouseClick(button("Button8"), Qt::LeftButton);
        QCOMPARE(shown.size(), 17);
        QVERIFY(shown[0].startsWith("最高値AX="));
        QVERIFY(shown[14].startsWith("Drane上限="));
    }

    void typedCommandsSearchJumpAndSayWhatIsNotBuilt()
    {
        type(edit1(), QStringLiteral("N2"));
        QCOMPARE(button("Button1")->text(), QStringLiteral("2"));
        QVERIFY(edit1()->text().isEmpty());
        type(edit1(), QStringLiteral("f1984"));
        QVERIFY(button("Button5")->text().startsWith("Today=1984"));
        type(edit1(), QStringLiteral("N0"));
        QCOMPARE(drive->host.messages.value(0), QStringLiteral("0の銘柄はありません"));
        type(edit1(), QStringLiteral("sakujo"));
        QCOMPARE(drive->host.messages.value(1), QStringLiteral("「削除」の画面 (TDaysOthersDel) はまだ作成されていません。"));
        QCOMPARE(button("Button1")->text(), QString::number(state().registered.StockCount));
        type(edit1(), QStringLiteral("kai"));  // a missing file ends with the platform's message
        QVERIFY(drive->host.messages.value(2).contains("kaisijisetumei"));
        // "index" runs the index making, which closes itself, then shows the average.
        ShownWindows shown;
        type(edit1(), QStringLiteral("N1"));
        type(edit1(), QStringLiteral("index"));
        QCOMPARE(shown.names, QStringList{QStringLiteral("IndexMaking")});
        QCOMPARE(button("Button1")->text(), QString::number(state().registered.StockCount));
        QCOMPARE(drive->host.messages.size(), 3);
    }

    void closingDuringLeiallWaitsForTheLoopAndStopsIt()
    {
        // The host lets events run after each stock: the first time, the user
        // finds the other commands disabled and closes the window.
        struct ClosingHost : RecordingHost {
            std::function<void()> onEvents;
            void processEvents() override
            {
                RecordingHost::processEvents();
                if (onEvents)
                    std::exchange(onEvents, nullptr)();
            }
        } host;
        state().host = &host;
        bool disabledWhileRunning = false;
        host.onEvents = [&] {
            disabledWhileRunning = !button("Button11")->isEnabled() && !edit1()->isEnabled();
            window->close();
        };
        type(edit1(), QStringLiteral("leiall"));
        QVERIFY(disabledWhileRunning);
        QCOMPARE(host.eventRuns, 1);  // stopped after the first stock
        QVERIFY(!window->isVisible());
        state().host = &drive->host;
    }

    void dateButtonRunsTheScan()
    {
        QTest::mousePress(button("Button7"), Qt::RightButton);  // weekly bars, which carry signs
        state().priority.SignPriority[15000] = 9;
        QTest::mouseClick(button("Button5"), Qt::LeftButton);
        QCOMPARE(state().chain.RunStepAuto, 7);
        QTRY_COMPARE_WITH_TIMEOUT(state().chain.RunStepAuto, 8, kHangGuardMs);  // a hang guard: the scan runs in between
        QVERIFY(QFile::exists(ScriptListPath(state())));
        const QStringList keys = ReadCp932Lines(KeyListPath(state()));
        QVERIFY(keys.size() >= 2);
        QCOMPARE(button("Button1")->text(), keys.last().section(',', 2, 2));
        QVERIFY(button("Button8")->isVisible());
        QVERIFY(!find<QProgressBar>("ProgressBar1")->isVisible());
        QVERIFY(button("Button7")->isEnabled());
        QTest::mouseClick(button("Button6"), Qt::LeftButton);
        QCOMPARE(find<QTextEdit>("RichEdit1")->document()->blockCount(), keys.size() - 1);
    }

    void theChainAtStep7ScansWhenTheWindowOpens()
    {
        window.reset();
        state().chain.RunStepAuto = 7;
        window = std::make_unique<TDaysDisp>(state());
        window->show();
        QTRY_COMPARE_WITH_TIMEOUT(state().chain.RunStepAuto, 8, kHangGuardMs);  // a hang guard: the scan runs in between
        QCOMPARE(drive->host.messages, QStringList{QStringLiteral("該当銘柄がありません。")});  // no daily signs
        QCOMPARE(ReadCp932Lines(KeyListPath(state())), QStringList{QString()});
    }

    void pictureShowsAStockChartWithCaptions()
    {
        QTest::mouseClick(button("Button11"), Qt::LeftButton);  // an ordinary stock
        const QImage shot = window->grab().toImage();
        QCOMPARE(shot.size(), QSize(779, 509));
        // Candles: white and red bodies in the price pane.
        const QRect pricePane(121, 30, 650, 350);
        QVERIFY(CountColour(shot, pricePane, Qt::white) > 50);
        QVERIFY(CountColour(shot, pricePane, QColor(255, 0, 0)) > 20);
        // Volume bars in the volume pane, filled with sign colours.
        const QRect volumePane(121, 441, 650, 58);
        QVERIFY(CountColour(shot, volumePane, Qt::white) + CountColour(shot, volumePane, QColor(255, 255, 0)) > 200);
        // Captions on the left and price labels by the axis.
        QVERIFY(CountDark(shot, QRect(5, 45, 110, 440)) > 500);
        // The buttons carry their captions: the stock's name is written in Button2.
        QVERIFY(CountDark(shot, QRect(85, 5, 150, 18)) > 40);
        QVERIFY(CountColour(shot, QRect(0, 0, 779, 509), kChartBackground) > 100000);

        // Weekly bars carry the averages: the purple 75-bar average in the price
        // pane, and lines in the deviation and MACD panes.
        QTest::mousePress(button("Button7"), Qt::RightButton);
        QCOMPARE(button("Button7")->text(), QStringLiteral("W"));
        const QImage weekly = window->grab().toImage();
        QVERIFY(CountColour(weekly, pricePane, QColor(128, 0, 128)) > 30);
        QVERIFY(CountColour(weekly, QRect(121, 381, 650, 59), QColor(255, 0, 0)) > 30);
        QVERIFY(CountColour(weekly, QRect(121, 381, 650, 59), QColor(255, 255, 0)) > 30);
    }
};

QTEST_MAIN(ChartWindowTests)
#include "chart_window_tests.moc"
