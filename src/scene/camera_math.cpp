// Vector, quaternion and matrix routines of the camera: rotations, poses, rigid inverses and the
// reversed-depth projection.
#include "scene/camera_math.h"

#include <cmath>

Float3 normalize(Float3 v)
{
    const float length = std::sqrt(dot(v, v));
    if (!(length > 1e-8f)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

Float4 axisAngle(Float3 axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

Float4 multiplyQuaternions(Float4 a, Float4 b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Float3 rotateByQuaternion(Float4 q, Float3 v)
{
    const Float3 axis{q.x, q.y, q.z};
    const Float3 t = cross(axis, v) * 2.0f;
    return v + t * q.w + cross(axis, t);
}

Float4x4 poseMatrix(Float3 position, Float4 q)
{
    const Float3 columns[3] = {rotateByQuaternion(q, {1, 0, 0}), rotateByQuaternion(q, {0, 1, 0}),
                               rotateByQuaternion(q, {0, 0, 1})};
    Float4x4 m;
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = columns[c].x;
        m.m[1][c] = columns[c].y;
        m.m[2][c] = columns[c].z;
    }
    m.m[0][3] = position.x;
    m.m[1][3] = position.y;
    m.m[2][3] = position.z;
    m.m[3][3] = 1.0f;
    return m;
}

Float4x4 invertMatrix(const Float4x4& m)
{
    Float4x4 inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            inverse.m[r][c] = m.m[c][r];
    for (int r = 0; r < 3; ++r)
        inverse.m[r][3] =
            -(inverse.m[r][0] * m.m[0][3] + inverse.m[r][1] * m.m[1][3] + inverse.m[r][2] * m.m[2][3]);
    inverse.m[3][3] = 1.0f;
    return inverse;
}

Float4x4 multiplyMatrices(const Float4x4& a, const Float4x4& b)
{
    Float4x4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return product;
}

Float3 transformPoint(const Float4x4& m, Float3 p)
{
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

Float4x4 frustumProjection(float tanLeft, float tanRight, float tanUp, float tanDown)
{
    Float4x4 p;
    p.m[0][0] = 2.0f / (tanRight - tanLeft);
    p.m[0][2] = (tanRight + tanLeft) / (tanRight - tanLeft);
    p.m[1][1] = 2.0f / (tanUp - tanDown);
    p.m[1][2] = (tanUp + tanDown) / (tanUp - tanDown);
    p.m[2][2] = nearPlane / (farPlane - nearPlane);
    p.m[2][3] = farPlane * nearPlane / (farPlane - nearPlane);
    p.m[3][2] = -1.0f;
    return p;
}
