#pragma once
// The rewrites finished in a data folder, by the token of their staging folder,
// kept in a small hidden file of the program's in the folder itself (so it goes
// wherever the folder goes: a copy, a restore, another disk). A journal binds a
// rewrite to the contents it replaces, but contents can come back: a receive
// finished, its last date taken off again (日番号の変更) leaves `Days.dat` as it
// was before, and a backup restored with "skip existing files" brings the
// receive's staging folder back. A journaled rewrite whose token is recorded here
// is never applied again.
#include <QString>
#include <QStringList>

namespace tilm::staging {

// The tokens recorded in `folder`, oldest first. A record of another form (not
// the program's, cut short, damaged) gives the tokens that can still be read,
// none when it is not known as the program's; it never stops a caller.
QStringList FinishedTokens(const QString &folder);

// Records `token` as finished in `folder`, durably (the record written through a
// writer's temporary and the folder synced): the journal of its staging folder
// may be removed only afterwards. Empty when done, else why not, in Japanese. A
// file of the record's name that is not the program's is left as it is, and
// named with what to do about it.
QString RecordFinished(const QString &folder, const QString &token);

}  // namespace tilm::staging
