#include "production_line/board_record.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli/json_line.h"
#include "platform/terminal.h"

namespace tarvo {

namespace {

std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

}  // namespace

std::uint32_t DeviceRangesCrc32(const ImageBuffer& image, const CurrentDevice& device) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto add = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t at = first; at <= last; ++at) {
            if (at >= 0xFFF6 && at <= 0xFFFD) {
                continue;
            }
            crc = table[(crc ^ image[static_cast<std::uint16_t>(at)]) & 0xFF] ^ (crc >> 8);
        }
    };
    add(device.FlashStart, device.FlashEnd);
    add(device.VectorStart, device.VectorEnd);
    return crc ^ 0xFFFFFFFFu;
}

std::string UtcTimeNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm utc = UtcCalendar(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

std::string BoardRecordJson(const BoardRecord& record) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a chain of
    // operator+ that starts with a literal (-Wrestrict).
    std::string json = "{";
    auto field = [&json](const char* name, const std::string& value) {
        if (json.size() > 1) {
            json += ',';
        }
        json += '"';
        json += name;
        json += "\":";
        json += value;
    };
    field("time", JsonString(record.timeUtc));
    field("event", record.event == BoardEvent::Started ? "\"started\"" : "\"finished\"");
    field("port", JsonString(record.port));
    field("adapter_serial",
          record.adapterSerial.empty() ? std::string("null") : JsonString(record.adapterSerial));
    field("device", JsonString(record.device));
    std::string commands = "[";
    for (std::size_t i = 0; i < record.commands.size(); ++i) {
        if (i > 0) {
            commands += ',';
        }
        commands += JsonString(record.commands[i]);
    }
    commands += ']';
    field("commands", commands);
    if (record.event == BoardEvent::Started) {
        field("serial_number",
              record.serialNumber ? std::to_string(*record.serialNumber) : std::string("null"));
        json += '}';
        return json;
    }
    field("result", JsonString(record.result));
    field("exit_code", std::to_string(record.exitCode));
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", record.seconds);
    field("seconds", seconds);
    char crc[16];
    std::snprintf(crc, sizeof crc, "\"%08X\"", record.imageCrc);
    field("crc32", crc);
    field("serial_number",
          record.serialNumber ? std::to_string(*record.serialNumber) : std::string("null"));
    json += '}';
    return json;
}

}  // namespace tarvo
