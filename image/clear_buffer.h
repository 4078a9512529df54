#pragma once
// Clearing the image buffer, and taking the security code from it under "Load From Buffer".

#include "image/message_sink.h"
#include "image/program_state.h"

namespace tarvo {

// The eight security bytes of the chip sit at $FFF6..$FFFD of the image.
inline constexpr std::uint16_t kSecurityBytesAddress = 0xFFF6;
inline constexpr std::uint16_t kSecurityBytesLast = kSecurityBytesAddress + 7;

// The image's bytes $FFF6..$FFFD.
SecurityBytes SecurityCodeInImage(const ImageBuffer& image);

// Under LoadFromBuffer: SecurityCode = image $FFF6..$FFFD, shown in the (read-only) security
// boxes. Under any other option nothing changes.
void RefreshSecurityFromBuffer(ProgramState& state, MessageSink& sink);

// Both current ranges to $FF (a range whose end is below its start is left alone), then the
// security refresh. Bytes outside the ranges keep what they held.
void ClearBuffer(ProgramState& state, MessageSink& sink);

// The Buffer menu's Clear: the buffer cleared and the opened file forgotten, so Program and
// Verify work from the buffer again. The window empties its file-name box from FileNameText.
void ClearCommand(ProgramState& state, MessageSink& sink);

}  // namespace tarvo
