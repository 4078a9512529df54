#pragma once
// The operator panel seam: what operations show and ask. The main window implements it with
// widgets, the command line with text, the tests with a recorder.

#include <string>

#include "image/message_sink.h"

namespace tarvo {

enum class Button { Erase, Blank, Program, Verify, Read, PowerOff };
enum class CaptionColour { Black, Red, Lime };

class OperatorPanel : public MessageSink {
public:
    // The status line.
    virtual void setStatus(const std::string& text) = 0;
    // The progress gauge; the core keeps the numbers and clamps the position.
    virtual void setGauge(int minimum, int maximum, int position) = 0;
    virtual void setCaptionColour(Button button, CaptionColour colour) = 0;
    // Run start: menus File, Buffer and Help, the port list, the device list and the security
    // group disabled; "Power OFF" captioned "Stop Run" and given the focus.
    virtual void lockForRun() = 0;
    // Run end: the same enabled again; "Power OFF" captioned so and given the focus.
    virtual void unlockAfterRun() = 0;
    // The file-name box.
    virtual void setFileNameBox(const std::string& text) = 0;
    // A line of information that is neither a status nor an error (for example bytes of a file
    // left out of programming, or a port that cannot drive DTR/RTS); the window shows it as a
    // tool tip and a box; the command line prints it.
    virtual void notice(const std::string& text) = 0;
};

}  // namespace tarvo
