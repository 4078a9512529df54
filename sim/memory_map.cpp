#include "sim/memory_map.h"

namespace sim {

MemoryMap MemoryMap::of(DeviceKind kind) {
    // The JK1 has the upper 1536 bytes of the JK3's 4096; below them nothing is implemented.
    return MemoryMap(kind == DeviceKind::JK1 ? 0xF600 : 0xEC00);
}

}  // namespace sim
