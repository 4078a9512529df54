#pragma once
// The five device operations as their buttons start them. Each returns at once (with
// RunResult::Ignored) while Busy is set; otherwise it sets Busy, resets the captions, runs the
// run start, the operation and exactly one run end, and says how the run ended. The window
// ignores the result; the command line turns it into its exit code.

#include "image/s19_record_source.h"
#include "operations/session.h"

namespace tarvo {

enum class RunResult {
    Ignored,  // Busy was set: nothing happened
    Success,
    NoResponse,          // "Device Not Response"
    CommunicationError,  // "Communication Error!"
    UserStopped,         // "User Stop Command Abort...."
    SecurityRefused,     // "Security Code Not Blank...." / "Security Code Not Correct...."
    NotBlank,            // "Device Not Blank Address : $...."
    VerifyMismatch,      // "Verify Error Address : $...."
    ProgramError,        // "Program Error Address : $...."
    FileError,           // "Open File Error!!!" / "Format S19 File....Error"
};

RunResult EraseDeviceClick(Session& session);
RunResult BlankDeviceClick(Session& session);
RunResult ProgramDeviceClick(Session& session);  // from the file when FileLoaded, else the buffer
RunResult VerifyDeviceClick(Session& session);   // likewise
// From records read before the run (the command line's checked files) in place of the file
// that FilePath names, which is not opened again; FileNameText still names it in the texts.
RunResult ProgramDeviceClick(Session& session, ImageRecordSource& checkedFile);
RunResult VerifyDeviceClick(Session& session, ImageRecordSource& checkedFile);
RunResult ReadDeviceClick(Session& session);

}  // namespace tarvo
