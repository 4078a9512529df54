#include "diagnose/baud_fit.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tarvo {
namespace {

constexpr unsigned kHostBaud = 9600;
constexpr double kLowestRate = 1200;
constexpr double kHighestRate = 38400;
constexpr double kStep = 1.01;
// A clock this close to right still reads the frames right; a garbled echo there is noise.
constexpr double kRightRateTolerance = 0.05;

std::vector<unsigned> CandidateRates() {
    std::vector<unsigned> rates;
    for (double rate = kLowestRate; rate <= kHighestRate; rate *= kStep) {
        if (std::abs(rate / kHostBaud - 1.0) > kRightRateTolerance) {
            rates.push_back(static_cast<unsigned>(std::lround(rate)));
        }
    }
    return rates;
}

}  // namespace

std::uint8_t ReadAtNineSixHundred(std::uint8_t value, unsigned senderBaud) {
    std::uint8_t read = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // The receiver's sample of data bit `bit` lies (1.5 + bit) of its bit times after the
        // edge; in the sender's cells that is (3 + 2 bit) * senderBaud / (2 * 9600).
        const unsigned long cell =
            (2UL * static_cast<unsigned long>(bit) + 3UL) * senderBaud / (2UL * kHostBaud);
        bool level = true;  // the stop bit and the idle line after it
        if (cell == 0) {
            level = false;  // still the start bit
        } else if (cell <= 8) {
            level = ((value >> (cell - 1)) & 1) != 0;
        }
        if (level) {
            read = static_cast<std::uint8_t>(read | (1 << bit));
        }
    }
    return read;
}

std::optional<BaudRange> RatesThatFit(std::uint8_t sent, std::uint8_t received) {
    static const std::vector<unsigned> rates = CandidateRates();
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        if (ReadAtNineSixHundred(sent, rates[i]) != received) {
            continue;
        }
        const auto distance = [](unsigned rate) {
            return std::abs(std::log(static_cast<double>(rate) / kHostBaud));
        };
        if (!nearest || distance(rates[i]) < distance(rates[*nearest])) {
            nearest = i;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    std::size_t low = *nearest;
    std::size_t high = *nearest;
    while (low > 0 && ReadAtNineSixHundred(sent, rates[low - 1]) == received) {
        --low;
    }
    while (high + 1 < rates.size() && ReadAtNineSixHundred(sent, rates[high + 1]) == received) {
        ++high;
    }
    return BaudRange{rates[low], rates[high]};
}

}  // namespace tarvo
