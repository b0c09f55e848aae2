// A keep store for job tests: its root in a temporary folder, its free space injected, and a wait
// for its queue to run dry; plus a variant with the real sharing server on loopback in front of a
// temporary photo folder.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "share_server/share_server.h"
#include "sharing/keep_store.h"
#include "support/loopback_http_server.h"
#include "support/polling.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

inline constexpr int64_t gibibyte = int64_t{1} << 30;

// Polls the condition about every millisecond, at most maxQuietPolls times.
inline bool eventually(const std::function<bool()>& condition)
{
    return pollUntilDone(condition);
}

class KeepJobs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(device.path.empty());
        store = std::make_unique<KeepStore>();
        store->root = device.path;
        store->freeSpace = [this](const std::string&, int64_t& bytes) {
            bytes = freeSpace ? freeSpace() : freeBytes.load();
            return freeSpace || freeBytes.load() >= 0;
        };
    }
    void TearDown() override { store.reset(); }

    // Waits until every posted job has run, for as long as the store makes progress: false only when
    // maxQuietPolls polls in a row saw it busy with nothing done, whatever the jobs' length.
    bool finish()
    {
        return pollWhileProgressing<std::string>([this] { return !store->status().busy; },
                                                 [this] {
                                                     const KeepStatus status = store->status();
                                                     return std::to_string(status.bytesDone) + "|" +
                                                            std::to_string(store->changeCount.load()) + "|" +
                                                            status.jobText + "|" + status.resultText;
                                                 });
    }
    std::string resultText() const { return store->status().resultText; }

    TemporaryHome home;                            // the share cache and the log go under it
    TempFolder device;                             // the store's root
    TempFolder outside;                            // what lies outside the store: album folders, link targets
    std::atomic<int64_t> freeBytes{20 * gibibyte}; // below 0: the query fails
    std::function<int64_t()> freeSpace;            // when set, asked instead of freeBytes
    std::unique_ptr<KeepStore> store;
};

class KeepJobsOnShareServer : public KeepJobs
{
  protected:
    void SetUp() override
    {
        KeepJobs::SetUp();
        const int port = closedLoopbackPort();
        ASSERT_NE(port, 0);
        server.port = static_cast<uint16_t>(port);
        ASSERT_TRUE(server.start(shared.path));
        baseUrl = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override
    {
        KeepJobs::TearDown();
        server.stop();
    }

    TempFolder shared; // the PC's photo folder
    ShareServer server;
    std::string baseUrl;
};
