// The three ways the running-mark tests end a scan, and the worker hook that brings each about;
// shared by the album and the film scanner tests, whose scanners stop and close alike.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "support/polling.h"

enum class ScanEnd { finished, stoppedByTheUser, closedByTheProgram };

// What the hook saw; read once the scan has ended.
struct ScanEndWatch
{
    std::atomic<bool> markedWhileRunning{false}; // the mark was there when a worker took an item
    std::atomic<bool> entered{false};            // a worker took an item
    std::atomic<bool> heldTooLong{false};        // a held worker never saw the close begin
};

// The hook a worker runs before each item: notes the mark, asks for the stop for stoppedByTheUser,
// and for closedByTheProgram holds the worker until the scanner's close has begun, so the scan
// cannot end on its own first.
template <typename Scanner>
auto scanEndHook(ScanEnd end, Scanner& scanner, const std::string& mark, ScanEndWatch& watch)
{
    return [end, &scanner, mark, &watch](const auto&) {
        watch.markedWhileRunning = std::filesystem::exists(mark);
        watch.entered = true;
        if (end == ScanEnd::stoppedByTheUser) scanner.requestStop();
        if (end == ScanEnd::closedByTheProgram && !pollUntilDone([&] { return scanner.closing.load(); }))
            watch.heldTooLong = true;
    };
}

// For closedByTheProgram: closes the scanner once a worker has an item in hand, so the scan is
// surely under way. The scanner is gone afterwards.
template <typename Scanner>
void closeDuringScan(std::unique_ptr<Scanner>& scanner, const ScanEndWatch& watch)
{
    EXPECT_TRUE(pollUntilDone([&] { return watch.entered.load(); }));
    scanner.reset();
}
