#pragma once
// A read-only memo over a LineStore: it lays out and paints only the lines in
// view, so a memo of millions of lines (a whole-market verification) costs no
// more to show, scroll or fill than a short one, and a run can append to it line
// block by line block without holding up its window.
//
// What a person does with a memo works as in a plain one: both scroll bars,
// the wheel and the keys scroll it; the mouse (a double click: a word) and the
// shifted keys select, and what they select is offered for a middle click
// (bounded as a copy is); Ctrl+C copies, Ctrl+A selects everything; the standard
// pop-up menu offers both unless the window brings its own. While the last line
// is in view, appended lines keep the end in view. Positions are characters of
// the text (the lines joined by "\n"), counted from 0.
//
// Lines shown from a file, saved or written by a run, that another program has
// since cut or rewritten cannot be read (LineStore): the memo shows the message
// that says so in their place, a copy of them copies nothing and shows that
// message through the memo's host, and a selection offered for a middle click
// gives none.
#include "platform/line_store.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <memory>

class QMimeData;

namespace tilm {

class Host;
struct LaidLine;

class LineMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LineMemo(QWidget *parent = nullptr);
    ~LineMemo() override;

    // The lines shown; a run appends to it directly.
    const std::shared_ptr<LineStore> &store() const { return store_; }

    // As in a plain memo.
    void clear();
    void setPlainText(const QString &text);
    void setLines(const QStringList &lines);
    void appendPlainText(const QString &text);
    // These three throw PlatformError where a saved file has changed (LineStore).
    QString toPlainText() const;  // the whole text: for short memos
    QStringList lines() const;    // the same, line by line
    QString selectedText() const;

    bool hasSelection() const { return anchor_ != cursor_; }
    qint64 selectionStart() const { return std::min(anchor_, cursor_); }
    qint64 selectionEnd() const { return std::max(anchor_, cursor_); }
    // Selects `length` characters from `start` and scrolls them into view.
    void setSelection(qint64 start, qint64 length);
    void selectAll();
    // The selection to the clipboard: up to what a memo takes (kMemoPasteMost)
    // as its text, its lines of a file read a run at a time; a longer one as a
    // promise of its text (PromisedText), read from the lines only when another
    // program or a field pastes it, so a copy of millions of lines takes no time
    // and holds no text. A file changed under the lines read now is said through
    // the host, and the clipboard stays as it was; one changed before a promise
    // is pasted gives the message that says so as its text.
    void copy() const;
    // Where a copy's error is said: the program's host (without one, a message
    // box over the memo).
    void setHost(Host *host) { host_ = host; }
    // How the person shows again the saved file the memo is about to show
    // ("「検証」の「検証結果(％買)」で表示し直してください"): the message in place of its
    // lines once another program has changed it names that way out
    // (LineStore::setShownAgain).
    void setShownAgain(const QString &how) { store_->setShownAgain(how); }
    // The first line in view.
    qsizetype firstVisibleLine() const;
    // Whether appended lines keep the end in view while the last line is (the
    // default); a memo that is filled with a file shows it from its top instead.
    void setFollowsEnd(bool follows) { followsEnd_ = follows; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // The selection as the clipboard takes it (copy()); throws PlatformError
    // where its lines lie in a saved file that has changed.
    std::unique_ptr<QMimeData> selectionData() const;
    // The selection a middle click pastes, taken as a copy takes it: offered
    // where the system has one, after a selection by the mouse or the keys
    // (the shifted keys, Ctrl+A), as a plain memo offers it.
    void offerSelection() const;
    // `text` laid out as the memo shows a line; the last one of kLongLine
    // characters or more (line_in_view.h) is kept, with its shaped text, and
    // given again while the text and font are, not laid out at every paint,
    // move of the caret and scroll.
    std::shared_ptr<const LaidLine> laidOut(const QString &text) const;
    // What the memo shows of line i: the line, or where it cannot be read, why.
    QString shownLine(qsizetype i) const;
    // The same of lines `first` up to `last`, read as one run: the lines of a
    // file with one read and one check of the parts they lie in, not one each
    // (a scroll step would read and check the same part for every line in view).
    QStringList shownLines(qsizetype first, qsizetype last) const;
    // The line after the last one in view, partly shown ones included.
    qsizetype endOfView() const;
    void linesChanged();
    void fontChanged();
    void updateScrollBars();
    void measureVisibleLines();
    int visibleLines() const;
    // The position under a point of the viewport.
    qint64 positionAt(const QPoint &point) const;
    // Moves the cursor (and, unless `keepAnchor`, the anchor) and keeps it in view.
    void moveCursor(qint64 position, bool keepAnchor);
    void ensureVisible(qint64 position);
    bool cursorMoveKey(QKeyEvent *event);

    std::shared_ptr<LineStore> store_;
    Host *host_ = nullptr;
    qint64 anchor_ = 0, cursor_ = 0;
    int lineHeight_ = 1, ascent_ = 0;
    int contentWidth_ = 0;   // the widest line measured so far, in pixels
    bool followsEnd_ = true;
    bool selecting_ = false;
    QPoint dragAt_;
    QBasicTimer dragScroll_;
    mutable std::shared_ptr<const LaidLine> longLine_;
};

}  // namespace tilm
