#pragma once
// The port of a job given no --port: the only USB serial adapter there is, or with none the
// only serial port. A guess among several could power and program a board on the wrong
// bench, so several (or none) are an error that lists them as --list-ports does.

#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo {

struct AutomaticPort {
    std::string path;   // the device to open, when `error` is empty
    std::string why;    // "the only USB serial adapter", for --verbose
    std::string error;  // why none was taken, with the list of ports
};

AutomaticPort ChooseAutomaticPort(const std::vector<SerialPortDescription>& ports);

}  // namespace tarvo
