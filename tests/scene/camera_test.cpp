// The camera: the rotation and matrix routines, the window camera's turn, the eye position and view
// directions of a frame, and the view and reversed-depth projection of the window and of an eye.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

constexpr float tolerance = 1e-5f;
constexpr float halfPi = 1.5707963f;

void expectNear(Float3 actual, Float3 expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

// The clip-space point Proj x View x (p, 1).
Float4 project(const CameraView& view, Float3 p)
{
    const Float3 v = transformPoint(view.View, p);
    const float in[4] = {v.x, v.y, v.z, 1.0f};
    float out[4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r] += view.Proj.m[r][c] * in[c];
    return {out[0], out[1], out[2], out[3]};
}

} // namespace

TEST(CameraMath, NormalizeLeavesTinyVectorsAtZero)
{
    expectNear(normalize({3, 4, 0}), {0.6f, 0.8f, 0.0f});
    expectNear(normalize({0, 0, -2}), {0, 0, -1});
    expectNear(normalize({1e-9f, 0, 0}), {0, 0, 0});
    expectNear(normalize({0, 0, 0}), {0, 0, 0});
}

TEST(CameraMath, QuaternionProductAppliesTheRightFactorFirst)
{
    const Float4 yawLeft = axisAngle(worldUp, halfPi);
    const Float4 pitchUp = axisAngle({1, 0, 0}, halfPi);
    // Pitching the forward view up gives +y, which the yaw leaves alone; yawing first then pitching
    // about the world x axis turns -x into itself.
    expectNear(rotateByQuaternion(multiplyQuaternions(yawLeft, pitchUp), {0, 0, -1}), {0, 1, 0});
    expectNear(rotateByQuaternion(multiplyQuaternions(pitchUp, yawLeft), {0, 0, -1}), {-1, 0, 0});
    expectNear(rotateByQuaternion(yawLeft, {1, 0, 0}), {0, 0, -1});
    const Float4 q = multiplyQuaternions(yawLeft, pitchUp);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, tolerance);
}

TEST(CameraMath, InverseOfAPoseUndoesIt)
{
    const Float4x4 pose = poseMatrix({1, 2, 3}, axisAngle(normalize({1, 1, 0}), 0.7f));
    const Float4x4 product = multiplyMatrices(invertMatrix(pose), pose);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, tolerance) << r << "," << c;
    expectNear(transformPoint(pose, {0, 0, 0}), {1, 2, 3});
    expectNear(transformPoint(invertMatrix(pose), {1, 2, 3}), {0, 0, 0});
}

TEST(Camera, WindowBasisFollowsYawAndPitchAndKeepsARightWhenLookingStraightUp)
{
    struct Case
    {
        float yaw, pitch;
        Float3 forward, right;
    };
    const Case cases[] = {
        {0, 0, {0, 0, -1}, {1, 0, 0}},
        {90, 0, {-1, 0, 0}, {0, 0, -1}},
        {0, 30, {0, 0.5f, -0.8660254f}, {1, 0, 0}},
        {0, 90, {0, 1, 0}, {1, 0, 0}},
        {90, 90, {0, 1, 0}, {1, 0, 0}},
        {45, -90, {0, -1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.cameraPos = {4, 5, 6};
        scene.yaw = c.yaw;
        scene.pitch = c.pitch;
        scene.updateCameraBasis(nullptr);
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        expectNear(scene.forward, c.forward);
        expectNear(scene.right, c.right);
        expectNear(scene.eyePos, {4, 5, 6});
    }
}

TEST(Camera, HeadsetBasisComesFromTheEyesThroughTheRig)
{
    Scene scene(nullptr, nullptr);
    scene.cameraPos = {1, 2, 3};
    scene.rigYaw = halfPi;
    scene.yaw = 40.0f; // the window camera plays no part in a headset frame
    HeadsetInput input;
    input.eyes[0].position = {0.97f, 1.6f, 0.0f};
    input.eyes[1].position = {1.03f, 1.6f, 0.0f};
    scene.updateCameraBasis(&input);
    // The eyes' midpoint (1, 1.6, 0) turned a quarter left about +y is (0, 1.6, -1).
    expectNear(scene.eyePos, {1, 3.6f, 2});
    expectNear(scene.forward, {-1, 0, 0});
    expectNear(scene.right, {0, 0, -1});

    input.eyes[0].orientation = axisAngle({1, 0, 0}, halfPi);
    scene.updateCameraBasis(&input);
    expectNear(scene.forward, {0, 1, 0});
    expectNear(scene.right, {1, 0, 0});
}

TEST(Camera, WindowProjectionHoldsSixtyTwoDegreesAcrossTheShorterSide)
{
    const float t = 0.60086f; // tan 31 degrees
    struct Case
    {
        int32_t width, height;
        float tanX, tanY;
    };
    const Case cases[] = {
        {1600, 900, t * 1600.0f / 900.0f, t},
        {1000, 1000, t, t},
        {900, 1600, t, t * 1600.0f / 900.0f},
        {800, 0, t * 800.0f, t}, // a height of 0 counts as 1
        {0, 0, t, t},
    };
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        const CameraView view = scene.windowViewProjection(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(view.width, c.width);
        EXPECT_EQ(view.height, c.height);
        EXPECT_NEAR(view.Proj.m[0][0] * c.tanX, 1.0f, 1e-5f);
        EXPECT_NEAR(view.Proj.m[1][1] * c.tanY, 1.0f, 1e-5f);
        EXPECT_EQ(view.Proj.m[0][2], 0.0f);
        EXPECT_EQ(view.Proj.m[1][2], 0.0f);
        EXPECT_NEAR(view.Proj.m[2][2], 2.5000625e-5f, 1e-10f);
        EXPECT_NEAR(view.Proj.m[2][3], 0.050001252f, 1e-8f);
        EXPECT_EQ(view.Proj.m[3][2], -1.0f);
        EXPECT_EQ(view.Proj.m[3][3], 0.0f);
    }
}

TEST(Camera, WindowViewLooksAlongTheCameraWithReversedDepth)
{
    Scene scene(nullptr, nullptr);
    scene.cameraPos = {1, 2, 3};
    scene.yaw = 90.0f; // looking along -x, right is -z
    const CameraView view = scene.windowViewProjection(1280, 720);
    expectNear(transformPoint(view.View, {-4, 2, 3}), {0, 0, -5});
    expectNear(transformPoint(view.View, {1, 2, 2}), {1, 0, 0});
    expectNear(transformPoint(view.View, {1, 3, 3}), {0, 1, 0});

    const Float4 nearPoint = project(view, {1.0f - 0.05f, 2, 3});
    const Float4 farPoint = project(view, {1.0f - 2000.0f, 2, 3});
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 1.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 0.0f, 1e-6f);
}

TEST(Camera, EyeViewUsesTheRigAndTheEyesOwnTangents)
{
    Scene scene(nullptr, nullptr);
    scene.cameraPos = {1, 2, 3};
    scene.rigYaw = halfPi;
    EyePose eye;
    eye.position = {0, 1.6f, 0};
    eye.tanLeft = -1.0f;
    eye.tanRight = 0.8f;
    eye.tanUp = 0.9f;
    eye.tanDown = -1.1f;
    const CameraView view = scene.eyeViewProjection(eye, 1832, 1920);
    EXPECT_EQ(view.width, 1832);
    EXPECT_EQ(view.height, 1920);
    EXPECT_NEAR(view.Proj.m[0][0], 2.0f / 1.8f, tolerance);
    EXPECT_NEAR(view.Proj.m[0][2], -0.2f / 1.8f, tolerance);
    EXPECT_NEAR(view.Proj.m[1][1], 1.0f, tolerance);
    EXPECT_NEAR(view.Proj.m[1][2], -0.1f, tolerance);

    // The eye stands at (1, 3.6, 3) and looks along the turned rig's -z, which is -x.
    expectNear(transformPoint(view.View, {1, 3.6f, 3}), {0, 0, 0});
    expectNear(transformPoint(view.View, {-3, 3.6f, 3}), {0, 0, -4}, 1e-4f);
    // The frustum's left and top edges land on the edges of the image.
    const Float4 leftEdge = project(view, {-1, 3.6f, 3 - 2 * eye.tanLeft});
    const Float4 topEdge = project(view, {-1, 3.6f + 2 * eye.tanUp, 3});
    EXPECT_NEAR(leftEdge.x / leftEdge.w, -1.0f, 1e-4f);
    EXPECT_NEAR(topEdge.y / topEdge.w, 1.0f, 1e-4f);

    // An eye the runtime could not locate sees 90 degrees each way.
    const CameraView unlocated = scene.eyeViewProjection(EyePose{}, 100, 100);
    EXPECT_EQ(unlocated.Proj.m[0][0], 1.0f);
    EXPECT_EQ(unlocated.Proj.m[1][1], 1.0f);
}
