/*
 * The chart dialog: it places its fixed controls, forwards mouse, button, key and timer input to a
 * ChartSession, and after each action redraws every control from the session's ChartView. Every
 * session call that changes the view goes through handle(), which reports failures through
 * RunReporting, closes the window when a close waited for a running loop, and otherwise calls
 * showView. A scan is started by a one-second single-shot timer armed by the scan button or by
 * activation, and runs with the controls disabled. Closing while the session is busy only asks the
 * host to stop and defers the close until the loop ends.
 */
#include "chart/ui/chart_window.h"

#include "core/program_state.h"
#include "chart/ui/chart_painter.h"
#include "platform/ui/controls.h"
#include "input/ui/index_making_window.h"
#include "chart/ui/named_quantities_window.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/run_reporting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace tilm {

namespace {

// The form's design: client area 779 x 509, picture 551 high.
constexpr int kClientWidth = 779;
constexpr int kClientHeight = 509;
constexpr int kPictureHeight = 551;

// Auto-default is off and focus is refused, so Enter in an edit box never presses a button and
// keyboard focus stays with the edits.
template <typename Button>
Button *Place(QWidget *parent, const char *name, int left, int top, int width, int height, const QString &caption)
{
    auto *button = new Button(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Only a left press goes to QPushButton's own handling; other buttons are accepted without it.
// mouseDown is emitted for every button, so Button7 and Button11 can step one way on the left
// button and the other way on the right.
void MouseDownButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(event);
    else
        event->accept();
    emit mouseDown(event->button());
}

ChartImage::ChartImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setMouseTracking(true);
}

// The picture is always kPictureHeight high; only its width follows the session, and the whole
// image is repainted on each call.
void ChartImage::setPicture(const ChartPicture &picture, int width)
{
    resize(width, kPictureHeight);
    image_ = PaintChartPicture(picture, width, kPictureHeight);
    update();
}

// Copies the readout and drag line so paintEvent needs nothing from the session; mouse moves call
// only this and leave the painted picture alone.
void ChartImage::setOverlay(const ChartView &view)
{
    readout_ = view.readout;
    dragging_ = view.dragging;
    drag_ = QLine(view.dragStartX, view.dragStartY, view.dragEndX, view.dragEndY);
    update();
}

void ChartImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
    if (!readout_.isEmpty()) {
        // Ninety blanks clear the last readout, then the new one in white.
        const QFontMetrics metrics(font());
        // A strip ninety blanks wide, in the widget's 12-pixel font, is cleared first, so a
        // shorter readout leaves no tail of the previous one.
        p.fillRect(QRect(125, 32, metrics.horizontalAdvance(QString(90, QLatin1Char(' '))), metrics.height()),
                   kChartBackground);
        const QRect box(125, 32, metrics.horizontalAdvance(readout_), metrics.height());
        p.fillRect(box, kChartBackground);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, readout_);
    }
    // The drag line is drawn over the image on each paint rather than into it, so ending the drag
    // removes it without repainting the picture.
    if (dragging_) {
        p.setPen(Qt::black);
        p.drawLine(drag_);
    }
}

void ChartImage::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->position().toPoint().x(), event->position().toPoint().y());
}

void ChartImage::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->position().toPoint().x(), event->position().toPoint().y());
}

void ChartImage::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->position().toPoint().x(), event->position().toPoint().y());
}

TDaysDisp::TDaysDisp(ProgramState &state, QWidget *parent) : QDialog(parent), state_(state), session_(state)
{
    setObjectName(QStringLiteral("Disp"));
    setWindowTitle(QStringLiteral("Disp"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kChartBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 15));
    // Must run before the table placement is set, which reads the geometry of Edit2 and Button8.
    buildControls();
    // The numeric table is measured with the picture's own font and begins
    // below the day editor line (and 諸量 beside it), which stand over its top.
    session_.tablePlacement = {ChartTextWidth, std::max(Edit2->geometry().bottom(), Button8->geometry().bottom()) + 5};

    // One second after it is armed, timer1Timer runs the scan; being single-shot, it fires once
    // per start.
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] { timer1Timer(); });
    session_.openWindow = [this](const QString &windowClass) { openOtherWindow(windowClass); };
    indexMaking_.make = [this](QWidget *owner) { return new TDaysIndexMaking(state_, owner); };
    // During a scan only the progress bar and 諸量 are refreshed, without the full showView redraw.
    session_.onProgress = [this] {
        const ChartView &view = session_.view();
        ProgressBar1->setVisible(view.progressShown);
        ProgressBar1->setMaximum(view.progressMax);
        ProgressBar1->setValue(view.progressValue);
        Button8->setVisible(view.button8Shown);
    };
    // While the session runs a loop, the controls listed in setControlsEnabled are disabled.
    session_.onBusy = [this](bool running) { setControlsEnabled(!running); };

    // The session is created at the design width and drawn through handle before the window takes
    // its size.
    handle([this] { session_.create(kClientWidth); });
    resize(kClientWidth, kClientHeight);
    // Only the height is fixed; a width change reaches the session through resizeEvent.
    setFixedHeight(kClientHeight);
}

void TDaysDisp::buildControls()
{
    // The picture first, so every control lies over it.
    Image1 = new ChartImage(this);
    Image1->setGeometry(0, 0, kClientWidth, kPictureHeight);
    Image1->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    // Press and release go through handle and redraw everything; a move skips handle and updates
    // only the overlay.
    connect(Image1, &ChartImage::pressed, this, [this](int x, int y) { handle([=, this] { session_.mousePress(x, y); }); });
    connect(Image1, &ChartImage::moved, this, [this](int x, int y) {
        session_.mouseMove(x, y);
        Image1->setOverlay(session_.view());
    });
    connect(Image1, &ChartImage::released, this,
            [this](int x, int y) { handle([=, this] { session_.mouseRelease(x, y); }); });

    Button1 = Place<QPushButton>(this, "Button1", 2, 1, 41, 25, QString());
    Button7 = Place<MouseDownButton>(this, "Button7", 49, 1, 25, 25, QStringLiteral("D"));
    Button2 = Place<QPushButton>(this, "Button2", 79, 1, 162, 25, QString());
    Button3 = Place<QPushButton>(this, "Button3", 247, 1, 51, 25, QString());
    Button4 = Place<QPushButton>(this, "Button4", 304, 1, 71, 25, QStringLiteral(","));
    Button5 = Place<QPushButton>(this, "Button5", 381, 1, 129, 25, QString());
    Button6 = Place<QPushButton>(this, "Button6", 516, 1, 57, 25, QString());
    Button11 = Place<MouseDownButton>(this, "Button11", 593, 1, 49, 25, QStringLiteral("What?"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(648, 2, 121, 23);
    Edit1->installEventFilter(this);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(46, 29, 700, 23);
    Edit2->hide();
    Edit2->installEventFilter(this);
    // textEdited fires on user typing, not on setText, so the session's copy follows the box
    // without showView echoing it back.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString &text) { session_.view().editorText = text; });

    RichEdit1 = new ChartTextArea(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(0, 25, 780, 483);
    RichEdit1->setFont(PixelFont(QStringLiteral("ＭＳ 明朝"), 13));
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->hide();
    // Mouse presses on a QTextEdit arrive at its viewport, so the filter sits there.
    RichEdit1->viewport()->installEventFilter(this);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *copy1 = PopupMenu1->addAction(QStringLiteral("コピー"));
    copy1->setObjectName(QStringLiteral("Copy1"));
    QAction *cut1 = PopupMenu1->addAction(QStringLiteral("切り取り"));
    cut1->setObjectName(QStringLiteral("Cut1"));
    QAction *exit1 = PopupMenu1->addAction(QStringLiteral("終了"));
    exit1->setObjectName(QStringLiteral("Exit1"));
    connect(copy1, &QAction::triggered, RichEdit1, &QTextEdit::copy);
    connect(cut1, &QAction::triggered, RichEdit1, &QTextEdit::cut);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(RichEdit1->mapToGlobal(at)); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(3, 30, 77, 13);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    Button8 = Place<QPushButton>(this, "Button8", 2, 28, 40, 16, QStringLiteral("諸量"));
    Button8->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));

    // The end button tells the session first; close() may then be deferred by closeEvent while a
    // loop runs.
    connect(Button1, &QPushButton::clicked, this, [this] {
        handle([this] { session_.endButton(); });
        close();
    });
    connect(Button2, &QPushButton::clicked, this, [this] { handle([this] { session_.switchVolumePane(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { handle([this] { session_.barListing(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { handle([this] { session_.switchGrid(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] {
        bool start = false;
        // handle takes a function with no result, so the session's answer comes back through a
        // captured flag; the timer is armed only when the session says a scan should start.
        handle([&] { start = session_.scanButton(); });
        if (start)
            Timer1.start();
    });
    connect(Button6, &QPushButton::clicked, this, [this] { handle([this] { session_.savedListView(); }); });
    connect(Button7, &MouseDownButton::mouseDown, this,
            [this](Qt::MouseButton b) { handle([=, this] { session_.stepBarKind(b == Qt::RightButton); }); });
    connect(Button11, &MouseDownButton::mouseDown, this,
            [this](Qt::MouseButton b) { handle([=, this] { session_.stepStock(b == Qt::RightButton); }); });
    connect(Button8, &QPushButton::clicked, this, [this] { openNamedQuantities(); });
}

void TDaysDisp::handle(const std::function<void()> &work)
{
    // Every session call runs under RunReporting, which reports what the work raises through the
    // host.
    RunReporting(*state_.host, work);
    // Closing during a loop over every stock waited for the loop to end.
    if (closeAfterLoop_ && !session_.busy()) {
        close();
        return;
    }
    showView();
}

void TDaysDisp::showView()
{
    ChartView &view = session_.view();
    // requestedClientWidth is a one-shot request: it is cleared before the resize so later redraws
    // do not resize again. The resize itself reaches resizeEvent.
    if (view.requestedClientWidth > 0) {
        const int width = view.requestedClientWidth;
        view.requestedClientWidth = 0;
        resize(width, height());
    }
    Image1->setPicture(view.picture, view.pictureWidth);
    Image1->setOverlay(view);
    const ChartCaptions &c = view.captions;
    Button7->setText(c.kind.isEmpty() ? QStringLiteral("D") : c.kind);
    Button1->setText(c.number);
    Button2->setText(c.name);
    Button3->setText(c.sign);
    Button4->setText(c.pitch.isEmpty() ? QStringLiteral(",") : c.pitch);
    Button5->setText(c.date);
    Button6->setText(c.year);
    Edit2->setVisible(view.editorShown);
    // The text is replaced only when it differs, since setText moves the cursor and would disturb
    // typing in progress.
    if (Edit2->text() != view.editorText)
        Edit2->setText(view.editorText);
    showText();
    Button8->setVisible(view.button8Shown);
    ProgressBar1->setVisible(view.progressShown);
    ProgressBar1->setMaximum(view.progressMax);
    ProgressBar1->setValue(view.progressValue);
    // clearCommand is also one-shot and is reset once the box is cleared.
    if (view.clearCommand) {
        Edit1->clear();
        view.clearCommand = false;
    }
    switch (view.focus) {
    case ChartView::Focus::Command: Edit1->setFocus(); break;
    case ChartView::Focus::Editor: Edit2->setFocus(); break;
    case ChartView::Focus::Text: RichEdit1->setFocus(); break;
    }
}

void TDaysDisp::showText()
{
    const ChartView &view = session_.view();
    RichEdit1->setVisible(view.textShown);
    if (!view.textShown)
        return;
    // The whole width: a strip of the chart beside the text would read as part of it.
    RichEdit1->setGeometry(0, 25, width(), 483);
    // 諸量 stands over the text's first line when both show (after a scan): the
    // text starts below it. The saved list view, which picks lines by their
    // height, hides the button and keeps the text at the top.
    RichEdit1->setTopClearance(view.button8Shown ? Button8->geometry().bottom() + 3 - RichEdit1->y() : 0);
    // The document is rebuilt only when the lines change; each line becomes one block, blue when
    // highlighted.
    if (view.textLines != shownLines_) {
        shownLines_ = view.textLines;
        RichEdit1->clear();
        QTextCursor cursor(RichEdit1->document());
        QTextCharFormat plain;
        QTextCharFormat blue;
        blue.setForeground(QColor(0, 0, 255));
        for (qsizetype i = 0; i < shownLines_.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(shownLines_[i].text, shownLines_[i].highlighted ? blue : plain);
        }
    }
    QScrollBar *bar = RichEdit1->verticalScrollBar();
    // Shows either the last lines or the top, as the view asks.
    bar->setValue(view.textAtEnd ? bar->maximum() : 0);
}

void TDaysDisp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A resize during a loop is not passed on; timer1Timer passes the width on after the scan.
    if (width() != session_.view().pictureWidth && !session_.busy())
        handle([this] { session_.resize(width()); });
}

void TDaysDisp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first activation may come before or after the show; draw at once either way.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow())
            onActivate();
    });
}

void TDaysDisp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivate();
}

void TDaysDisp::onActivate()
{
    // Activation during a loop is ignored. activate() reports whether a scan waits, which arms the
    // timer.
    if (session_.busy())
        return;
    bool scanWaits = false;
    handle([&] { scanWaits = session_.activate(); });
    if (scanWaits)
        Timer1.start();
}

void TDaysDisp::timer1Timer()
{
    Timer1.stop();
    setControlsEnabled(false);
    // Controls stay disabled for the whole scan and are re-enabled after it, even when the work
    // failed and was reported.
    handle([this] { session_.runScan(); });  // closes the window when a close waited for the scan
    setControlsEnabled(true);
    // When a close waited for this scan, the window has closed and nothing more is drawn.
    if (closeAfterLoop_)
        return;
    // Passes on a width change that arrived while the scan ran.
    if (width() != session_.view().pictureWidth)
        handle([this] { session_.resize(width()); });
}

void TDaysDisp::setControlsEnabled(bool enabled)
{
    // Button1 is left out, so the end button stays usable during a loop and can ask it to stop.
    for (QWidget *w : std::initializer_list<QWidget *>{Button7, Button2, Button3, Button4, Button5, Button6,
                                                       Button11, Button8, Edit1, Edit2, RichEdit1, Image1})
        w->setEnabled(enabled);
}

void TDaysDisp::setMaintenanceWindows(const WindowFactories &windows)
{
    // Only the two maintenance slots are filled from the given factories, each looked up by its
    // class name; the index-making slot gets its factory in the constructor.
    for (WindowSlot *slot : {&othersDel_, &othersTenso_})
        slot->make = windows.value(slot->className);
}

void TDaysDisp::openOtherWindow(const QString &windowClass)
{
    // Every slot whose class name matches the requested one is opened.
    for (WindowSlot *slot : {&indexMaking_, &othersDel_, &othersTenso_}) {
        if (slot->className == windowClass)
            OpenWindow(*state_.host, *slot, this);
    }
}

void TDaysDisp::closeEvent(QCloseEvent *event)
{
    // A running scan or loop is only asked to stop; the window closes when it has ended.
    if (session_.busy()) {
        // The host is asked to stop and the close is ignored; handle closes the window once the
        // session is no longer busy.
        state_.host->requestStop();
        closeAfterLoop_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TDaysDisp::keyPressEvent(QKeyEvent *event)
{
    // Escape in the command box does not end the window; only the end button does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDaysDisp::openNamedQuantities()
{
    // The named-quantities window runs modally; focus returns to the command box afterwards.
    TDaysDispShoryou window(state_, this);
    window.exec();
    Edit1->setFocus();
}

bool TDaysDisp::commandBoxKey(int key)
{
    using Key = ChartSession::Key;
    Key k;
    // Only the arrows and Enter go to the session; any other key returns false so the box handles
    // it as typing.
    switch (key) {
    case Qt::Key_Left: k = Key::Left; break;
    case Qt::Key_Right: k = Key::Right; break;
    case Qt::Key_Up: k = Key::Up; break;
    case Qt::Key_Down: k = Key::Down; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: k = Key::Enter; break;
    default: return false;
    }
    bool used = false;
    const QString text = Edit1->text();
    // The session says whether it used the key; true swallows it.
    handle([&] { used = session_.commandKey(k, text); });
    return used;
}

bool TDaysDisp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Every key press in the command box passes through commandKey first.
        if (watched == Edit1)
            return commandBoxKey(key);
        // Enter in the day editor sends its line to the session and is swallowed; other keys edit
        // normally.
        if (watched == Edit2 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QString line = Edit2->text();
            handle([&] { session_.dayEditorEnter(line); });
            return true;
        }
    }
    if (watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // A left click in the first 70 pixels picks a line only while the saved list is shown.
        if (mouse->button() == Qt::LeftButton && at.x() < 70 && state_.chart.SavedListShown == 1) {
            // The line under the pointer; below the last line there is none.
            const QTextCursor cursor = RichEdit1->cursorForPosition(at);
            const QRectF box = RichEdit1->document()->documentLayout()->blockBoundingRect(cursor.block());
            // The block's rectangle is in document coordinates, so the click's y adds the scroll
            // offset; a click below the last block gives an empty line.
            const double y = at.y() + RichEdit1->verticalScrollBar()->value();
            const QString line = y <= box.bottom() ? cursor.block().text() : QString();
            handle([&] { session_.pickFromList(line); });
        }
    }
    // The press is passed on even after a pick, so the text area also handles the click as usual.
    return QDialog::eventFilter(watched, event);
}

}  // namespace tilm
