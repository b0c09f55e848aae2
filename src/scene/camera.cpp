// The Scene's camera: the window camera's orientation, the headset rig, the eye position and view
// directions of the frame, and the view and projection of the window and of each headset eye.
#include <algorithm>
#include <cmath>

#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

// tan(31 degrees): the window's field of view is 62 degrees across its shorter side.
const float windowHalfFovTangent = std::tan(31.0f * degreesToRadians);
constexpr Float3 lookDirection{0.0f, 0.0f, -1.0f};

} // namespace

Float4 Scene::cameraOrientation() const
{
    return multiplyQuaternions(axisAngle(worldUp, yaw * degreesToRadians),
                               axisAngle({1.0f, 0.0f, 0.0f}, pitch * degreesToRadians));
}

Float4x4 Scene::rigMatrix() const
{
    return poseMatrix(cameraPos, axisAngle(worldUp, rigYaw));
}

void Scene::updateCameraBasis(const HeadsetInput* input)
{
    if (input) {
        const Float4 rigTurn = axisAngle(worldUp, rigYaw);
        const Float3 left = input->eyes[0].position;
        const Float3 right = input->eyes[1].position;
        const Float3 centre{(left.x + right.x) * 0.5f, (left.y + right.y) * 0.5f, (left.z + right.z) * 0.5f};
        eyePos = transformPoint(rigMatrix(), centre);
        forward = rotateByQuaternion(rigTurn, rotateByQuaternion(input->eyes[0].orientation, lookDirection));
    } else {
        eyePos = cameraPos;
        forward = rotateByQuaternion(cameraOrientation(), lookDirection);
    }
    // Looking straight up or down leaves no horizontal right; keep a fixed one.
    const Float3 r = cross(forward, worldUp);
    const float lengthSquared = dot(r, r);
    if (lengthSquared > 1e-8f) {
        const float length = std::sqrt(lengthSquared);
        right = {r.x / length, r.y / length, r.z / length};
    } else {
        right = {1.0f, 0.0f, 0.0f};
    }
}

CameraView Scene::windowViewProjection(int32_t width, int32_t height) const
{
    // A zero or negative side counts as 1 pixel, so a collapsed window still gives a finite projection.
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    const float t = windowHalfFovTangent;
    // The 62 degrees hold across the shorter side: vertically for a landscape window, horizontally
    // for a portrait one.
    const float tanX = aspect >= 1.0f ? t * aspect : t;
    const float tanY = aspect >= 1.0f ? t : t / aspect;
    CameraView view;
    view.View = invertMatrix(poseMatrix(cameraPos, cameraOrientation()));
    view.Proj = frustumProjection(-tanX, tanX, tanY, -tanY);
    view.width = width;
    view.height = height;
    return view;
}

CameraView Scene::eyeViewProjection(const EyePose& eye, int32_t width, int32_t height) const
{
    CameraView view;
    view.View = invertMatrix(multiplyMatrices(rigMatrix(), poseMatrix(eye.position, eye.orientation)));
    view.Proj = frustumProjection(eye.tanLeft, eye.tanRight, eye.tanUp, eye.tanDown);
    view.width = width;
    view.height = height;
    return view;
}
