// Waits for other threads' work, bounded by a count of polls and never by the clock: a loaded
// machine makes a wait longer, but cannot fail it while the work still moves.
#pragma once

#include <poll.h>

#include <functional>

// Polls about a millisecond apart; a wait gives up after this many polls in a row without news.
inline constexpr int maxQuietPolls = 60000;

// Polls until done() holds; false when it still does not after maxPolls polls.
inline bool pollUntilDone(const std::function<bool()>& done, int maxPolls = maxQuietPolls)
{
    for (int polls = 0; polls < maxPolls; ++polls) {
        if (done()) return true;
        poll(nullptr, 0, 1);
    }
    return done();
}

// Polls until done() holds, counting only the polls since progress() last changed, so a long job is
// waited for as long as it keeps moving. False after maxStill polls in a row with the same progress.
template <typename Progress>
bool pollWhileProgressing(const std::function<bool()>& done, const std::function<Progress()>& progress,
                          int maxStill = maxQuietPolls)
{
    Progress last = progress();
    for (int still = 0; still < maxStill; ++still) {
        if (done()) return true;
        poll(nullptr, 0, 1);
        Progress now = progress();
        if (now != last) {
            last = std::move(now);
            still = -1;
        }
    }
    return done();
}
