#pragma once
// Times on the line as a connection check shows them: in bit times at 9600 baud and in
// microseconds.

#include <chrono>
#include <string>

namespace tarvo {

// "12.0 bit times (1250 us)"
std::string BitTimesText(std::chrono::nanoseconds span);

}  // namespace tarvo
