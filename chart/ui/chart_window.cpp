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

void ChartImage::setPicture(const ChartPicture &picture, int width)
{
    resize(width, kPictureHeight);
    image_ = PaintChartPicture(picture, width, kPictureHeight);
    update();
}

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
        p.fillRect(QRect(125, 32, metrics.horizontalAdvance(QString(90, QLatin1Char(' '))), metrics.height()),
                   kChartBackground);
        const QRect box(125, 32, metrics.horizontalAdvance(readout_), metrics.height());
        p.fillRect(box, kChartBackground);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, readout_);
    }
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
    buildControls();

    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(1000);
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, [this] { timer1Timer(); });
    session_.openWindow = [this](const QString &windowClass) { openOtherWindow(windowClass); };
    indexMaking_.make = [this](QWidget *owner) { return new TDaysIndexMaking(state_, owner); };
    session_.onProgress = [this] {
        const ChartView &view = session_.view();
        progressBar1_->setVisible(view.progressShown);
        progressBar1_->setMaximum(view.progressMax);
        progressBar1_->setValue(view.progressValue);
        button8_->setVisible(view.button8Shown);
    };
    session_.onBusy = [this](bool running) { setControlsEnabled(!running); };

    handle([this] { session_.create(kClientWidth); });
    resize(kClientWidth, kClientHeight);
    setFixedHeight(kClientHeight);
}

void TDaysDisp::buildControls()
{
    // The picture first, so every control lies over it.
    image1_ = new ChartImage(this);
    image1_->setGeometry(0, 0, kClientWidth, kPictureHeight);
    image1_->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    connect(image1_, &ChartImage::pressed, this, [this](int x, int y) { handle([=, this] { session_.mousePress(x, y); }); });
    connect(image1_, &ChartImage::moved, this, [this](int x, int y) {
        session_.mouseMove(x, y);
        image1_->setOverlay(session_.view());
    });
    connect(image1_, &ChartImage::released, this,
            [this](int x, int y) { handle([=, this] { session_.mouseRelease(x, y); }); });

    button1_ = Place<QPushButton>(this, "Button1", 2, 1, 41, 25, QString());
    button7_ = Place<MouseDownButton>(this, "Button7", 49, 1, 25, 25, QStringLiteral("D"));
    button2_ = Place<QPushButton>(this, "Button2", 79, 1, 162, 25, QString());
    button3_ = Place<QPushButton>(this, "Button3", 247, 1, 51, 25, QString());
    button4_ = Place<QPushButton>(this, "Button4", 304, 1, 71, 25, QStringLiteral(","));
    button5_ = Place<QPushButton>(this, "Button5", 381, 1, 129, 25, QString());
    button6_ = Place<QPushButton>(this, "Button6", 516, 1, 57, 25, QString());
    button11_ = Place<MouseDownButton>(this, "Button11", 593, 1, 49, 25, QStringLiteral("What?"));

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(648, 2, 121, 23);
    edit1_->installEventFilter(this);

    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setGeometry(46, 29, 700, 23);
    edit2_->hide();
    edit2_->installEventFilter(this);
    connect(edit2_, &QLineEdit::textEdited, this, [this](const QString &text) { session_.view().editorText = text; });

    richEdit1_ = new ChartTextArea(this);
    richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
    richEdit1_->setGeometry(0, 25, 780, 483);
    richEdit1_->setFont(PixelFont(QStringLiteral("ＭＳ 明朝"), 13));
    richEdit1_->setLineWrapMode(QTextEdit::NoWrap);
    richEdit1_->setAcceptRichText(false);
    richEdit1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    richEdit1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    richEdit1_->hide();
    richEdit1_->viewport()->installEventFilter(this);
    richEdit1_->setContextMenuPolicy(Qt::CustomContextMenu);

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *copy1 = popupMenu1_->addAction(QStringLiteral("コピー"));
    copy1->setObjectName(QStringLiteral("Copy1"));
    QAction *cut1 = popupMenu1_->addAction(QStringLiteral("切り取り"));
    cut1->setObjectName(QStringLiteral("Cut1"));
    QAction *exit1 = popupMenu1_->addAction(QStringLiteral("終了"));
    exit1->setObjectName(QStringLiteral("Exit1"));
    connect(copy1, &QAction::triggered, richEdit1_, &QTextEdit::copy);
    connect(cut1, &QAction::triggered, richEdit1_, &QTextEdit::cut);
    connect(richEdit1_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupMenu1_->popup(richEdit1_->mapToGlobal(at)); });

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setGeometry(3, 30, 77, 13);
    progressBar1_->setTextVisible(false);
    progressBar1_->hide();

    button8_ = Place<QPushButton>(this, "Button8", 2, 28, 40, 16, QStringLiteral("諸量"));
    button8_->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));

    connect(button1_, &QPushButton::clicked, this, [this] {
        handle([this] { session_.endButton(); });
        close();
    });
    connect(button2_, &QPushButton::clicked, this, [this] { handle([this] { session_.switchVolumePane(); }); });
    connect(button3_, &QPushButton::clicked, this, [this] { handle([this] { session_.barListing(); }); });
    connect(button4_, &QPushButton::clicked, this, [this] { handle([this] { session_.switchGrid(); }); });
    connect(button5_, &QPushButton::clicked, this, [this] {
        bool start = false;
        handle([&] { start = session_.scanButton(); });
        if (start)
            timer1_.start();
    });
    connect(button6_, &QPushButton::clicked, this, [this] { handle([this] { session_.savedListView(); }); });
    connect(button7_, &MouseDownButton::mouseDown, this,
            [this](Qt::MouseButton b) { handle([=, this] { session_.stepBarKind(b == Qt::RightButton); }); });
    connect(button11_, &MouseDownButton::mouseDown, this,
            [this](Qt::MouseButton b) { handle([=, this] { session_.stepStock(b == Qt::RightButton); }); });
    connect(button8_, &QPushButton::clicked, this, [this] { openNamedQuantities(); });
}

void TDaysDisp::handle(const std::function<void()> &work)
{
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
    if (view.requestedClientWidth > 0) {
        const int width = view.requestedClientWidth;
        view.requestedClientWidth = 0;
        resize(width, height());
    }
    image1_->setPicture(view.picture, view.pictureWidth);
    image1_->setOverlay(view);
    const ChartCaptions &c = view.captions;
    button7_->setText(c.kind.isEmpty() ? QStringLiteral("D") : c.kind);
    button1_->setText(c.number);
    button2_->setText(c.name);
    button3_->setText(c.sign);
    button4_->setText(c.pitch.isEmpty() ? QStringLiteral(",") : c.pitch);
    button5_->setText(c.date);
    button6_->setText(c.year);
    edit2_->setVisible(view.editorShown);
    if (edit2_->text() != view.editorText)
        edit2_->setText(view.editorText);
    showText();
    button8_->setVisible(view.button8Shown);
    progressBar1_->setVisible(view.progressShown);
    progressBar1_->setMaximum(view.progressMax);
    progressBar1_->setValue(view.progressValue);
    if (view.clearCommand) {
        edit1_->clear();
        view.clearCommand = false;
    }
    switch (view.focus) {
    case ChartView::Focus::Command: edit1_->setFocus(); break;
    case ChartView::Focus::Editor: edit2_->setFocus(); break;
    case ChartView::Focus::Text: richEdit1_->setFocus(); break;
    }
}

void TDaysDisp::showText()
{
    const ChartView &view = session_.view();
    richEdit1_->setVisible(view.textShown);
    if (!view.textShown)
        return;
    // The whole width: a strip of the chart beside the text would read as part of it.
    richEdit1_->setGeometry(0, 25, width(), 483);
    // 諸量 stands over the text's first line when both show (after a scan): the
    // text starts below it. The saved list view, which picks lines by their
    // height, hides the button and keeps the text at the top.
    richEdit1_->setTopClearance(view.button8Shown ? button8_->geometry().bottom() + 3 - richEdit1_->y() : 0);
    if (view.textLines != shownLines_) {
        shownLines_ = view.textLines;
        richEdit1_->clear();
        QTextCursor cursor(richEdit1_->document());
        QTextCharFormat plain;
        QTextCharFormat blue;
        blue.setForeground(QColor(0, 0, 255));
        for (qsizetype i = 0; i < shownLines_.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(shownLines_[i].text, shownLines_[i].highlighted ? blue : plain);
        }
    }
    QScrollBar *bar = richEdit1_->verticalScrollBar();
    bar->setValue(view.textAtEnd ? bar->maximum() : 0);
}

void TDaysDisp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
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
    if (session_.busy())
        return;
    bool scanWaits = false;
    handle([&] { scanWaits = session_.activate(); });
    if (scanWaits)
        timer1_.start();
}

void TDaysDisp::timer1Timer()
{
    timer1_.stop();
    setControlsEnabled(false);
    handle([this] { session_.runScan(); });  // closes the window when a close waited for the scan
    setControlsEnabled(true);
    if (closeAfterLoop_)
        return;
    if (width() != session_.view().pictureWidth)
        handle([this] { session_.resize(width()); });
}

void TDaysDisp::setControlsEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{button7_, button2_, button3_, button4_, button5_, button6_,
                                                       button11_, button8_, edit1_, edit2_, richEdit1_, image1_})
        w->setEnabled(enabled);
}

void TDaysDisp::setMaintenanceWindows(const WindowFactories &windows)
{
    for (WindowSlot *slot : {&othersDel_, &othersTenso_})
        slot->make = windows.value(slot->className);
}

void TDaysDisp::openOtherWindow(const QString &windowClass)
{
    for (WindowSlot *slot : {&indexMaking_, &othersDel_, &othersTenso_}) {
        if (slot->className == windowClass)
            OpenWindow(*state_.host, *slot, this);
    }
}

void TDaysDisp::closeEvent(QCloseEvent *event)
{
    // A running scan or loop is only asked to stop; the window closes when it has ended.
    if (session_.busy()) {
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
    TDaysDispShoryou window(state_, this);
    window.exec();
    edit1_->setFocus();
}

bool TDaysDisp::commandBoxKey(int key)
{
    using Key = ChartSession::Key;
    Key k;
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
    const QString text = edit1_->text();
    handle([&] { used = session_.commandKey(k, text); });
    return used;
}

bool TDaysDisp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == edit1_)
            return commandBoxKey(key);
        if (watched == edit2_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QString line = edit2_->text();
            handle([&] { session_.dayEditorEnter(line); });
            return true;
        }
    }
    if (watched == richEdit1_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && at.x() < 70 && state_.chart.SavedListShown == 1) {
            // The line under the pointer; below the last line there is none.
            const QTextCursor cursor = richEdit1_->cursorForPosition(at);
            const QRectF box = richEdit1_->document()->documentLayout()->blockBoundingRect(cursor.block());
            const double y = at.y() + richEdit1_->verticalScrollBar()->value();
            const QString line = y <= box.bottom() ? cursor.block().text() : QString();
            handle([&] { session_.pickFromList(line); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tilm
