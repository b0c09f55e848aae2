// Sharing from the App: the server follows the "share" setting and the photo folder, a port that
// is taken shows its failure text, and the toggle says what happened.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/app.h"
#include "foundation/files.h"
#include "support/loopback_http_server.h"
#include "support/temp_home.h"

namespace {

class AppSharing : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        port = closedLoopbackPort();
        ASSERT_NE(port, 0);
    }

    int port = 0;
};

TEST_F(AppSharing, TheServerFollowsTheSettingAndThePhotoFolder)
{
    const std::string folder = home.path + "/photos";
    makeDirectories(folder);
    App app;
    app.share.port = static_cast<uint16_t>(port);
    app.scene.settings.photoFolder = folder;
    app.scene.settings.share = true;
    app.updateSharing();
    EXPECT_TRUE(app.sharingRunning());
    EXPECT_EQ(app.shareError, "");
    EXPECT_EQ(app.share.currentRoot(), folder);

    app.setPhotoRoot(home.path + "/elsewhere");
    EXPECT_EQ(app.share.currentRoot(), home.path + "/elsewhere");

    app.toggleSharing();
    EXPECT_FALSE(app.scene.settings.share);
    EXPECT_FALSE(app.sharingRunning());
    EXPECT_EQ(app.scene.statusText, "Stopped sharing");
}

TEST_F(AppSharing, APortInUseShowsWhyAndKeepsTheSettingOn)
{
    const int blocker = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(bind(blocker, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    App app;
    app.share.port = static_cast<uint16_t>(port);
    app.scene.settings.share = false;
    app.toggleSharing();
    const std::string expected = "Couldn't share: port " + std::to_string(port) + " is in use";
    EXPECT_TRUE(app.scene.settings.share);
    EXPECT_FALSE(app.sharingRunning());
    EXPECT_EQ(app.shareError, expected);
    EXPECT_EQ(app.scene.statusText, expected);

    // Once the port is free, the next retry starts the server and clears the failure.
    close(blocker);
    app.updateSharing();
    EXPECT_TRUE(app.sharingRunning());
    EXPECT_EQ(app.shareError, "");
}

} // namespace
