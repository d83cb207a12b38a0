// The input window and the index-making window, driven offscreen on generated stores.
#include "input/daily_input.h"
#include "input/kept_day_seam.h"
#include "input/tests/sample_drive.h"
#include "input/ui/days_input.h"
#include "input/ui/index_making_window.h"
#include "platform/errors.h"
#include "platform/tests/hang_guard.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/x_selection.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

template <typename W>
W *Control(QWidget &window, const char *name)
{
    W *control = window.findChild<W *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// The input window on a sample drive, shown, its memo holding a day's lines.
struct ShownInput {
    SampleDrive drive{SampleDrive::Options(2, 200)};
    TDaysInput window{drive.state};
    QPlainTextEdit *memo = Control<QPlainTextEdit>(window, "Memo1");
    bool shown = false;

    ShownInput()
    {
        window.show();
        shown = QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs);
        memo->setPlainText(drive.dayLines(true).join(QLatin1Char('\n')));
    }
};

// Shows the input window and reads the day with データ読込, as the user starts.
bool ShowAndRead(TDaysInput &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs))
        return false;
    QTest::mouseClick(Control<QPushButton>(window, "Button1"), Qt::LeftButton);
    return true;
}

// The day refused by the store (a rewrite stopped behind the lists read) and so
// kept, then the input window of the program started again, shown with the kept
// day and its notice. False when the day was not refused or the window not shown.
bool ShowKeptAfterRestart(SampleDrive &drive, const TypedDay &day, std::optional<ProgramState> &next,
                          std::optional<TDaysInput> &window)
{
    if (!drive.refuseTheStore() || !drive.keepARefusedDay(day))
        return false;
    drive.host.messages.clear();
    next.emplace(drive.restarted());
    window.emplace(*next);
    window->show();
    return QTest::qWaitForWindowExposed(&*window, tilm::testing::kHangGuardMs) && QTest::qWaitFor([&] { return drive.host.messages.size() == 1; }, kHangGuardMs);
}

// The window tests' kept day: 240304, refused by the store and kept, the day
// after it, 240305, in its day file to be read. Nullopt where it was not kept.
std::optional<TypedDay> KeepTheDayBefore(SampleDrive &drive)
{
    drive.writeDayFile("240305", drive.dayLines(false));
    const TypedDay keptDay{false, QStringLiteral("240304"), drive.dayLines(true)};
    if (!drive.refuseTheStore() || !drive.keepARefusedDay(keptDay))
        return std::nullopt;
    return keptDay;
}

// What the window asks before it puts in `day` (a definitive date) past the
// kept definitive day `kept`, a date before it, as the user reads it.
QString LaterDayQuestion(const char *day, const char *kept)
{
    return QStringLiteral("この入力 (確定入力、日付 %1) は、控えた入力 (確定入力、日付 %2) より後の日付です。入力すると控えはそのままでは入力できなくなり、"
                          "入力するにはこの日を Days.dat から取り除いてからになります。控えのほうを先に入力するときは「いいえ」を押し、"
                          "「Input」を開き直してください。この入力を実行してよろしいですか？")
        .arg(QLatin1String(day), QLatin1String(kept));
}

}  // namespace

class IndexWindowsTests : public QObject {
    Q_OBJECT

private slots:
    // 試入力 before 16:05:00, 確定入力 from then on; today's date and the next position.
    void theClockChoosesTheKindOfInput()
    {
        for (const QTime time : {QTime(16, 4, 59), QTime(16, 5, 0)}) {
            SampleDrive drive(SampleDrive::Options(2, 200));
            drive.clock.set(QDate(2024, 3, 5), time);
            TDaysInput window(drive.state);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
            const bool definitive = time >= QTime(16, 5);
            QCOMPARE(Control<QRadioButton>(window, "RadioButton1")->isChecked(), !definitive);
            QCOMPARE(Control<QRadioButton>(window, "RadioButton2")->isChecked(), definitive);
            QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("240305"));
            QCOMPARE(Control<QLabel>(window, "Label2")->text(), QStringLiteral("201"));
            QVERIFY(!Control<QPushButton>(window, "Button2")->isEnabled());
        }
    }

    // データ読込 shows the day's lines, 実行 stores the day and closes the window.
    void readAndRunStoresTheDayAndCloses()
    {
        SampleDrive drive(SampleDrive::Options(3, 200));
        const QStringList day = drive.dayLines(true);
        drive.writeDayFile("240305", day);
        TDaysInput window(drive.state);
        QVERIFY(ShowAndRead(window));
        auto *read = Control<QPushButton>(window, "Button1");
        auto *run = Control<QPushButton>(window, "Button2");
        QCOMPARE(Control<QPlainTextEdit>(window, "Memo1")->toPlainText(), day.join('\n'));
        QVERIFY(!read->isEnabled());
        QVERIFY(run->isEnabled());

        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(drive.state.chain.InputCompleted);
        QCOMPARE(drive.state.input.TrialInput, 0);
        QCOMPARE(Control<QPlainTextEdit>(window, "Memo1")->toPlainText(), QStringLiteral("5"));
        for (const QString &code : drive.codes())
            QCOMPARE(int(RecordsOf(drive.daily(code)).size()), 201);
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240305,"));
        QVERIFY2(drive.host.messages.isEmpty(), qPrintable(drive.host.messages.join('\n')));
    }

    // A mode click takes today's date again and asks for the day to be read again;
    // a definitive input without a date says so and writes nothing.
    void aModeClickResetsTheDayAndAnEmptyDateIsRefused()
    {
        SampleDrive drive(SampleDrive::Options(2, 200, true));
        drive.clock.set(QDate(2024, 3, 5), QTime(10, 0));
        drive.writeDayFile("240305", drive.dayLines(false));
        TDaysInput window(drive.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QCOMPARE(Control<QLabel>(window, "Label2")->text(), QStringLiteral("200"));
        auto *edit = Control<QLineEdit>(window, "Edit1");
        QTest::mouseClick(Control<QPushButton>(window, "Button1"), Qt::LeftButton);
        edit->setText("240101");
        QTest::mouseClick(Control<QRadioButton>(window, "RadioButton2"), Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral("240305"));
        QVERIFY(Control<QPushButton>(window, "Button1")->isEnabled());
        QVERIFY(!Control<QPushButton>(window, "Button2")->isEnabled());

        QTest::mouseClick(Control<QPushButton>(window, "Button1"), Qt::LeftButton);
        edit->clear();
        QTest::mouseClick(Control<QPushButton>(window, "Button2"), Qt::LeftButton);
        QCOMPARE(drive.host.messages, QStringList{QStringLiteral("日付あるいは日数が入力されていません")});
        QVERIFY(window.isVisible());
        QCOMPARE(int(RecordsOf(drive.daily("")).size()), 200);
    }

    // A day file that is not there ends データ読込 with the file's error; 実行 stays off.
    void aMissingDayFileIsReported()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        TDaysInput window(drive.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QTest::mouseClick(Control<QPushButton>(window, "Button1"), Qt::LeftButton);
        QCOMPARE(drive.host.messages.size(), 1);
        QVERIFY(drive.host.messages[0].contains("afdata240305.dat"));
        QVERIFY(!Control<QPushButton>(window, "Button2")->isEnabled());
        QTest::mouseClick(Control<QPushButton>(window, "Button3"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    // In the automatic chain the timer reads and runs the day by itself when
    // RunStepAuto is 5, moving it to 6, and the window closes.
    void theTimerRunsTheInputInTheChain()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        drive.writeDayFile("240305", drive.dayLines(false));
        TDaysInput window(drive.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        // RunStepAuto 0: the timer ticks and does nothing (the spy hears a tick
        // after the window's own handler has run).
        auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QSignalSpy ticks(timer, &QTimer::timeout);
        QVERIFY(ticks.wait(kHangGuardMs));  // a hang guard
        QVERIFY(window.isVisible());
        drive.state.chain.RunStepAuto = 5;
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);  // a hang guard: the input runs in between
        QCOMPARE(drive.state.chain.RunStepAuto, 6);
        QVERIFY(drive.state.chain.InputCompleted);
        QCOMPARE(int(RecordsOf(drive.daily("998407")).size()), 201);
    }

    // While a kept day waits, the window shows it with its notice, and the
    // chain's day, which would leave it no plain way in, is not input: the
    // chain stops with a word, the window closes with the input not completed,
    // and nothing is written; the kept file stays as it is. So is a kept day an
    // editor saved again, in UTF-8 with a byte order mark or in its "Unicode"
    // (UTF-16 of either byte order, with a byte order mark or without one).
    void theChainStopsWhileAKeptDayWaits_data()
    {
        QTest::addColumn<bool>("savedAgain");
        QTest::addColumn<QStringConverter::Encoding>("encoding");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::newRow("as the program kept it") << false << QStringConverter::System << false;
        QTest::newRow("UTF-8, byte order mark") << true << QStringConverter::Utf8 << true;
        QTest::newRow("UTF-16 LE, byte order mark") << true << QStringConverter::Utf16LE << true;
        QTest::newRow("UTF-16 LE") << true << QStringConverter::Utf16LE << false;
        QTest::newRow("UTF-16 BE, byte order mark") << true << QStringConverter::Utf16BE << true;
        QTest::newRow("UTF-16 BE") << true << QStringConverter::Utf16BE << false;
    }

    void theChainStopsWhileAKeptDayWaits()
    {
        QFETCH(bool, savedAgain);
        QFETCH(QStringConverter::Encoding, encoding);
        QFETCH(bool, byteOrderMark);
        SampleDrive drive(SampleDrive::Options(2, 200));
        const std::optional<TypedDay> refused = KeepTheDayBefore(drive);
        QVERIFY(refused);
        const TypedDay &keptDay = *refused;
        const QString kept = KeptInputPath(drive.state);
        if (savedAgain)
            WriteFileAtomically(kept, InEncoding(DecodeCp932(BytesOf(kept)), encoding, byteOrderMark));
        const QByteArray keptBytes = BytesOf(kept);
        ProgramState next = drive.restarted();
        drive.host.messages.clear();
        {
            TDaysInput window(next);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
            QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), keptDay.dateText);
            QCOMPARE(Control<QPlainTextEdit>(window, "Memo1")->toPlainText(), keptDay.dayText.join('\n'));
            QVERIFY(Control<QPushButton>(window, "DiscardKept")->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(drive.host.messages, QStringList{KeptInputNotice(next, keptDay)}, kHangGuardMs);
        }
        drive.host.messages.clear();
        const QByteArray list = BytesOf(drive.daysList());
        next.chain.RunStepAuto = 5;
        TDaysInput window(next);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);  // a hang guard
        QCOMPARE(next.chain.RunStepAuto, 6);
        QVERIFY(!next.chain.InputCompleted);
        QCOMPARE(drive.host.messages,
                 QStringList{QStringLiteral("自動の入力を止めました: 前回受け付けられなかった入力 (確定入力、日付 20240304) が ") + kept
                             + QStringLiteral(" に控えてあり、この日 (確定入力、日付 20240305) を先に入力すると、控えはそのままでは入力できなくなるためです。"
                                              "「Input」を開くと控えが表示されますので、入力するか「控えを破棄」で削除してから、"
                                              "この日を「データ読込」から入力してください。")});
        QCOMPARE(BytesOf(drive.daysList()), list);
        QCOMPARE(BytesOf(kept), keptBytes);
        QCOMPARE(KeptDayNamingFaults(next), std::optional<TypedDay>(keptDay));
    }

    // A day kept while the window is open (by another program refused beside
    // this one) is looked at when 実行 runs, not only when the window opened: a
    // later day read before it came asks first; No, the default, writes nothing
    // and shows the kept day's discard; Yes files the day and the kept day stays.
    void aDayKeptWhileTheWindowIsOpenIsAskedOf()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        const std::optional<TypedDay> refused = KeepTheDayBefore(drive);
        QVERIFY(refused);
        const TypedDay &keptDay = *refused;
        const QString kept = KeptInputPath(drive.state);
        const QByteArray keptBytes = BytesOf(kept);
        QVERIFY(QFile::remove(kept));
        ProgramState next = drive.restarted();
        drive.host.messages.clear();
        TDaysInput window(next);
        QVERIFY(ShowAndRead(window));
        auto *discard = Control<QPushButton>(window, "DiscardKept");
        QVERIFY(!discard->isVisible());

        WriteFileAtomically(kept, keptBytes);  // the other program keeps its day
        const QByteArray list = BytesOf(drive.daysList());
        auto *run = Control<QPushButton>(window, "Button2");
        drive.host.answers = {false, true};
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(drive.host.questions, QStringList{LaterDayQuestion("20240305", "20240304")});
        QVERIFY(window.isVisible());
        QCOMPARE(BytesOf(drive.daysList()), list);
        QVERIFY(discard->isVisible());
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240305,"));
        QCOMPARE(KeptDayNamingFaults(next), std::optional<TypedDay>(keptDay));
        QVERIFY2(drive.host.messages.isEmpty(), qPrintable(drive.host.messages.join('\n')));
    }

    // An empty KeptInput.txt (a keeper ended before its first byte) holds no
    // day: the window the user opens shows none and says nothing, and the chain
    // inputs its day, neither waiting on the file, even while another program
    // looks at it (its lock shared, as every reader's); the next day kept takes
    // its place. (Under a keeper's lock it is a day being written: the
    // library's tests.)
    void anEmptyKeptFileIsNothingKept()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        drive.writeDayFile("240305", drive.dayLines(false));
        const QString kept = KeptInputPath(drive.state);
        WriteFileAtomically(kept, QByteArray());
        const int holder = ::open(QFile::encodeName(kept).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto letGo = qScopeGuard([holder] { ::close(holder); });
        QCOMPARE(::flock(holder, LOCK_SH), 0);
        const int waits = seam::KeptFileWaits();
        {
            TDaysInput window(drive.state);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
            // What the window posted when shown has run once a call posted after it has.
            bool posted = false;
            QMetaObject::invokeMethod(&window, [&posted] { posted = true; }, Qt::QueuedConnection);
            QTRY_VERIFY_WITH_TIMEOUT(posted, tilm::testing::kHangGuardMs);
            QVERIFY2(drive.host.messages.isEmpty(), qPrintable(drive.host.messages.join('\n')));
            QVERIFY(!Control<QPushButton>(window, "DiscardKept")->isVisible());
            QCOMPARE(Control<QPlainTextEdit>(window, "Memo1")->toPlainText(), QString());
        }
        drive.state.chain.RunStepAuto = 5;
        TDaysInput window(drive.state);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);  // a hang guard: the chain's timer, then the input
        QVERIFY(drive.state.chain.InputCompleted);
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240305,"));
        QVERIFY2(drive.host.messages.isEmpty(), qPrintable(drive.host.messages.join('\n')));
        QCOMPARE(seam::KeptFileWaits(), waits);
    }

    // An input the store refuses until the program is started again keeps what
    // was typed and says where; started again, the window shows it as typed with
    // a word on what it is, and 実行 inputs it and drops the kept file.
    void aRefusedInputIsShownAgainAfterTheRestart()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        drive.writeDayFile("240305", drive.dayLines(false));
        QVERIFY(drive.refuseTheStore());
        const QString kept = KeptInputPath(drive.state);
        QString typed;
        {
            TDaysInput window(drive.state);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
            QTest::mouseClick(Control<QPushButton>(window, "Button1"), Qt::LeftButton);
            auto *memo = Control<QPlainTextEdit>(window, "Memo1");
            memo->moveCursor(QTextCursor::End);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, "130A,Typed,800,820,790,810,50,T2");
            typed = memo->toPlainText();
            QTest::mouseClick(Control<QPushButton>(window, "Button2"), Qt::LeftButton);
            QCOMPARE(drive.host.messages.size(), 1);
            QVERIFY2(drive.host.messages[0].contains(kept + " に控えました。"), qPrintable(drive.host.messages[0]));
            QVERIFY(window.isVisible());
            QCOMPARE(memo->toPlainText(), typed);
            QVERIFY(Control<QPushButton>(window, "Button1")->isEnabled());
            QVERIFY(Control<QPushButton>(window, "Button2")->isEnabled());
            QCOMPARE(int(RecordsOf(drive.daily("")).size()), 200);
        }

        drive.host.messages.clear();
        ProgramState next = drive.restarted();
        TDaysInput window(next);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QCOMPARE(Control<QPlainTextEdit>(window, "Memo1")->toPlainText(), typed);
        QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("240305"));
        QVERIFY(Control<QRadioButton>(window, "RadioButton2")->isChecked());
        QVERIFY(Control<QPushButton>(window, "Button2")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(drive.host.messages, QStringList{KeptInputNotice(next, *KeptDayNamingFaults(next))}, kHangGuardMs);
        QTest::mouseClick(Control<QPushButton>(window, "Button2"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!QFile::exists(kept));
        QCOMPARE(int(RecordsOf(drive.daily("")).size()), 201);
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240305,"));
        QVERIFY(ReadCp932Lines(drive.exchange("Allist.dat")).last().startsWith("Y,130A,"));
    }

    // A kind chosen while the kept day is shown keeps it shown, its kind typed
    // over. A later day read and run in the window that showed it asks first:
    // No (the default) changes nothing; Yes files it and the kept day stays.
    // Shown again, that kept day cannot be run and says how it still goes in;
    // 控えを破棄 (asked first) discards it. With TILM_SHOT set to a path the
    // window showing that kept day is saved there.
    void aKeptDayStaysUntilItIsInputOrDiscarded()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        const std::optional<TypedDay> refused = KeepTheDayBefore(drive);
        QVERIFY(refused);
        const TypedDay &day = *refused;
        const QString kept = KeptInputPath(drive.state);
        QVERIFY(QFile::exists(kept));

        ProgramState next = drive.restarted();
        {
            TDaysInput window(next);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
            auto *edit = Control<QLineEdit>(window, "Edit1");
            auto *memo = Control<QPlainTextEdit>(window, "Memo1");
            auto *run = Control<QPushButton>(window, "Button2");
            QCOMPARE(edit->text(), QStringLiteral("240304"));
            QVERIFY(Control<QPushButton>(window, "DiscardKept")->isVisible());
            QVERIFY(run->isEnabled());
            for (const char *kind : {"RadioButton1", "RadioButton2"}) {
                QTest::mouseClick(Control<QRadioButton>(window, kind), Qt::LeftButton);
                QCOMPARE(edit->text(), QStringLiteral("240304"));
                QCOMPARE(memo->toPlainText(), day.dayText.join('\n'));
                QVERIFY(run->isEnabled());
                QVERIFY(Control<QPushButton>(window, "DiscardKept")->isVisible());
            }

            edit->selectAll();
            QTest::keyClicks(edit, "240305");
            QTest::mouseClick(Control<QPushButton>(window, "Button1"), Qt::LeftButton);
            const QByteArray list = BytesOf(drive.daysList());
            drive.host.answers = {false};
            QTest::mouseClick(run, Qt::LeftButton);
            QCOMPARE(drive.host.questions, QStringList{LaterDayQuestion("20240305", "20240304")});
            QVERIFY(window.isVisible());
            QCOMPARE(BytesOf(drive.daysList()), list);
            QCOMPARE(KeptDayNamingFaults(next), std::optional<TypedDay>(day));
            QTest::mouseClick(run, Qt::LeftButton);
            QVERIFY(!window.isVisible());
        }
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240305,"));
        QVERIFY(QFile::exists(kept));
        drive.host.questions.clear();

        drive.host.messages.clear();
        TDaysInput window(next);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        auto *discard = Control<QPushButton>(window, "DiscardKept");
        auto *memo = Control<QPlainTextEdit>(window, "Memo1");
        QCOMPARE(memo->toPlainText(), day.dayText.join('\n'));
        QVERIFY(!Control<QPushButton>(window, "Button2")->isEnabled());
        QVERIFY(discard->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(drive.host.messages.size(), 1, kHangGuardMs);
        QVERIFY2(drive.host.messages[0].contains(QStringLiteral("日付 20240304 は Days.dat の最後の日 20240305 より前のため")),
                 qPrintable(drive.host.messages[0]));
        QVERIFY2(drive.host.messages[0].contains(QStringLiteral("「現在日番号」が 200 になるまで繰り返し、20240305 を Days.dat から取り除きます")),
                 qPrintable(drive.host.messages[0]));
        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty())
            window.grab().save(QString::fromLocal8Bit(shot));

        drive.host.answers = {false};
        QTest::mouseClick(discard, Qt::LeftButton);
        QVERIFY(QFile::exists(kept));
        QTest::mouseClick(discard, Qt::LeftButton);
        QCOMPARE(drive.host.questions, QStringList(2, KeptDiscardQuestion(next, day)));
        QVERIFY(!QFile::exists(kept));
        QVERIFY(!discard->isVisible());
        QVERIFY(memo->toPlainText().isEmpty());
        QVERIFY(!Control<QPushButton>(window, "Button2")->isEnabled());
        QVERIFY(Control<QPushButton>(window, "Button1")->isEnabled());
    }

    // An input whose last write fails (Days.dat) says that the day is not in
    // Days.dat and what 実行 does then; the window keeps what was typed, the
    // position the day goes to and both buttons, and 実行 again files the day
    // once: Days.dat one line longer, each bar file one record. With TILM_SHOT set
    // to a path the window after the failure is saved there.
    void aFailedInputRunsAgainFromTheWindowOnce()
    {
        SampleDrive drive(SampleDrive::Options(3, 200));
        const QStringList day = drive.dayLines(false);
        drive.writeDayFile("240305", day);
        // Days.dat is written once every bar file holds the day: its count then stands at the day.
        drive.state.hooks.beforeInputWrite = [&] {
            if (drive.state.dates.DateCount == 201)
                throw PlatformError(QStringLiteral("Days.dat を書き込めません"));
        };
        TDaysInput window(drive.state);
        QVERIFY(ShowAndRead(window));
        auto *read = Control<QPushButton>(window, "Button1");
        auto *run = Control<QPushButton>(window, "Button2");
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(drive.host.messages.size(), 1);
        QVERIFY2(drive.host.messages[0].contains(QStringLiteral("日付 20240305 は Days.dat に入っていません (Days.dat は日番号 200 までのままです)")),
                 qPrintable(drive.host.messages[0]));
        QVERIFY(window.isVisible());
        QCOMPARE(Control<QPlainTextEdit>(window, "Memo1")->toPlainText(), day.join('\n'));
        QCOMPARE(Control<QLabel>(window, "Label2")->text(), QStringLiteral("201"));
        QVERIFY(read->isEnabled());
        QVERIFY(run->isEnabled());
        for (const QString &code : drive.codes())
            QCOMPARE(int(RecordsOf(drive.daily(code)).size()), 201);
        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty())
            window.grab().save(QString::fromLocal8Bit(shot));

        drive.state.hooks.beforeInputWrite = {};
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        for (const QString &code : drive.codes())
            QCOMPARE(int(RecordsOf(drive.daily(code)).size()), 201);
        const QStringList list = ReadCp932Lines(drive.daysList());
        QCOMPARE(list[0], QStringLiteral("201"));
        QCOMPARE(list[201].left(9), QStringLiteral("20240305,"));
        QVERIFY(!list[200].startsWith(QStringLiteral("20240305,")));
    }

    // The day the calendar ends with, read and run again, is refused with the words
    // why and writes nothing; the window stays usable. Shown, a kept day's 実行 is
    // what the calendar says of the date as typed: off for a day it holds (the
    // button's tip says why), on again with the kept date back, which goes in.
    void theCalendarJudgesTheDateAsTyped()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        const QStringList day = drive.dayLines(false);
        drive.writeDayFile("240305", day);
        drive.writeDayFile("240306", day);
        {
            TDaysInput window(drive.state);
            QVERIFY(ShowAndRead(window));
            QTest::mouseClick(Control<QPushButton>(window, "Button2"), Qt::LeftButton);
            QVERIFY(!window.isVisible());
        }
        const QByteArray list = BytesOf(drive.daysList());
        {
            TDaysInput window(drive.state);
            QVERIFY(ShowAndRead(window));
            QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("240305"));
            QTest::mouseClick(Control<QPushButton>(window, "Button2"), Qt::LeftButton);
            QCOMPARE(drive.host.messages.size(), 1);
            QVERIFY2(drive.host.messages[0].startsWith(QStringLiteral("この入力 (確定入力、日付 20240305) は入力しません: 日付 20240305 は既に Days.dat の日番号 201 に")),
                     qPrintable(drive.host.messages[0]));
            QVERIFY(window.isVisible());
            QVERIFY(Control<QPushButton>(window, "Button1")->isEnabled());
            QVERIFY(Control<QPushButton>(window, "Button2")->isEnabled());
            QCOMPARE(BytesOf(drive.daysList()), list);
            QCOMPARE(int(RecordsOf(drive.daily("")).size()), 201);
        }

        drive.clock.set(QDate(2024, 3, 6), QTime(17, 0));  // the next day has come
        std::optional<ProgramState> next;
        std::optional<TDaysInput> window;
        QVERIFY(ShowKeptAfterRestart(drive, TypedDay{false, QStringLiteral("240306"), day}, next, window));
        auto *edit = Control<QLineEdit>(*window, "Edit1");
        auto *run = Control<QPushButton>(*window, "Button2");
        QCOMPARE(edit->text(), QStringLiteral("240306"));
        QVERIFY(run->isEnabled());
        edit->selectAll();
        QTest::keyClicks(edit, "240305");
        QVERIFY(!run->isEnabled());
        QVERIFY2(run->toolTip().startsWith(QStringLiteral("日付 20240305 は既に Days.dat の日番号 201 に")), qPrintable(run->toolTip()));
        QVERIFY(Control<QPushButton>(*window, "Button1")->isEnabled());
        edit->selectAll();
        QTest::keyClicks(edit, "240306");
        QVERIFY(run->isEnabled());
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(!QFile::exists(KeptInputPath(*next)));
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240306,"));
        QCOMPARE(int(RecordsOf(drive.daily("")).size()), 202);
    }

    // A kept day shown, mended and refused again by the store is kept mended in
    // the kept day's place, and the window follows the file: 控えを破棄 then asks
    // of the day as it is kept now, and discards it.
    void theWindowFollowsAMendedKeptDayRefusedAgain()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        QVERIFY(drive.refuseTheStore());
        QVERIFY(drive.keepARefusedDay(TypedDay{false, "240305", drive.dayLines(false)}));
        const QString kept = KeptInputPath(drive.state);
        ProgramState next = drive.restarted();
        TDaysInput window(next);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QTRY_COMPARE_WITH_TIMEOUT(drive.host.messages.size(), 1, kHangGuardMs);

        QVERIFY(drive.refuseTheStore());
        auto *memo = Control<QPlainTextEdit>(window, "Memo1");
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "130A,Typed,800,820,790,810,50,T2");
        const TypedDay mended{false, "240305", memo->toPlainText().split('\n')};
        QTest::mouseClick(Control<QPushButton>(window, "Button2"), Qt::LeftButton);
        QCOMPARE(drive.host.messages.size(), 2);
        QVERIFY2(drive.host.messages[1].contains(kept + " に控えました。"), qPrintable(drive.host.messages[1]));
        QCOMPARE(KeptDayNamingFaults(next), std::optional<TypedDay>(mended));

        drive.host.answers = {true};
        QTest::mouseClick(Control<QPushButton>(window, "DiscardKept"), Qt::LeftButton);
        QCOMPARE(drive.host.questions, QStringList{KeptDiscardQuestion(next, mended)});
        QVERIFY(!QFile::exists(kept));
        QCOMPARE(drive.host.messages.size(), 2);
    }

    // A day kept while the clock said it was today, shown after the clock went
    // back: 実行 is off, and its tip says why in a whole sentence.
    void aKeptDayAfterTodayIsNotRun()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        drive.clock.set(QDate(2024, 3, 6), QTime(17, 0));
        QVERIFY(drive.refuseTheStore());
        QVERIFY(drive.keepARefusedDay(TypedDay{false, "240306", drive.dayLines(false)}));
        drive.clock.set(QDate(2024, 3, 5), QTime(17, 0));
        ProgramState next = drive.restarted();
        TDaysInput window(next);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QTRY_COMPARE_WITH_TIMEOUT(drive.host.messages.size(), 1, kHangGuardMs);
        QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("240306"));
        auto *run = Control<QPushButton>(window, "Button2");
        QVERIFY(!run->isEnabled());
        QCOMPARE(run->toolTip(), QStringLiteral("日付 20240306 は今日 (20240305) より後の日のため、まだ入力できません。"));
        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty())
            window.grab().save(QString::fromLocal8Bit(shot));
    }

    // A kept day's window judges the date as typed after データ読込 as before it: a
    // day read for a date Days.dat holds cannot be run, the tip says why, and the
    // kept date typed back runs again with no tip left over. That day, other
    // lines than the kept ones under the kept day's date, would leave the kept
    // day no way in: 実行 asks first. No writes nothing and keeps the kept day;
    // Yes files the day and takes the kept file away, so the next Input shows
    // no kept day. With TILM_SHOT set to a path the window holding the refused
    // read day beside the kept one is saved there.
    void aDayReadBesideTheKeptDayIsJudgedAsTyped()
    {
        SampleDrive drive(SampleDrive::Options(2, 200));
        drive.clock.set(QDate(2024, 3, 8), QTime(17, 0));
        const QStringList read = drive.dayLines(false);
        drive.writeDayFile("240305", read);
        BeginDailyInput(drive.state);
        drive.state.dates.CurDay = InputDayPosition(drive.state.dates);
        QVERIFY(ChooseInputDate(drive.state, false, "240305"));
        InputTypedDay(drive.state, TypedDay{false, "240305", read});
        const TypedDay keptDay{false, "240306", drive.dayLines(true)};
        const QString kept = KeptInputPath(drive.state);
        std::optional<ProgramState> next;
        {
            std::optional<TDaysInput> window;
            QVERIFY(ShowKeptAfterRestart(drive, keptDay, next, window));
            auto *edit = Control<QLineEdit>(*window, "Edit1");
            auto *run = Control<QPushButton>(*window, "Button2");
            const QString refusal = QStringLiteral("日付 20240305 は既に Days.dat の日番号 201 に入力されているため、もう一度は入力しません。");
            edit->selectAll();
            QTest::keyClicks(edit, "240305");
            QVERIFY(!run->isEnabled());
            QCOMPARE(run->toolTip(), refusal);
            QTest::mouseClick(Control<QPushButton>(*window, "Button1"), Qt::LeftButton);
            QCOMPARE(Control<QPlainTextEdit>(*window, "Memo1")->toPlainText(), read.join('\n'));
            QVERIFY(!run->isEnabled());
            QCOMPARE(run->toolTip(), refusal);
            if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty())
                window->grab().save(QString::fromLocal8Bit(shot));
            edit->selectAll();
            QTest::keyClicks(edit, "240306");
            QVERIFY(run->isEnabled());
            QCOMPARE(run->toolTip(), QString());

            const QByteArray list = BytesOf(drive.daysList());
            drive.host.answers = {false, true};
            QTest::mouseClick(run, Qt::LeftButton);
            QCOMPARE(drive.host.questions,
                     QStringList{QStringLiteral("この入力 (確定入力、日付 20240306) は、控えた入力 (確定入力、日付 20240306) と同じ日付の別の入力です。"
                                                "入力するとこの日付は Days.dat に入り、控えは入力できなくなるため、")
                                 + kept
                                 + QStringLiteral(" を削除します。控えのほうを入力するときは「いいえ」を押し、「Input」を開き直してください。"
                                                  "この入力を実行してよろしいですか？")});
            QVERIFY(window->isVisible());
            QCOMPARE(BytesOf(drive.daysList()), list);
            QCOMPARE(KeptDayNamingFaults(*next), std::optional<TypedDay>(keptDay));
            QTest::mouseClick(run, Qt::LeftButton);
            QVERIFY(!window->isVisible());
        }
        QVERIFY(!QFile::exists(kept));
        QCOMPARE(ReadCp932Lines(drive.daysList()).last().left(9), QStringLiteral("20240306,"));
        QCOMPARE(drive.host.messages.size(), 1);

        TDaysInput window(*next);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QVERIFY(!Control<QPushButton>(window, "DiscardKept")->isVisible());
        QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("240308"));
        // What the window posted when shown has run once a call posted after it has.
        bool posted = false;
        QMetaObject::invokeMethod(&window, [&posted] { posted = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(posted, tilm::testing::kHangGuardMs);
        QCOMPARE(drive.host.messages.size(), 1);
    }

    // Opened, the index making rebuilds the three index entries, shows the last
    // stock it summed and closes itself.
    void theIndexMakingRunsWhenOpenedAndCloses()
    {
        SampleDrive drive(SampleDrive::Options(5, 300));
        QFile::remove(drive.daily(""));
        TDaysIndexMaking window(drive.state);
        QCOMPARE(Control<QLabel>(window, "Label1")->text(), QStringLiteral("Index作成中。暫く時間がかかります。"));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);
        QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("5"));
        QCOMPARE(int(RecordsOf(drive.daily("")).size()), 300);
        QVERIFY2(drive.host.messages.isEmpty(), qPrintable(drive.host.messages.join('\n')));
    }

    // The input window beside another program of the suite whose mouse
    // selection holds a long report: a middle click in Memo1 pastes nothing and
    // says so, naming its characters and lines and the window's way to read a
    // day (データ読込), the day's lines as they were and the selection never
    // read; a short selection goes in where the click was.
    void aLongSelectionOfAnotherProgramIsNotPastedAndSaysWhy()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        SetWaitForAnotherProgram(kPatientWaits);
        ShownInput input;
        QVERIFY(input.shown);
        QPlainTextEdit *memo = input.memo;
        const QString day = memo->toPlainText();
        const QPoint click(40, 5);
        const BoxAnswers ok(QMessageBox::Ok);
        {
            Peer selector(QString(), {QStringLiteral("select"), QStringLiteral("30000")});
            QVERIFY(selector.next().startsWith(QStringLiteral("copied")));
            QVERIFY(WaitForTheCopy(selector, QClipboard::Selection));
            QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, click);
            QVERIFY(WaitForThePaste());
            QCOMPARE(ok.texts().size(), 1);
            QVERIFY2(ok.texts()[0].contains(SizeOfReport(30000)) && ok.texts()[0].contains(QStringLiteral("データ読込")),
                     qPrintable(ok.texts()[0]));
            QCOMPARE(memo->toPlainText(), day);
            QCOMPARE(selector.ask("count"), QStringLiteral("read 0 0"));
        }
        Peer selector(QString(), {QStringLiteral("select"), QStringLiteral("3")});
        QVERIFY(selector.next().startsWith(QStringLiteral("copied")));
        QVERIFY(WaitForTheCopy(selector, QClipboard::Selection));
        const int at = memo->cursorForPosition(click).position();
        QVERIFY(at > 0);
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, click);
        QVERIFY(WaitForThePaste());
        QCOMPARE(ok.texts().size(), 1);
        QCOMPARE(memo->toPlainText(), QString(day).insert(at, ReportLines(3, 40).join(QLatin1Char('\n'))));
    }

    // The input window beside a program that holds the copy and never
    // answers: the pop-up menus of 日付 and of Memo1 ask it nothing, their
    // paste items enabled; Ctrl+V in Memo1 waits with the window's events
    // going on (a timer's ticks counted), shows its note, and Esc stops the
    // paste, not the window: the day's lines as they were, no word.
    void aCopierThatNeverAnswersHoldsNothingUp()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        SetWaitForAnotherProgram(kPatientWaits);
        ShownInput input;
        QVERIFY(input.shown);
        TDaysInput &window = input.window;
        QPlainTextEdit *memo = input.memo;
        const QString day = memo->toPlainText();
        const BoxAnswers ok(QMessageBox::Ok);
        BadCopier copier({QStringLiteral("never")});
        QVERIFY(copier.held());
        QCOMPARE(ItemEnabledInMenuOver(Control<QLineEdit>(window, "Edit1"), QStringLiteral("edit-paste")), 1);
        QCOMPARE(ItemEnabledInMenuOver(memo->viewport(), QStringLiteral("edit-paste")), 1);
        QCOMPARE(copier.count(), 0);

        QVERIFY(PasteWaitsAndStops(memo, [memo] { QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier); }));
        QVERIFY(window.isVisible());
        QCOMPARE(memo->toPlainText(), day);
        QVERIFY(ok.texts().isEmpty());
    }
};

QTEST_MAIN(IndexWindowsTests)
#include "index_windows_tests.moc"
