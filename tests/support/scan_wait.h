// Waiting for a scan to end by itself, shared by every test that waits for one (the album and the
// film scanners, and the Scene's): a scan that stops moving fails the test with what it had done by
// then, instead of holding the test program until its run is cut off from outside.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "music/scan_status.h"
#include "support/polling.h"

// The status as a line of a failure message.
inline std::ostream& operator<<(std::ostream& out, const ScanStatus& status)
{
    return out << "running " << status.running << ", folders " << status.folders << ", added " << status.added
               << ", already there " << status.alreadyThere << ", title cards " << status.titleCards
               << ", without art " << status.withoutArt << ", unreadable " << status.unreadable
               << ", unwritable " << status.unwritable << ", working on \"" << status.current
               << "\", message \"" << status.message << "\"";
}

// Polls until the scanner's scan has ended. A scan still under way is waited for as long as its
// counts move; one whose counts stood still for a minute and more (maxQuietPolls) fails, naming them.
template <typename Scanner>
testing::AssertionResult waitForScan(const Scanner& scanner)
{
    const auto progress = [&] {
        const ScanStatus status = scanner.status();
        return std::make_tuple(status.folders, status.added, status.alreadyThere, status.titleCards,
                               status.withoutArt, status.unreadable, status.unwritable, status.current,
                               status.message);
    };
    if (pollWhileProgressing<decltype(progress())>([&] { return !scanner.running.load(); }, progress))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the scan stood still for a minute and had not ended: " << scanner.status();
}
