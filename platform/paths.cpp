#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace tilm {

QString DriveRoot()
{
    const QByteArray env = qgetenv("TILM_DRIVE");
    QString root = env.isEmpty() ? QDir::homePath() : QString::fromLocal8Bit(env);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString EditionFolder(const QString &editionName)
{
    return ResolvePath(DriveRoot(), editionName);
}

QString ExchangeFolder()
{
    return ResolvePath(DriveRoot(), names::Korsel);
}

static QString FindEntry(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString ResolvePath(const QString &base, const QString &relative)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]+"));
    QString path = base;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QStringList parts = relative.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString found = FindEntry(path, part);
        path = path == QLatin1String("/") ? path + found : path + QLatin1Char('/') + found;
    }
    return path;
}

bool FileNameFits(const QString &folder, const QString &name)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    long limit = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = 255;  // the common limit when the file system does not say
    return QFile::encodeName(name).size() <= limit;
}

}  // namespace tilm
