#include "app/no_core_dumps.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tarvo {

bool KeepOutOfCoreDumps() {
#ifdef __linux__
    // Not MADV_DONTDUMP: the code lives in more places than the pages that could be marked.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
#else
    return false;
#endif
}

}  // namespace tarvo
