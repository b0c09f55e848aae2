// ALSA's own error messages sent to a sink of ours: an error ALSA meets arrives there as one line,
// and nothing reaches stderr.
#include "platform/alsa_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/alsa_errors.h"

namespace {

std::vector<std::string> received; // what the recording sink was given, in order

void recordLine(const char* line)
{
    received.emplace_back(line);
}

TEST(AlsaMessages, AnErrorGoesToTheSinkAndNotToStderr)
{
    ASSERT_TRUE(routeAlsaMessages(recordLine));
    received.clear();
    bool refused = false;
    const std::string printed = stderrDuring([&] { refused = openMissingAlsaDevice("nuvra-no-such-pcm"); });
    EXPECT_TRUE(refused);
    EXPECT_EQ(printed, "");
    ASSERT_FALSE(received.empty());
    EXPECT_NE(received.back().find("nuvra-no-such-pcm"), std::string::npos) << received.back();
    for (const std::string& line : received)
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    routeAlsaMessages(nullptr); // nowhere: the rest of the program's tests stay quiet too
}

} // namespace
