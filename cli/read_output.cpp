#include "cli/read_output.h"

#include "cli/image_output_format.h"
#include "formats/binary_image_writer.h"
#include "formats/intel_hex_writer.h"
#include "image/s19_writer.h"

namespace tarvo {

bool WriteReadImage(const ProgramState& state, MessageSink& sink, const std::string& file,
                    std::ostream& standardOutput) {
    if (file == kStandardStreamName) {
        for (const std::string& line : S19Lines(state)) {
            standardOutput << line << '\n';
        }
        return static_cast<bool>(standardOutput.flush());
    }
    // The command line refuses a name whose format is unclear before the job starts.
    switch (ImageOutputFormatOfName(file).value_or(ImageOutputFormat::S19)) {
        case ImageOutputFormat::Binary:
            return SaveBinaryImageFile(state, sink, file);
        case ImageOutputFormat::IntelHex:
            return SaveIntelHexFile(state, sink, file);
        case ImageOutputFormat::S19:
            break;
    }
    return SaveS19File(state, sink, file);
}

}  // namespace tarvo
