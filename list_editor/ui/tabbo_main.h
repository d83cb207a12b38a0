#pragma once
// The list editor's one window TFormTabbo: a memo with the file commands,
// editing, find, font, print, reading aloud, and the list commands of the
// memo's pop-up menu. Questions and messages go through the Host, the file,
// font and print dialogs through EditorDialogs.
#include "list_editor/editor.h"
#include "platform/ui/long_run.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace tilm {

class EditorDialogs;
class FindDialog;
class OpenProgress;
class Host;

class TFormTabbo : public QMainWindow {
    Q_OBJECT
public:
    TFormTabbo(Host &host, EditorDialogs &dialogs, QWidget *parent = nullptr);

    const TabboState &state() const { return state_; }
    QPlainTextEdit *memo() const { return Memo1; }
    // The memo's lines as a save writes them.
    QStringList memoLines() const;

    // Menu handlers; each menu item triggers one.
    void Open1Click();
    void Save1Click();
    void Save2Click();
    void NewFile1Click();
    void N7Click();
    void EnglishReadOn1Click();
    void Read1Click();
    void Font1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void SetEditStates();
    void Memo1Change();
    void FindDialog1Find(const QString &what);
    int SAVEWIND();
    bool WriteTo(const QString &path);
    // Puts an opened file's text into the memo, in pieces for a large one; false
    // when the open was cancelled (the memo then holds its earlier text).
    bool FillMemo(const QString &text, OpenProgress &progress);
    bool SaveUnder(const QString &path);
    void RunListCommand(const std::function<QStringList(const QStringList &)> &command);
    void ShowError(const QString &text);

    Host &host_;
    EditorDialogs &dialogs_;
    LongRun run_;
    TabboState state_;
    QPlainTextEdit *Memo1;
    QMenu *PopupMenu1;
    FindDialog *FindDialog1 = nullptr;
    QList<QAction *> cutCopyDelete_;
    QList<QAction *> pasteItems_;
    QAction *Cancel1 = nullptr;
};

}  // namespace tilm
