#pragma once
// A disk whose file system has neither a rename that replaces nothing nor a
// link, as the new-name probe makes one of any disk (FAT and exFAT through FUSE
// answer the rename EINVAL and the link EPERM or EMLINK).
#include "platform/posix_files.h"

#include <functional>

namespace tilm {

// The probe of such a disk: the rename answers `rename`, the link `link`, and
// the third way's create `create` (0: it runs).
inline NewNameProbe NoLinks(int rename, int link, int create = 0)
{
    const auto answer = [](int error) { return std::function<int()>([error] { return error; }); };
    NewNameProbe probe;
    probe.renameNoReplace = answer(rename);
    probe.link = answer(link);
    if (create != 0)
        probe.createNew = answer(create);
    return probe;
}

}  // namespace tilm
