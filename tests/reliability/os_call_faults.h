#pragma once
// Failures of the operating system's file calls, on demand: a disk that fills up, a folder that
// refuses a new file, a read or a flush that fails. The test executable defines open, read,
// write, fsync and rename itself, so the code under test reaches these definitions instead of
// the C library's; unarmed, each passes straight to the system call.

#include <string>

namespace tarvo::reliability {

enum class OsCall { Open, Read, Write, Fsync, Rename };

// While it lives, `call` fails with `error` for files whose path begins with `pathPrefix`
// (for Open and Rename the path given, for the others the path of the descriptor). A failing
// Write first lets `bytesAllowed` bytes through, as a disk that fills up half-way does.
class OsCallFault {
public:
    OsCallFault(OsCall call, int error, std::string pathPrefix, long bytesAllowed = 0);
    ~OsCallFault();
    OsCallFault(const OsCallFault&) = delete;
    OsCallFault& operator=(const OsCallFault&) = delete;

    // How many calls it made fail.
    int failures() const;
};

}  // namespace tarvo::reliability
