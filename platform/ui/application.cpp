#include "platform/ui/application.h"

#include "platform/ui/field_pastes.h"
#include "platform/ui/qt_host.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tilm {

bool InstallJapaneseQtTexts()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void StartApplication(const QString &name)
{
    QCoreApplication::setApplicationName(name);
    InstallFontSubstitutions();
    InstallJapaneseQtTexts();
    InstallCheckedPastes();
}

}  // namespace tilm
