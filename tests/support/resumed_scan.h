// A scan disturbed on the way, measured against one that was not: the undisturbed scan of the same
// source, and the resumed scan that must end exactly like it. Shared by the album and the film
// scanner tests, whose scanners start, run and report alike.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/filed_collection.h"
#include "support/scan_wait.h"

// Scans the collection (its marker written) from scratch and returns what it filed.
template <typename Scanner>
FiledCollection scanUndisturbed(const std::string& collection)
{
    Scanner scanner;
    EXPECT_TRUE(scanner.start(collection));
    EXPECT_TRUE(waitForScan(scanner));
    EXPECT_TRUE(scanner.status().finished);
    return readFiledCollection(collection);
}

// The next start of a scan cut short, with its source whole again: it resumes, adds what is missing
// and ends whole, with what an undisturbed scan files and its mark gone. On the scanner that was
// cut short, since the program keeps one for its whole run: nothing of the last scan may carry over.
template <typename Scanner>
void expectResumedWhole(Scanner& scanner, const std::string& collection, const FiledCollection& undisturbed,
                        int added)
{
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    const auto status = scanner.status();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.message, "");
    EXPECT_EQ(status.unreadable, 0);
    EXPECT_EQ(status.added, added);
    EXPECT_EQ(readFiledCollection(collection), undisturbed);
}

// The same on a scanner of its own, as at the program's next run.
template <typename Scanner>
void expectResumedWhole(const std::string& collection, const FiledCollection& undisturbed, int added)
{
    Scanner scanner;
    expectResumedWhole(scanner, collection, undisturbed, added);
}
