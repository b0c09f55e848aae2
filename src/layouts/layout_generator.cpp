// The layout generator: the three enclosing layouts tiled with fillRows, the nine free layouts by
// closed formulas, then jitter, twist and the wrap extents.
//
// Precision is part of the result: every value is single precision unless marked double, and the
// order of operations is fixed, so the same arguments give the same bits on every machine (the
// build forbids fused multiply-add and fast-math). Float-to-int conversions go through toInt,
// which also keeps settings values from a hand-edited file (spread 0, huge shells) well defined.
#include "layouts/layout_generator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "layouts/mulberry32.h"

namespace {

constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 6.28318530717958647692f;
constexpr float halfPi = 1.57079632679489661923f;

constexpr float freeExtentFloor = 30.0f;
constexpr float enclosingExtentFloor = 1.0f;
constexpr int maxCocoonShells = 8;

// floor-ed value to int, clamped to lo .. hi; NaN gives lo.
int toInt(double value, int lo, int hi)
{
    if (!(value >= lo)) return lo;
    if (value > hi) return hi;
    return static_cast<int>(value);
}

// The smallest side with side^3 >= n, in integers: the library's cube root is not exact
// (cbrt(27) can come out a hair above 3), and a lattice side must not jump by one.
int ceilCubeRoot(int n)
{
    if (n <= 0) return 0;
    int64_t side = static_cast<int64_t>(std::cbrt(static_cast<double>(n)));
    while (side > 0 && (side - 1) * (side - 1) * (side - 1) >= n)
        --side;
    while (side * side * side < n)
        ++side;
    return static_cast<int>(side);
}

Float3 cross(Float3 a, Float3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Float3 normalised(Float3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

void setFree(Placement& p, float x, float y, float z, float nx, float ny, float nz)
{
    p.pos = {x, y, z};
    p.normal = {nx, ny, nz};
}

// Per-layout margins added to the bounding box for the wrap extents, and the floor below which no
// extent falls.
struct Margins
{
    Float3 margin;
    float floor = freeExtentFloor;
};

Margins placeCocoon(int n, const Settings& settings, const AspectFunction& aspect, LayoutResult& out)
{
    const float spread = settings.spread;
    const uint32_t seed = static_cast<uint32_t>(settings.seed);
    const int shells = toInt(std::floor(settings.shells + 0.5f), 1, maxCocoonShells);
    float radius[maxCocoonShells];
    double sumOfSquares = 0.0;
    for (int k = 0; k < shells; ++k) {
        radius[k] = 5.0f * spread * (1.0f + 0.5f * static_cast<float>(k));
        sumOfSquares += static_cast<double>(radius[k] * radius[k]);
    }

    int start = 0;
    for (int k = 0; k < shells; ++k) {
        const float r = radius[k];
        int shellCount = n - start;
        if (k < shells - 1)
            shellCount = toInt(
                std::floor(static_cast<double>(n) * static_cast<double>(r * r) / sumOfSquares + 0.5), 0, n);
        if (shellCount <= 0) continue;
        const int bands = toInt(std::floor(pi / std::sqrt(4.0f * pi / static_cast<float>(shellCount)) + 0.5f),
                                1, shellCount);
        const float bandAngle = pi / static_cast<float>(bands);
        std::vector<float> latitude(bands), lengths(bands);
        for (int b = 0; b < bands; ++b) {
            latitude[b] = (static_cast<float>(b) + 0.5f) * bandAngle - halfPi;
            lengths[b] = twoPi * std::cos(latitude[b]);
        }
        const auto rows = fillRows(start, shellCount, lengths, aspect);
        for (int b = 0; b < bands; ++b) {
            const float theta0 =
                twoPi * itemHash(static_cast<uint32_t>(b), seed + 1u + 31u * static_cast<uint32_t>(k));
            const float cosPhi = std::cos(latitude[b]);
            const float sinPhi = std::sin(latitude[b]);
            for (const RowSlot& slot : rows[b]) {
                if (slot.index < 0 || slot.index >= n) continue;
                const float theta = slot.centre / cosPhi + theta0;
                const Float3 u = {std::cos(theta) * cosPhi, sinPhi, std::sin(theta) * cosPhi};
                const float rho =
                    r * (1.0f + 0.004f * (itemHash(static_cast<uint32_t>(slot.index), 4) - 0.5f));
                Placement& p = out.placements[slot.index];
                p.pos = {rho * u.x, rho * u.y, rho * u.z};
                p.normal = {-u.x, -u.y, -u.z};
                p.cellW = r * slot.width * 1.06f;
                p.cellH = bandAngle * r * 1.06f;
            }
        }
        start += shellCount;
    }

    const float outer = radius[shells - 1];
    out.enclosure.kind = 1;
    out.enclosure.radius = 1.006f * outer + 0.03f;
    return {{2.0f * outer, 2.0f * outer, 2.0f * outer}, enclosingExtentFloor};
}

Margins placeCyclorama(int n, const Settings& settings, const AspectFunction& aspect, LayoutResult& out)
{
    const uint32_t seed = static_cast<uint32_t>(settings.seed);
    const float radius = 6.0f * settings.spread;
    const float height = 4.0f * radius;
    const float circumference = twoPi * radius;
    // With no items the row formula would divide by zero; one row keeps the row height defined.
    int rowCount = 1;
    if (n > 0)
        rowCount = toInt(
            std::floor(height / std::sqrt(circumference * height / static_cast<float>(n)) + 0.5f), 1, n);
    const float rowHeight = height / static_cast<float>(rowCount);

    if (n > 0) {
        const auto rows = fillRows(0, n, std::vector<float>(rowCount, circumference), aspect);
        for (int r = 0; r < rowCount; ++r) {
            const float y = (static_cast<float>(r) + 0.5f) * rowHeight - height / 2.0f;
            const float offset = circumference * itemHash(static_cast<uint32_t>(r), seed + 6u);
            for (const RowSlot& slot : rows[r]) {
                if (slot.index < 0 || slot.index >= n) continue;
                const float theta = (offset + slot.centre) / radius;
                const float c = std::cos(theta), s = std::sin(theta);
                Placement& p = out.placements[slot.index];
                p.pos = {radius * c, y, radius * s};
                p.normal = {-c, 0.0f, -s};
                p.cellW = 1.02f * slot.width;
                p.cellH = rowHeight;
            }
        }
    }

    out.enclosure.kind = 2;
    out.enclosure.radius = radius + 0.04f;
    out.enclosure.height = 3.0f * height;
    return {{2.0f * radius, rowHeight, 2.0f * radius}, enclosingExtentFloor};
}

Margins placeRoom(int n, const Settings& settings, const AspectFunction& aspect, LayoutResult& out)
{
    // Outward directions of the six faces, in the order they take items.
    static constexpr Float3 faceDirections[6] = {{0, 0, -1}, {1, 0, 0},  {0, 0, 1},
                                                 {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const float side = 9.0f * settings.spread;
    const float span = side + 0.3f;
    int start = 0;
    for (int f = 0; f < 6; ++f) {
        const int faceCount = n / 6 + (f < n % 6 ? 1 : 0);
        if (faceCount <= 0) continue;
        const Float3 d = faceDirections[f];
        const Float3 normal = {-d.x, -d.y, -d.z};
        // The same frame the shader lays a tiled quad in, so rows run along the quads' width.
        const Float3 reference = std::fabs(normal.y) > 0.9995f ? Float3{0, 0, -1} : Float3{0, 1, 0};
        const Float3 right = normalised(cross(reference, normal));
        const Float3 up = cross(normal, right);
        const int rowCount = toInt(std::floor(std::sqrt(static_cast<float>(faceCount)) + 0.5f), 1, faceCount);
        const float rowHeight = span / static_cast<float>(rowCount);
        const auto rows = fillRows(start, faceCount, std::vector<float>(rowCount, span), aspect);
        const float half = side / 2.0f;
        for (int k = 0; k < rowCount; ++k) {
            const float v = span / 2.0f - (static_cast<float>(k) + 0.5f) * rowHeight;
            for (const RowSlot& slot : rows[k]) {
                if (slot.index < 0 || slot.index >= n) continue;
                const float along = slot.centre - span / 2.0f;
                Placement& p = out.placements[slot.index];
                p.pos = {along * right.x + half * d.x + v * up.x, along * right.y + half * d.y + v * up.y,
                         along * right.z + half * d.z + v * up.z};
                p.normal = normal;
                p.cellW = slot.width;
                p.cellH = rowHeight;
            }
        }
        start += faceCount;
    }
    out.enclosure.kind = 3;
    out.enclosure.size = side + 0.08f;
    return {{side, side, side}, enclosingExtentFloor};
}

void placeSphere(int n, float s, LayoutResult& out)
{
    const float radius = std::max(s * std::sqrt(static_cast<float>(n) / (4.0f * pi)), 4.0f);
    for (int i = 0; i < n; ++i) {
        const float phi = std::acos(1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n));
        const float theta = static_cast<float>(i) * goldenAngle;
        const Float3 u = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
        setFree(out.placements[i], radius * u.x, radius * u.y, radius * u.z, -u.x, -u.y, -u.z);
    }
}

void placeHelix(int n, float s, float spread, LayoutResult& out)
{
    const float r = 4.5f * spread;
    const float perTurn = std::max(4.0f * pi * r / s, 8.0f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / perTurn;
        const float theta = twoPi * t + ((i & 1) ? pi : 0.0f);
        const float c = std::cos(theta), sn = std::sin(theta);
        setFree(out.placements[i], r * c, r * sn, -1.15f * s * t, -c, -sn, 0.0f);
    }
}

void placeTunnel(int n, float s, float spread, LayoutResult& out)
{
    const float r = 5.0f * spread;
    const int perRing = toInt(std::floor(twoPi * r / s + 0.5f), 6, INT_MAX);
    for (int i = 0; i < n; ++i) {
        const int ring = i / perRing, k = i % perRing;
        float theta = twoPi * static_cast<float>(k) / static_cast<float>(perRing);
        if (ring & 1) theta += pi / static_cast<float>(perRing);
        const float c = std::cos(theta), sn = std::sin(theta);
        setFree(out.placements[i], r * c, r * sn, -static_cast<float>(ring) * s, -c, -sn, 0.0f);
    }
}

void placeGalaxy(int n, float s, int32_t seed, LayoutResult& out)
{
    Mulberry32 stream{mulberryStateFrom(static_cast<double>(seed) * 977.0 + 3.0)};
    const float disc = 0.9f * s * std::sqrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float rho = 2.0f + disc * std::pow(f, 0.75f);
        const float u1 = stream.nextFloat();
        const float theta = static_cast<float>(i % 3) * (twoPi / 3.0f) + 5.0f * rho / disc +
                            0.6f * (u1 - 0.5f) * (1.0f - 0.5f * f);
        const float u2 = stream.nextFloat();
        const float u3 = stream.nextFloat();
        const float u4 = stream.nextFloat();
        const float y = ((u2 + u3 + u4 - 1.5f) / 1.5f) * 2.5f * s * (1.0f - 0.7f * f) - 4.0f;
        setFree(out.placements[i], rho * std::cos(theta), y, rho * std::sin(theta), 0.0f, 1.0f, 0.0f);
    }
}

void placeLattice(int n, float s, LayoutResult& out)
{
    if (n <= 0) return;
    const int side = ceilCubeRoot(n);
    const int layerSize = side * side;
    const int layers = static_cast<int>(std::ceil(static_cast<double>(n) / static_cast<double>(layerSize)));
    const float step = 1.6f * s;
    const float centreXY = static_cast<float>(side - 1) / 2.0f;
    const float centreZ = static_cast<float>(layers - 1) / 2.0f;
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i % side) - centreXY) * step;
        const float y = (static_cast<float>((i / side) % side) - centreXY) * step;
        const float z = (static_cast<float>(i / layerSize) - centreZ) * step;
        setFree(out.placements[i], x, y, z, 0.0f, 0.0f, 1.0f);
    }
}

void placeCloud(int n, float s, int32_t seed, LayoutResult& out)
{
    Mulberry32 stream{mulberryStateFrom(static_cast<double>(seed) * 977.0 + 3.0)};
    const float side = 1.9f * s * std::cbrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        const float u1 = stream.nextFloat();
        const float u2 = stream.nextFloat();
        const float u3 = stream.nextFloat();
        const float u4 = stream.nextFloat();
        const float u5 = stream.nextFloat();
        const float c = 2.0f * u1 - 1.0f;
        const float theta = twoPi * u2;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - c * c));
        setFree(out.placements[i], (u3 - 0.5f) * side, (u4 - 0.5f) * side, (u5 - 0.5f) * side,
                ring * std::cos(theta), c, ring * std::sin(theta));
    }
}

void placeTorus(int n, float s, LayoutResult& out)
{
    const float major = std::max(0.32f * s * std::sqrt(static_cast<float>(n)), 7.0f);
    const float minor = 0.38f * major;
    for (int i = 0; i < n; ++i) {
        const double a = 0.6180339887 * static_cast<double>(i);
        const double b = 0.7548776662 * static_cast<double>(i);
        const float u = twoPi * static_cast<float>(a - std::floor(a));
        const float v = twoPi * static_cast<float>(b - std::floor(b));
        const float cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
        const float ringRadius = major + minor * cv;
        setFree(out.placements[i], ringRadius * cu, minor * sv, ringRadius * su, -(cv * cu), -sv, -(cv * su));
    }
}

void placeWall(int n, float s, LayoutResult& out)
{
    if (n <= 0) return;
    const int cols = static_cast<int>(std::ceil(std::sqrt(1.7 * static_cast<double>(n))));
    const int rows = static_cast<int>(std::ceil(static_cast<double>(n) / static_cast<double>(cols)));
    const float step = 1.05f * s;
    const float centreX = static_cast<float>(cols - 1) / 2.0f;
    const float centreY = static_cast<float>(rows - 1) / 2.0f;
    for (int i = 0; i < n; ++i) {
        const int row = i / cols;
        setFree(out.placements[i], (static_cast<float>(i % cols) - centreX) * step,
                (centreY - static_cast<float>(row)) * step, -14.0f, 0.0f, 0.0f, 1.0f);
    }
}

void placeWhirlpool(int n, float s, LayoutResult& out)
{
    const float depth = 2.5f * s * std::sqrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float rho = 1.6f + 0.22f * depth * f;
        const float theta = static_cast<float>(i) * goldenAngle;
        const float c = std::cos(theta), sn = std::sin(theta);
        setFree(out.placements[i], rho * c, rho * sn, -f * depth, -c, -sn, 0.0f);
    }
}

void applyJitter(int n, float s, const Settings& settings, LayoutResult& out)
{
    if (!(settings.jitter > 0.0f)) return;
    const float amount = settings.jitter * s * 1.6f;
    const uint32_t seed = static_cast<uint32_t>(settings.seed);
    for (int i = 0; i < n; ++i) {
        const uint32_t index = static_cast<uint32_t>(i);
        Float3& pos = out.placements[i].pos;
        pos.x += (itemHash(index, 3u * seed + 2u) - 0.5f) * amount;
        pos.y += (itemHash(index, 3u * seed + 3u) - 0.5f) * amount;
        pos.z += (itemHash(index, 3u * seed + 4u) - 0.5f) * amount;
    }
}

// Turns a and b (the two coordinates across the axis) by alpha, as x and z about y or x and y about z.
void turn(float& a, float& b, float alpha)
{
    const float c = std::cos(alpha), s = std::sin(alpha);
    const float a2 = a * c - b * s;
    const float b2 = b * c + a * s;
    a = a2;
    b = b2;
}

void applyTwist(int n, float twist, char axis, Float3 lo, Float3 hi, LayoutResult& out)
{
    if (twist == 0.0f) return;
    const bool aboutY = axis == 'y';
    const float low = aboutY ? lo.y : lo.z;
    const float high = aboutY ? hi.y : hi.z;
    const float mid = (low + high) / 2.0f;
    const float half = std::max((high - low) / 2.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        Placement& p = out.placements[i];
        const float c = aboutY ? p.pos.y : p.pos.z;
        const float alpha = twist * pi * (c - mid) / half;
        if (aboutY) {
            turn(p.pos.x, p.pos.z, alpha);
            turn(p.normal.x, p.normal.z, alpha);
        } else {
            turn(p.pos.x, p.pos.y, alpha);
            turn(p.normal.x, p.normal.y, alpha);
        }
    }
}

} // namespace

std::vector<std::vector<RowSlot>> fillRows(int firstIndex, int count, const std::vector<float>& rowLengths,
                                           const AspectFunction& aspect)
{
    const int rowCount = static_cast<int>(rowLengths.size());
    std::vector<std::vector<RowSlot>> rows(rowCount);
    if (rowCount == 0) return rows;
    count = std::max(count, 0);

    double total = 0.0;
    for (float length : rowLengths)
        total += length;
    std::vector<int> counts(rowCount);
    int64_t assigned = 0;
    for (int r = 0; r < rowCount; ++r) {
        const float product = static_cast<float>(count) * rowLengths[r];
        counts[r] = std::max(1, toInt(std::floor(static_cast<double>(product) / total), 0, count));
        assigned += counts[r];
    }

    // Longest rows first, equal lengths in row order; a NaN length sorts last.
    std::vector<int> sorted(rowCount);
    std::iota(sorted.begin(), sorted.end(), 0);
    auto sortKey = [&](int r) { return std::isnan(rowLengths[r]) ? -INFINITY : rowLengths[r]; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return sortKey(a) > sortKey(b); });
    for (int64_t k = 0; assigned < count; ++k, ++assigned)
        ++counts[sorted[k % rowCount]];
    for (int64_t step = 0; assigned > count && step < 8 * int64_t(rowCount); ++step) {
        int& rowItems = counts[sorted[step % rowCount]];
        if (rowItems > 1) {
            --rowItems;
            --assigned;
        }
    }

    int next = firstIndex;
    for (int r = 0; r < rowCount; ++r) {
        double aspectSum = 0.0;
        for (int j = next; j < next + counts[r]; ++j)
            aspectSum += aspect(j);
        std::vector<RowSlot>& row = rows[r];
        row.reserve(counts[r]);
        double x = 0.0;
        for (int j = next; j < next + counts[r]; ++j) {
            // Aspects are above 0 by contract; a row without any width to share gets equal shares.
            const double width = aspectSum > 0.0 ? static_cast<double>(rowLengths[r]) * aspect(j) / aspectSum
                                                 : static_cast<double>(rowLengths[r]) / counts[r];
            row.push_back({j, static_cast<float>(x + width / 2.0), static_cast<float>(width)});
            x += width;
        }
        next += counts[r];
    }
    return rows;
}

void generateLayout(int layout, int count, const Settings& settings, const AspectFunction& aspect,
                    LayoutResult& out)
{
    const int n = std::max(count, 0);
    if (layout < 0 || layout >= layoutCount) layout = 0;
    out.placements.assign(n, Placement{});
    out.enclosure = Enclosure{};
    out.extents = Float3{};

    // fillRows may name indices past the last item; only real items reach the caller's function.
    const AspectFunction itemAspect = [&](int i) { return i >= 0 && i < n ? aspect(i) : 1.0f; };
    const float s = 1.3f * settings.spread;
    Margins margins{{2.0f * s, 2.0f * s, 2.0f * s}, freeExtentFloor};
    switch (layout) {
    case 0:
        margins = placeCocoon(n, settings, itemAspect, out);
        break;
    case 1:
        margins = placeCyclorama(n, settings, itemAspect, out);
        break;
    case 2:
        margins = placeRoom(n, settings, itemAspect, out);
        break;
    case 3:
        placeSphere(n, s, out);
        break;
    case 4:
        placeHelix(n, s, settings.spread, out);
        break;
    case 5:
        placeTunnel(n, s, settings.spread, out);
        break;
    case 6:
        placeGalaxy(n, s, settings.seed, out);
        break;
    case 7:
        placeLattice(n, s, out);
        break;
    case 8:
        placeCloud(n, s, settings.seed, out);
        break;
    case 9:
        placeTorus(n, s, out);
        break;
    case 10:
        placeWall(n, s, out);
        break;
    default:
        placeWhirlpool(n, s, out);
        break;
    }

    applyJitter(n, s, settings, out);

    Float3 lo, hi;
    if (n > 0) {
        lo = hi = out.placements[0].pos;
        for (const Placement& p : out.placements) {
            lo = {std::min(lo.x, p.pos.x), std::min(lo.y, p.pos.y), std::min(lo.z, p.pos.z)};
            hi = {std::max(hi.x, p.pos.x), std::max(hi.y, p.pos.y), std::max(hi.z, p.pos.z)};
        }
    }

    applyTwist(n, settings.twist, layoutTable[layout].axis, lo, hi, out);

    out.extents = {std::max(hi.x - lo.x + margins.margin.x, margins.floor),
                   std::max(hi.y - lo.y + margins.margin.y, margins.floor),
                   std::max(hi.z - lo.z + margins.margin.z, margins.floor)};
}
