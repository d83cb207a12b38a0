#include "platform/ui/application.h"

#include "platform/ui/field_pastes.h"
#include "platform/ui/qt_host.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tilm {

namespace {

const char kPlatformVariable[] = "QT_QPA_PLATFORM";
bool platformSetForTheStart = false;

}  // namespace

QByteArray PlatformToPrefer(const QProcessEnvironment &environment)
{
    // Qt, too, takes an empty QT_QPA_PLATFORM for none.
    if (!environment.value(QLatin1String(kPlatformVariable)).isEmpty() ||
        environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

void PreferTheXDisplay()
{
    const QByteArray platform = PlatformToPrefer(QProcessEnvironment::systemEnvironment());
    if (platform.isEmpty())
        return;
    qputenv(kPlatformVariable, platform);
    platformSetForTheStart = true;
}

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
    if (platformSetForTheStart) {
        qunsetenv(kPlatformVariable);
        platformSetForTheStart = false;
    }
    QCoreApplication::setApplicationName(name);
    InstallFontSubstitutions();
    InstallJapaneseQtTexts();
    InstallCheckedPastes();
}

}  // namespace tilm
