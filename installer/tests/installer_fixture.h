#pragma once
// A temporary drive root, an installer folder holding what an edition ships,
// and a desktop folder, for the installer's tests.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tilm::installer {

class InstallPlace {
public:
    InstallPlace()
    {
        for (const char *folder : {"drive", "setup", "Desktop"})
            QDir(dir_.path()).mkdir(QString::fromLatin1(folder));
    }
    QString drive() const { return dir_.filePath(QStringLiteral("drive")); }
    QString setup() const { return dir_.filePath(QStringLiteral("setup")); }
    QString desktop() const { return dir_.filePath(QStringLiteral("Desktop")); }
    QString path(const QString &relative) const { return dir_.filePath(relative); }

    // Each shipped file holds its name and a tag, so a test sees which copy is where.
    void ship(const QStringList &names, const QByteArray &tag) const
    {
        for (const QString &name : names) {
            QFile f(setup() + QLatin1Char('/') + name);
            f.open(QIODevice::WriteOnly);
            f.write(name.toUtf8() + ' ' + tag);
        }
    }
    QByteArray bytes(const QString &relative) const
    {
        QFile f(dir_.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    QStringList entries(const QString &relative) const
    {
        return QDir(dir_.filePath(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                      QDir::Name);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace tilm::installer
