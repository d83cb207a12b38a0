#include "core/held_data_folder.h"

#include "core/pending_rewrites.h"

#include <QDir>
#include <QFileInfo>

namespace tilm {

HeldDataFolder::HeldDataFolder(const QString &dataFolder)
    : lock_(QFileInfo(QDir::cleanPath(dataFolder)).path())
{
    FinishPendingRewrites(dataFolder);
}

}  // namespace tilm
