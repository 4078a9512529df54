#pragma once
// Serial numbers for the boards of a production line: where in the image a number goes, how
// it is written there (big-endian), and how it goes into a file's records, so that Program
// programs it and Verify compares it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/device_table.h"
#include "image/image_buffer.h"
#include "image/s19_record_source.h"

namespace tarvo {

struct SerialNumberSpec {
    std::uint16_t address = 0;
    std::uint64_t start = 0;
    std::uint64_t step = 1;
    int bytes = 2;  // 1..8

    std::uint64_t largest() const {
        return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
    }
    std::uint16_t lastAddress() const { return static_cast<std::uint16_t>(address + bytes - 1); }
};

// ADDR:START[:STEP[:BYTES]]: ADDR in hex ($EC00, 0xEC00 or EC00), START and STEP decimal or
// 0x hex, BYTES 1 to 8. Nothing on a mistake, with the reason in `error`.
std::optional<SerialNumberSpec> ParseSerialNumberSpec(const std::string& text, std::string& error);

// Every byte of the number must lie in the device's flash or vector range, and none on the
// security bytes $FFF6..$FFFD: a number there would become the chip's security code. Empty
// when the place is good, else why not.
std::string SerialNumberPlaceProblem(const SerialNumberSpec& serial, const CurrentDevice& device);

// The number's bytes, most significant first.
std::vector<std::uint8_t> SerialNumberBytes(const SerialNumberSpec& serial, std::uint64_t number);

void WriteSerialNumber(ImageBuffer& image, const SerialNumberSpec& serial, std::uint64_t number);

// How many of the number's bytes `records` already gives (the file check names them).
int SerialBytesInRecords(KeptRecords& records, const SerialNumberSpec& serial);

// A copy of `records` for one target, since a walk of them is not to be shared between
// threads. With a number, its bytes replace the file's at its addresses, and the bytes the
// file does not give follow as one more record. Nothing (with `error`) when the copy cannot be
// kept.
std::shared_ptr<KeptRecords> TargetRecords(KeptRecords& records, const SerialNumberSpec* serial,
                                           std::uint64_t number, std::string& error);

}  // namespace tarvo
