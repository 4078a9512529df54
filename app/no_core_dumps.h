#pragma once
// Keeps the security code out of core dumps. The window and the command line may hold a code
// at any moment (typed, given, read from a chip or from a file's vectors), and it is copied
// into strings, Qt's widgets and stdio's buffers; marking those pages one by one would miss
// copies, so the whole process is made undumpable.

namespace tarvo {

// From now on the kernel writes no core dump of this process (and other processes of the same
// user may not attach to it). Returns whether the kernel took it; a program started through
// execve() from here is dumpable again.
bool KeepOutOfCoreDumps();

}  // namespace tarvo
