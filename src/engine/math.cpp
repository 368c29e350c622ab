/*
 * Makes rotation quaternions from angles in degrees, combines them, applies them to vectors and
 * reads angles back. The product of three single-axis turns in euler is what eulerAngles takes
 * apart, so the order of factors must change in both or in neither. A zero axis or zero quaternion
 * gives a default Quat instead of a division by zero.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace plimo {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    float len = axis.length();
    if (len <= 0.0f) return {};
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = axisAngle({1, 0, 0}, xDeg);
    Quat qy = axisAngle({0, 1, 0}, yDeg);
    Quat qz = axisAngle({0, 0, 1}, zDeg);
    // The right-hand factor acts first: a vector is turned about z, then x, then y.
    return qy * qx * qz;
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    float tx = 2.0f * (y * v.z - z * v.y);
    float ty = 2.0f * (z * v.x - x * v.z);
    float tz = 2.0f * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty),
            v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 0.0f) return {};
    return {x / n, y / n, z / n, w / n};
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 can round to 360 itself; this brings it back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = qy * qx * qz (rotation matrix R = Ry Rx Rz).
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.26 degrees of 90 either way, y and z turn about the same line and cannot be
    // told apart.
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: put the whole remaining turn into y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

float Quat::angle2D() const {
    // Measures where the turned x axis points in the xy plane; when it points along z there is no
    // such direction, hence 0.
    Vec3 r = rotate({1, 0, 0});
    if (std::fabs(r.x) < 1e-6f && std::fabs(r.y) < 1e-6f) return 0.0f;
    return std::atan2(r.y, r.x) * kRadToDeg;
}

}  // namespace plimo
