#include "platform/process_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tilm {

void GiveFreedMemoryBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace tilm
