#include "link/fast_page_read.h"

#include <string>
#include <utility>

#include "image/hex_text.h"
#include "link/byte_link.h"
#include "link/echo_exchange.h"
#include "link/fast_line.h"

namespace tarvo {
namespace {

// The reader answers within a few bit times of the request's stop bit; a USB adapter's
// latency timer may hold the answer 16 ms more.
constexpr int kFirstByteWithinMs = kFastAnswerWithinMs;
// The page's frames follow each other back to back (0.3 ms apart at 57,600, 1.3 ms at 19,200):
// a byte not in within this long is missing. Short, so that a page cut off is asked for again
// well within the reader's silence (SILENCE_MS, 213 ms, from its last frame): 40 ms for the
// missing byte, then 40 ms of quiet line at most.
constexpr int kNextByteWithinMs = 40;
constexpr int kQuietLineMs = 40;
// The most bytes one answer holds, with a frame the line split in two.
constexpr int kMostStrayPageBytes = static_cast<int>(kFastPageBytes) + 4;

std::string Hex(std::uint8_t value) {
    return "$" + HexByteToStr2(value);
}

// Whatever the reader still sends after a page that went wrong, read and dropped until the
// line is quiet.
void DropRestOfAnswer(TargetLink& link) {
    std::uint8_t value = 0;
    for (int stray = 0; stray < kMostStrayPageBytes && !link.state.UserAborted; ++stray) {
        if (!ReadByte(link, value, kQuietLineMs)) {
            break;
        }
    }
}

}  // namespace

FastPageReply ReadFastPage(TargetLink& link, std::uint8_t page) {
    FastPageReply reply;
    const auto failed = [&](std::string why, bool missing) {
        reply.why = std::move(why);
        reply.missing = missing;
        if (!link.state.UserAborted) {
            DropRestOfAnswer(link);
        }
        return reply;
    };
    reply.echo = SendWithEcho(link, page, Echoes::Routine);
    if (reply.echo == Exchange::NoByte) {
        reply.why = "the request did not come back";
        return reply;
    }
    if (reply.echo != Exchange::Ok) {
        return failed("the request came back changed", false);
    }
    std::uint8_t value = 0;
    if (!ReadByte(link, value, kFirstByteWithinMs)) {
        return failed("no answer", true);
    }
    // A P the reader misread comes back as another ~P, and its page is another page.
    const auto complement = static_cast<std::uint8_t>(~page);
    const bool samePage = value == complement;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kFastPageBytes; ++i) {
        if (!ReadByte(link, reply.bytes[i], kNextByteWithinMs)) {
            return failed("the answer stopped after " + std::to_string(i) + " of the page's bytes",
                          true);
        }
        sum = static_cast<std::uint8_t>(sum + reply.bytes[i]);
    }
    std::uint8_t checksum = 0;
    if (!ReadByte(link, checksum, kNextByteWithinMs)) {
        return failed("no sum", true);
    }
    if (!samePage) {
        return failed("answer " + Hex(value) + " for " + Hex(complement), false);
    }
    if (checksum != sum) {
        return failed("sum " + Hex(checksum) + " for " + Hex(sum), false);
    }
    return reply;
}

}  // namespace tarvo
