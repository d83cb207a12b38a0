#include "platform/ui/qt_host.h"

#include "platform/speech.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QThread>
#include <functional>

namespace tilm {

namespace {

bool OnWindowThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A box asked for from a run on a thread of its own is shown by the windows'
// thread (which keeps its events running meanwhile); the run waits for the answer.
template <typename Answer>
Answer OnWindowThread(const std::function<Answer()> &ask)
{
    if (OnWindowThread())
        return ask();
    Answer answer{};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace

void QtHost::message(const QString &text)
{
    OnWindowThread<bool>([&] {
        QWidget *parent = parent_ ? parent_ : QApplication::activeWindow();
        QMessageBox::information(parent, QApplication::applicationName(), text);
        return true;
    });
}

bool QtHost::askYesNo(const QString &text)
{
    return OnWindowThread<bool>([&] {
        QWidget *parent = parent_ ? parent_ : QApplication::activeWindow();
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
}

bool QtHost::askYesNoTitled(const QString &text, const QString &caption, bool yesIsDefault)
{
    return OnWindowThread<bool>([&] {
        QWidget *parent = parent_ ? parent_ : QApplication::activeWindow();
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
               == QMessageBox::Yes;
    });
}

// A run on a thread of its own has nothing to let through: the windows' thread
// keeps its events running while it waits for the run.
void QtHost::processEvents()
{
    if (OnWindowThread())
        QApplication::processEvents();
}

void QtHost::speak(const QString &text)
{
    if (OnWindowThread())
        QApplication::processEvents();  // the text is shown before it is spoken
    Speech::speak(text);
}

void InstallFontSubstitutions()
{
    // "ＭＳ 明朝" and "ＭＳ ゴシック" are fixed pitch, a full-width character twice
    // as wide as a half-width one: the memos pad their columns with blanks on that
    // assumption, so they map to the fixed-pitch Noto face.
    const QStringList gothic = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")};
    const QStringList mincho = {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList fixed = {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    for (const char *name : {"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic", "ＭＳ ＵＩ ゴシック", "MS Sans Serif", "Tahoma",
                             "Arial"})
        QFont::insertSubstitutions(QString::fromUtf8(name), gothic);
    for (const char *name : {"ＭＳ Ｐ明朝", "MS PMincho"})
        QFont::insertSubstitutions(QString::fromUtf8(name), mincho);
    for (const char *name : {"ＭＳ 明朝", "MS Mincho", "ＭＳ ゴシック", "MS Gothic"})
        QFont::insertSubstitutions(QString::fromUtf8(name), fixed);
}

}  // namespace tilm
