#pragma once
// The record of one board: what a production line must be able to say afterwards about what
// went into which board. One JSON object a line, appended to the --log file and pushed to the
// disk at once: a "started" record before the board is powered, with the serial number it
// takes, and a "finished" one with its result when it ends, so a crash loses nothing already
// done and a number taken by a round that never ended shows as started and not finished. It
// never holds the security code: the image's CRC leaves the security bytes out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/device_table.h"
#include "image/image_buffer.h"

namespace tarvo {

enum class BoardEvent { Started, Finished };

struct BoardRecord {
    BoardEvent event = BoardEvent::Finished;
    std::string timeUtc;                // ISO 8601, when the board's run started
    std::string port;                   // the device path
    std::string adapterSerial;          // the USB adapter's serial number; empty when unknown
    std::string device;                 // "68HC908JK3"
    std::vector<std::string> commands;  // "program app.s19", in order
    // A finished board's result; a started record has none of these four.
    std::string result;  // the last status or error text
    int exitCode = 0;
    double seconds = 0;
    std::uint32_t imageCrc = 0;  // see DeviceRangesCrc32
    std::optional<std::uint64_t> serialNumber;
};

// CRC-32 (the IEEE polynomial of zip and PNG) of the device's flash range then its vector
// range in the image, leaving out $FFF6..$FFFD: with the other bytes known, a CRC over the
// security code would give away 32 of its 64 bits.
std::uint32_t DeviceRangesCrc32(const ImageBuffer& image, const CurrentDevice& device);

// "2024-05-01T09:30:12.345Z"
std::string UtcTimeNow();

// The record as one line of JSON, without the newline. Every string is valid UTF-8: a byte of
// a file name or port that is not UTF-8 is written as the four characters \xNN.
std::string BoardRecordJson(const BoardRecord& record);

}  // namespace tarvo
