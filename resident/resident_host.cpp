#include "resident/resident_host.h"

#include <algorithm>
#include <vector>

#include "link/resident_requests.h"
#include "operations/run_end.h"
#include "resident/fast_line_blocks.h"
#include "resident/fast_line_reads.h"
#include "resident/on_chip_checks.h"
#include "resident/resident_opening.h"
#include "resident/sent_again.h"

namespace tarvo {
namespace {

ResidentOverlay OverlayFor(Task task) {
    switch (task) {
        case Task::Erase:
            return ResidentOverlay::Erase;
        case Task::Blank:
            return ResidentOverlay::Blank;
        case Task::Program:
            return ResidentOverlay::Program;
        case Task::Verify:
            return ResidentOverlay::Crc;
        case Task::Read:
            break;
    }
    return ResidentOverlay::Read;
}

class ResidentHost final : public RoutineHost {
public:
    std::optional<RunResult> open(Session& session, const Opening& opening) override {
        // Whatever an earlier run left gathered is no part of this one.
        size_ = 0;
        gathered_.clear();
        reads_.forget();
        // The fast line serves program blocks and reads, each from an image of its own:
        // anything else, and each operation's opening, goes at 9600.
        if (Exchange result = fast_.leave(session); result != Exchange::Ok) {
            return EndWithExchangeFailure(session, result);
        }
        return OpenResident(session, opening.code, opening.refusedText, opening.name,
                            OverlayFor(opening.task));
    }

    // The erase overlay erases only for a request that starts at the key.
    Exchange erase(Session& session) override {
        fast_.erased();
        return EraseOnResident(session);
    }

    // A Read's blocks, over the fast line's page reader when the job's speed is above 9600.
    RangeReply readRange(Session& session, std::uint16_t first, int count,
                         const ByteJudge& judge) override {
        return reads_.read(session, fast_, first, count, judge);
    }

    ProgramReply programBlock(Session& session, std::uint16_t start,
                              std::span<const std::uint8_t> data) override {
        return fast_.program(session, start, data);
    }

    RangeCheck blankScan(Session& session, std::uint16_t first, std::uint16_t last) override {
        return gather(session, Gathered::Blank, first,
                      static_cast<std::size_t>(static_cast<std::uint16_t>(last - first)) + 1, {});
    }

    RangeCheck compareRange(Session& session, std::uint16_t first,
                            std::span<const std::uint8_t> expected) override {
        return gather(session, Gathered::Compare, first, expected.size(), expected);
    }

    // A Read's fast pages are proved by the chip's CRC here; a check's runs are checked.
    RangeCheck finishChecks(Session& session) override {
        if (RangeCheck proof = reads_.finish(session); !proof.passed()) {
            return proof;
        }
        return flush(session);
    }

private:
    enum class Gathered { Blank, Compare };

    // Runs of contiguous ranges (up to what one request covers) each checked at once, in the
    // order they came, so the first failing address is the one a walk byte by byte would name.
    // `expected` is empty for a blank scan.
    RangeCheck gather(Session& session, Gathered kind, std::uint16_t first, std::size_t size,
                      std::span<const std::uint8_t> expected) {
        while (size > 0) {
            if (size_ > 0 && (first_ + size_ != first || kind_ != kind)) {
                if (RangeCheck check = flush(session); !check.passed()) {
                    return check;
                }
            }
            if (size_ == 0) {
                first_ = first;
                kind_ = kind;
            }
            const std::size_t room = kMostBytesPerChipRequest - size_;
            const std::size_t taken = std::min(room, size);
            if (kind == Gathered::Compare) {
                gathered_.insert(gathered_.end(), expected.begin(), expected.begin() + taken);
                expected = expected.subspan(taken);
            }
            size_ += taken;
            first = static_cast<std::uint16_t>(first + taken);
            size -= taken;
            if (size_ == kMostBytesPerChipRequest) {
                if (RangeCheck check = flush(session); !check.passed()) {
                    return check;
                }
            }
        }
        return {};
    }

    RangeCheck flush(Session& session) {
        if (size_ == 0) {
            return {};
        }
        const std::size_t size = size_;
        size_ = 0;
        if (kind_ == Gathered::Blank) {
            return BlankCheckOnChip(session, first_, static_cast<std::uint16_t>(first_ + size - 1));
        }
        const std::vector<std::uint8_t> expected = std::move(gathered_);
        gathered_.clear();
        return CompareOnChip(session, first_, expected);
    }

    Gathered kind_ = Gathered::Blank;
    std::uint16_t first_ = 0;
    std::size_t size_ = 0;
    std::vector<std::uint8_t> gathered_;  // a compare's expected bytes
    FastLineBlocks fast_;
    FastLineReads reads_;
};

}  // namespace

std::unique_ptr<RoutineHost> MakeResidentHost() {
    return std::make_unique<ResidentHost>();
}

}  // namespace tarvo
