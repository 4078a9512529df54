#include "production_line/serial_number.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "image/clear_buffer.h"
#include "image/hex_text.h"
#include "operations/device_ranges.h"

namespace tarvo {

namespace {

std::vector<std::string_view> SplitOnColons(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(colon + 1);
    }
}

std::optional<std::uint64_t> Number(std::string_view text, int base) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    } else if (base == 16 && text.starts_with('$')) {
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool InRange(std::uint16_t address, std::uint16_t first, std::uint16_t last) {
    return address >= first && address <= last;
}

}  // namespace

std::optional<SerialNumberSpec> ParseSerialNumberSpec(const std::string& text, std::string& error) {
    const std::vector<std::string_view> parts = SplitOnColons(text);
    error = "--serial: expected ADDR:START[:STEP[:BYTES]], e.g. $FBF0:1000:1:2";
    if (parts.size() < 2 || parts.size() > 4) {
        return std::nullopt;
    }
    SerialNumberSpec serial;
    const auto address = Number(parts[0], 16);
    const auto start = Number(parts[1], 10);
    const auto step = parts.size() > 2 ? Number(parts[2], 10) : std::optional<std::uint64_t>(1);
    const auto bytes = parts.size() > 3 ? Number(parts[3], 10) : std::optional<std::uint64_t>(2);
    if (!address || !start || !step || !bytes) {
        return std::nullopt;
    }
    if (*address > 0xFFFF) {
        error = "--serial: the address is above $FFFF";
        return std::nullopt;
    }
    if (*step == 0) {
        error = "--serial: a STEP of 0 would give every board the same number";
        return std::nullopt;
    }
    if (*bytes < 1 || *bytes > 8) {
        error = "--serial: BYTES is 1 to 8";
        return std::nullopt;
    }
    serial.address = static_cast<std::uint16_t>(*address);
    serial.start = *start;
    serial.step = *step;
    serial.bytes = static_cast<int>(*bytes);
    if (serial.start > serial.largest()) {
        error = "--serial: START does not fit in " + std::to_string(serial.bytes) + " bytes";
        return std::nullopt;
    }
    error.clear();
    return serial;
}

std::string SerialNumberPlaceProblem(const SerialNumberSpec& serial, const CurrentDevice& device) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a chain of
    // operator+ that starts with a literal (-Wrestrict).
    auto problem = [&serial](const std::string& what) {
        std::string text = "--serial: the number at $";
        text += HexWordToStr4(serial.address);
        text += "..$";
        text += HexWordToStr4(serial.lastAddress());
        text += ' ';
        text += what;
        return text;
    };
    if (serial.address + serial.bytes - 1 > 0xFFFF) {
        return problem("runs past $FFFF");
    }
    if (serial.address <= kSecurityBytesLast && serial.lastAddress() >= kSecurityBytesAddress) {
        return problem("would cover the security bytes $FFF6..$FFFD");
    }
    const auto inside = [&](std::uint16_t first, std::uint16_t last) {
        return InRange(serial.address, first, last) && InRange(serial.lastAddress(), first, last);
    };
    if (!inside(device.FlashStart, device.FlashEnd) &&
        !inside(device.VectorStart, device.VectorEnd)) {
        std::string where = "is outside the ";
        where += device.DeviceName;
        where += "'s flash (";
        where += RangesText(device);
        where += ')';
        return problem(where);
    }
    return {};
}

std::vector<std::uint8_t> SerialNumberBytes(const SerialNumberSpec& serial, std::uint64_t number) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(serial.bytes));
    for (int i = serial.bytes - 1; i >= 0; --i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number & 0xFF);
        number >>= 8;
    }
    return bytes;
}

void WriteSerialNumber(ImageBuffer& image, const SerialNumberSpec& serial, std::uint64_t number) {
    const std::vector<std::uint8_t> bytes = SerialNumberBytes(serial, number);
    for (int i = 0; i < serial.bytes; ++i) {
        image[static_cast<std::uint16_t>(serial.address + i)] = bytes[static_cast<std::size_t>(i)];
    }
}

namespace {

// Walks the records; `visit` may change each one's data before it is passed on. Returns which
// of the number's bytes were given.
template <typename Visit>
std::vector<bool> WalkRecords(KeptRecords& records, const SerialNumberSpec& serial, Visit visit) {
    std::vector<bool> given(static_cast<std::size_t>(serial.bytes), false);
    if (!records.start()) {
        return given;
    }
    while (std::optional<ImageRecord> record = records.nextRecord()) {
        if (record->kind != RecordKind::Data) {
            continue;
        }
        for (std::size_t i = 0; i < record->data.size(); ++i) {
            const auto at = static_cast<std::uint16_t>(record->address + i);
            if (serial.bytes > 0 && InRange(at, serial.address, serial.lastAddress())) {
                given[at - serial.address] = true;
            }
        }
        visit(*record);
    }
    records.stop();
    return given;
}

}  // namespace

int SerialBytesInRecords(KeptRecords& records, const SerialNumberSpec& serial) {
    const std::vector<bool> given = WalkRecords(records, serial, [](const ImageRecord&) {});
    return static_cast<int>(std::count(given.begin(), given.end(), true));
}

std::shared_ptr<KeptRecords> TargetRecords(KeptRecords& records, const SerialNumberSpec* serial,
                                           std::uint64_t number, std::string& error) {
    auto copy = std::make_shared<KeptRecords>();
    const SerialNumberSpec none{0, 0, 1, 0};
    const SerialNumberSpec& place = serial != nullptr ? *serial : none;
    const std::vector<std::uint8_t> bytes = SerialNumberBytes(place, number);
    bool kept = true;
    const std::vector<bool> given = WalkRecords(records, place, [&](ImageRecord record) {
        for (std::size_t i = 0; serial != nullptr && i < record.data.size(); ++i) {
            const auto at = static_cast<std::uint16_t>(record.address + i);
            if (InRange(at, place.address, place.lastAddress())) {
                record.data[i] = bytes[at - place.address];
            }
        }
        kept = kept && copy->keep(record, error);
    });
    // The bytes the file leaves out go as one more record each run of them.
    for (int first = 0; kept && first < place.bytes;) {
        if (given[static_cast<std::size_t>(first)]) {
            ++first;
            continue;
        }
        int end = first;
        while (end < place.bytes && !given[static_cast<std::size_t>(end)]) {
            ++end;
        }
        ImageRecord record;
        record.kind = RecordKind::Data;
        record.type = 1;
        record.address = static_cast<std::uint16_t>(place.address + first);
        record.data.assign(bytes.begin() + first, bytes.begin() + end);
        record.count = static_cast<std::uint8_t>(record.data.size() + 3);
        kept = copy->keep(record, error);
        first = end;
    }
    return kept ? copy : nullptr;
}

}  // namespace tarvo
