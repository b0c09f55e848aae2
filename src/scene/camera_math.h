// The small vector, quaternion and matrix routines shared by the camera, the motion, the controller
// input and the draw order. Quaternions are Float4 (x, y, z, w); matrices are row-major Float4x4
// applied to column vectors. Pure functions, no state.
#pragma once

#include "layouts/vector_types.h"

// The up direction of the world.
inline constexpr Float3 worldUp{0.0f, 1.0f, 0.0f};
// Degrees to radians, the factor the window camera's angles are converted with.
inline constexpr float degreesToRadians = 0.017453292f;
// Reversed depth: the near plane maps to depth 1, the far plane to 0.
inline constexpr float nearPlane = 0.05f;
inline constexpr float farPlane = 2000.0f;

// Any thread, for all below.
inline Float3 operator+(Float3 a, Float3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Float3 operator-(Float3 a, Float3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Float3 operator*(Float3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Float3 a, Float3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Float3 cross(Float3 a, Float3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v divided by its length when that is above 1e-8, else (0, 0, 0).
Float3 normalize(Float3 v);
// The rotation by angle radians about the unit axis.
Float4 axisAngle(Float3 axis, float angle);
// The Hamilton product a·b: applies b, then a.
Float4 multiplyQuaternions(Float4 a, Float4 b);
// v turned by the unit quaternion q.
Float3 rotateByQuaternion(Float4 q, Float3 v);
// Maps the pose's local space into its parent: the turned axes as columns 0-2, the position as column 3.
Float4x4 poseMatrix(Float3 position, Float4 q);
// The inverse of a rotation-and-translation matrix (every matrix the system inverts is one).
Float4x4 invertMatrix(const Float4x4& m);
// a x b: applies b, then a.
Float4x4 multiplyMatrices(const Float4x4& a, const Float4x4& b);
// The point m x (p, 1), without the fourth component.
Float3 transformPoint(const Float4x4& m, Float3 p);
// The reversed-depth projection of a frustum given by the tangents of its four angles (left and
// down negative); the frustum may be asymmetric.
Float4x4 frustumProjection(float tanLeft, float tanRight, float tanUp, float tanDown);
