#pragma once
// Training mode: the window's four port entries reach a simulated chip served on a
// pseudo-terminal, through the same port code as a real board, and the window says so. The
// chip's supply follows the port's DTR, as a board's does.

#include <QString>
#include <memory>

#include "simlink/pty_sim_server.h"
#include "ui/training_option.h"

namespace tarvo {

class TrainingComPort;
class TarvoForm;

// Starts the chip `training` names on a pseudo-terminal and lets `port`'s DTR switch the
// chip's supply (so the chip outlives the port's use).
// `chipOptions` sets up the rest of the chip (its device is the one named, its power follows
// DTR); the program passes none, so the trainee's chip keeps the line's real 9600-baud pace.
// Throws std::runtime_error when no pseudo-terminal can be had.
std::unique_ptr<PtySimServer> StartTrainingChip(const TrainingOption& training,
                                                TrainingComPort& port,
                                                PtySimOptions chipOptions = {});

// Puts the window into training mode for the chip `training` names: every port entry reaches
// `chip`'s terminal, and the list offers no other port.
void EnterTrainingMode(TarvoForm& form, const TrainingOption& training, const PtySimServer& chip);

}  // namespace tarvo
