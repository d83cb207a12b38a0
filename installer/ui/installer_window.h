#pragma once
// The installer's one window: the proposed data root, Install and Close.
#include "installer/installer.h"

#include <QWidget>

class QLineEdit;

namespace tilm {

class Host;

namespace installer {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const InstallerEdition &edition, const QString &installerFolder, const QString &desktopFolder,
           Host &host, QWidget *parent = nullptr);

private:
    void Button1Click();

    const InstallerEdition &edition_;
    QString InstallerFolder;
    QString desktopFolder_;
    Host &host_;
    QLineEdit *LabeledEdit1;
};

}  // namespace installer
}  // namespace tilm
