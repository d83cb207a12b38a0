/*
 * Builds the installer's fixed-size window, with the proposed root in an editable field, and runs
 * one installation into whatever root the field holds when Install is pressed; Close only closes
 * the window.
 */
#include "installer/ui/installer_window.h"

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/run_reporting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tilm::installer {

// The edition is kept by reference, so the caller must keep it alive as long as the window exists;
// the folders and host are stored here and passed unchanged to each installation.
TForm1::TForm1(const InstallerEdition &edition, const QString &installerFolder, const QString &desktopFolder,
               Host &host, QWidget *parent)
    : QWidget(parent), edition_(edition), InstallerFolder(installerFolder), desktopFolder_(desktopFolder),
      host_(host)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(edition_.caption);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    setFixedSize(210, 129);

    auto *editLabel = new QLabel(QStringLiteral("インストール先を入力してください"), this);
    editLabel->setObjectName(QStringLiteral("LabeledEdit1Label"));
    editLabel->setGeometry(8, 6, 194, 16);
    // The field starts with the root ProposedRoot gives for the edition; Button1Click reads its
    // text only at the moment of the click, so whatever the user typed by then is used.
    LabeledEdit1 = new QLineEdit(ProposedRoot(edition_), this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setGeometry(8, 24, 194, 22);
    editLabel->setBuddy(LabeledEdit1);
    auto *question = new QLabel(QStringLiteral("TilmIIをインストールしますか？"), this);
    question->setObjectName(QStringLiteral("Label1"));
    question->setGeometry(8, 56, 194, 18);
    auto *install = new QPushButton(QStringLiteral("Install"), this);
    install->setObjectName(QStringLiteral("Button1"));
    install->setGeometry(16, 88, 80, 28);
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("Button2"));
    closeButton->setGeometry(114, 88, 80, 28);

    connect(install, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// One installation per start: the window closes once every step is done; a
// refused root, a folder that cannot be made or a launcher that cannot be
// written leaves it open.
void TForm1::Button1Click()
{
    bool installed = false;
    // The flag is set only when InstallLayout returns, so a throw inside the lambda leaves it
    // false and the window stays open.
    RunReporting(host_, [&] {
        installed = InstallLayout(edition_, InstallerFolder, LabeledEdit1->text(), desktopFolder_, host_).installed;
    });
    if (installed)
        close();
}

}  // namespace tilm::installer
