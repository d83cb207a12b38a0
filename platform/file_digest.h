#pragma once
// What a file holds, told apart from any other content by its size and a 128-bit
// digest of its bytes (xxHash's XXH3). Unlike a file's times or numbers it stays
// the same through a copy, a restore, a remount and a file system that rounds
// times (FAT keeps them to two seconds), so it tells whether a place still holds
// the very file a command saw there.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tilm {

struct FileContent {
    qint64 size = 0;
    QByteArray digest;  // 16 bytes

    bool operator==(const FileContent &) const = default;
    // "<size>:<digest in 32 hex digits>", one word of a line.
    QByteArray text() const;
    // The content a text() wrote; nullopt for any other text.
    static std::optional<FileContent> parse(const QByteArray &text);
};

// What the file at `path` holds; nullopt, with errno telling why, when it cannot
// be read whole. A link is followed: the caller looks at the entry first.
std::optional<FileContent> ContentOf(const QString &path);

}  // namespace tilm
