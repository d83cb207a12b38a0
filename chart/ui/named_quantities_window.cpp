/*
 * Shows the named quantities taken from the program state, one per line, in a plain-text memo. The
 * text is rebuilt on every show and every activation, so it follows whatever the state holds at
 * that moment. The memo keeps in step with the window's size.
 */
#include "chart/ui/named_quantities_window.h"

#include "chart/named_quantities.h"
#include "core/program_state.h"
#include "platform/ui/text_memo.h"

#include <QEvent>
#include <QPlainTextEdit>

namespace tilm {

namespace {

// Sizes the font in pixels rather than points, so its height does not change with screen DPI.
QFont TahomaPixels(int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

// The system's form is 16 pixels wider and 39 higher than its client area; the
// memo follows the form's size less 19 and 42.
constexpr int kFrameWidth = 16, kFrameHeight = 39;

}  // namespace

TDaysDispShoryou::TDaysDispShoryou(const ProgramState &state, QWidget *parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("DaysDispShoryou"));
    setWindowTitle(QStringLiteral("DaysDispShoryou"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(180, 180, 180));  // the active-border colour
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(TahomaPixels(11));
    Memo1 = new TextMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(TahomaPixels(19));
    Memo1->setGeometry(2, 2, 449, 543);
    resize(447, 455);
}

void TDaysDispShoryou::changeEvent(QEvent *event)
{
    // Refreshes only when the window becomes active, not when it loses focus.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        formActivate();
}

void TDaysDispShoryou::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    formActivate();
}

void TDaysDispShoryou::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps the memo 3 pixels short of the client area each way: a 447×455 window gives a 444×452
    // memo.
    Memo1->resize(width() + kFrameWidth - 19, height() + kFrameHeight - 42);
}

void TDaysDispShoryou::formActivate()
{
    // Replaces the whole text, so anything typed into the memo is lost at the next refresh.
    Memo1->setPlainText(NamedQuantityLines(state_, state_.calc).join(QLatin1Char('\n')));
}

}  // namespace tilm
