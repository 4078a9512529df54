#pragma once
// Where `read FILE` puts what it read: the format its name says (image_output_format.h), or
// S19 on standard output for "-".

#include <ostream>
#include <string>

#include "image/message_sink.h"
#include "image/program_state.h"

namespace tarvo {

// False when the file was not written (the sink has said why) or standard output failed.
bool WriteReadImage(const ProgramState& state, MessageSink& sink, const std::string& file,
                    std::ostream& standardOutput);

}  // namespace tarvo
