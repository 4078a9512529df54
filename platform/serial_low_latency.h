#pragma once
// Asks a serial driver to hand on each received byte at once (Linux's ASYNC_LOW_LATENCY):
// without it a USB adapter holds bytes for its latency timer, which the monitor's byte-by-byte
// echo pays on every byte. Whether the driver took it; false where there is no such request.

namespace tarvo {

bool RequestLowLatency(int fd);

}  // namespace tarvo
