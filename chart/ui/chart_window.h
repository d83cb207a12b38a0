#pragma once
// The chart window TDaysDisp ("Disp"): one registered stock at a time as a chart
// with indicator panes, or as a numeric table with the day editor; buttons and
// keys move through stocks, days and bar kinds; the mouse draws trend lines and
// reads a bar's prices. The work is ChartSession's; this class shows its view.
#include "chart/chart_session.h"
#include "platform/ui/long_run.h"
#include "platform/ui/text_memo.h"
#include "platform/ui/window_slots.h"

#include <QDialog>
#include <QTextEdit>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <functional>

class QLineEdit;
class QMenu;
class QProgressBar;
class QTextEdit;

namespace tilm {

struct ProgramState;

// A button that acts when pressed with any mouse button, and says which.
class MouseDownButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
signals:
    void mouseDown(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// Image1: the chart picture, with the trend line being drawn and the bar
// readout over it.
class ChartImage : public QWidget {
    Q_OBJECT
public:
    explicit ChartImage(QWidget *parent);
    void setPicture(const ChartPicture &picture, int width);
    void setOverlay(const ChartView &view);
    const QImage &image() const { return image_; }

signals:
    void pressed(int x, int y);
    void moved(int x, int y);
    void released(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage image_;
    QString readout_;
    bool dragging_ = false;
    QLine drag_;
};

// The text area: a rich-text box whose first lines can be kept clear of the
// 諸量 button that stands over its top-left corner. The clearance is the text's
// white, not a see-through strip that would show the chart behind it. It takes
// pastes and drops as every memo does.
class ChartTextArea : public CheckedMemo<QTextEdit> {
    Q_OBJECT
public:
    explicit ChartTextArea(QWidget *parent = nullptr) : CheckedMemo<QTextEdit>(parent)
    {
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }
    void setTopClearance(int pixels) { setViewportMargins(0, pixels, 0, 0); }
};

class TDaysDisp : public QDialog {
    Q_OBJECT
public:
    explicit TDaysDisp(ProgramState &state, QWidget *parent = nullptr);

    ChartSession &session() { return session_; }
    // The delete and transfer windows of the command box belong to a folder above
    // this one; the program hands their factories over here.
    void setMaintenanceWindows(const WindowFactories &windows);
    // What the picture shows now (the tests look at it).
    const ChartImage *chartImage() const { return Image1; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Runs a handler as the window's run (run_): a platform error ends it with its
    // message, a close meanwhile stops a scan or loop and waits for its end. Then
    // shows the view.
    void handle(const std::function<void()> &work);
    void showView();
    void showText();
    void onActivate();
    void timer1Timer();
    void openNamedQuantities();
    bool commandBoxKey(int key);
    void openOtherWindow(const QString &windowClass);
    // While the scan runs only the end button acts.
    void setControlsEnabled(bool enabled);

    ProgramState &state_;
    ChartSession session_;
    QTimer Timer1;
    LongRun run_;
    // The windows the command box opens.
    WindowSlot indexMaking_{QStringLiteral("TDaysIndexMaking"), QStringLiteral("IndexMaking")};
    WindowSlot othersDel_{QStringLiteral("TDaysOthersDel"), QStringLiteral("削除")};
    WindowSlot othersTenso_{QStringLiteral("TDaysOthersTenso"), QStringLiteral("*転送")};
    QList<ListLine> shownLines_;

    ChartImage *Image1 = nullptr;
    QPushButton *Button1 = nullptr;
    MouseDownButton *Button7 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    MouseDownButton *Button11 = nullptr;
    QPushButton *Button8 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    ChartTextArea *RichEdit1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};

}  // namespace tilm
