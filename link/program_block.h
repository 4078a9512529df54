#pragma once
// One block to the running program routine: the count N, the first and the last address and
// the N data bytes, each coming back once, then the routine's $06 for a programmed block.

#include <cstdint>
#include <span>

#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

struct ProgramReply {
    Exchange exchange = Exchange::Ok;
    bool programmed = false;  // the routine answered $06
};

// `data` holds 1..32 bytes: the routine's data array ends where its code begins. Each data byte
// sent steps the gauge.
ProgramReply SendProgramBlock(TargetLink& link, std::uint16_t start,
                              std::span<const std::uint8_t> data);

}  // namespace tarvo
