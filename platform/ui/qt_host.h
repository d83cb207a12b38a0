#pragma once
// The host the programs install: message boxes, pending events, speech.
#include "platform/host.h"

#include <QString>

class QWidget;

namespace tilm {

class QtHost : public Host {
public:
    // Message boxes are shown over `parent` when given, else over the active window.
    explicit QtHost(QWidget *parent = nullptr) : parent_(parent) {}
    void message(const QString &text) override;
    bool askYesNo(const QString &text) override;
    bool askYesNoTitled(const QString &text, const QString &caption, bool yesIsDefault) override;
    void processEvents() override;
    void speak(const QString &text) override;

private:
    QWidget *parent_;
};

// The text as a message box shows it: a run of letters no line may break in
// (a folder name of a hundred letters and more) gets a zero-width space every
// few tens of letters, so it wraps inside the box instead of running past its
// edge. The boxes of QtHost show their texts so.
QString WrappableText(const QString &text);

// Maps the fonts the windows name ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...) to the
// Japanese fonts installed here. Call once after the application is created.
void InstallFontSubstitutions();

}  // namespace tilm
