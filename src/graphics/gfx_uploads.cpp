// The GpuSink side of Gfx: atlas growth, thumbnail and detail uploads, mip batching, instances,
// quad density, and the photo quad and membrane skin meshes.
#include "graphics/gfx.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "imaging/image.h"
#include "layouts/layout_generator.h"
#include "scene/inst.h"

namespace {
constexpr float pi = 3.14159265358979f;

const float tileBackgroundFloat[4] = {tileBackground[0] / 255.0f, tileBackground[1] / 255.0f,
                                      tileBackground[2] / 255.0f, 1.0f};

void pushVertex(std::vector<float>& out, float x, float y, float z, float nx, float ny, float nz)
{
    out.insert(out.end(), {x, y, z, nx, ny, nz});
}

void buildSphere(float radius, std::vector<float>& vertices, std::vector<uint32_t>& indices)
{
    for (int i = 0; i <= 110; ++i) {
        const float theta = pi * static_cast<float>(i) / 110.0f;
        for (int j = 0; j <= 160; ++j) {
            const float phi = 2.0f * pi * static_cast<float>(j) / 160.0f;
            const float x = -std::sin(theta) * std::cos(phi), y = std::cos(theta),
                        z = std::sin(theta) * std::sin(phi);
            pushVertex(vertices, radius * x, radius * y, radius * z, x, y, z);
        }
    }
    for (uint32_t i = 0; i < 110; ++i)
        for (uint32_t j = 0; j < 160; ++j) {
            const uint32_t h = 161 * i + j;
            // The pole bands carry one triangle per cell: the other would be degenerate.
            if (i != 0) indices.insert(indices.end(), {h + 1, h, h + 162});
            if (i != 109) indices.insert(indices.end(), {h, h + 161, h + 162});
        }
}

void buildCylinder(float radius, float height, std::vector<float>& vertices, std::vector<uint32_t>& indices)
{
    for (int i = 0; i <= 96; ++i) {
        const float y = height / 2.0f - height * static_cast<float>(i) / 96.0f;
        for (int j = 0; j <= 192; ++j) {
            const float phi = 2.0f * pi * static_cast<float>(j) / 192.0f;
            const float s = std::sin(phi), c = std::cos(phi);
            pushVertex(vertices, radius * s, y, radius * c, s, 0.0f, c);
        }
    }
    for (uint32_t i = 0; i < 96; ++i)
        for (uint32_t j = 0; j < 192; ++j) {
            const uint32_t a = 193 * i + j;
            indices.insert(indices.end(), {a, a + 193, a + 1, a + 193, a + 194, a + 1});
        }
}

void buildBox(float side, std::vector<float>& vertices, std::vector<uint32_t>& indices)
{
    struct Face
    {
        float n[3], u[3], v[3];
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces) {
        const uint32_t first = static_cast<uint32_t>(vertices.size() / 6);
        for (int a = 0; a <= 48; ++a)
            for (int b = 0; b <= 48; ++b) {
                const float fu = (static_cast<float>(b) / 48.0f - 0.5f) * side;
                const float fv = (static_cast<float>(a) / 48.0f - 0.5f) * side;
                float p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = face.n[k] * side / 2.0f + face.u[k] * fu + face.v[k] * fv;
                pushVertex(vertices, p[0], p[1], p[2], face.n[0], face.n[1], face.n[2]);
            }
        for (uint32_t a = 0; a < 48; ++a)
            for (uint32_t b = 0; b < 48; ++b) {
                const uint32_t q = first + 49 * a + b;
                indices.insert(indices.end(), {q, q + 49, q + 1, q + 1, q + 49, q + 50});
            }
    }
}
} // namespace

void buildQuadMesh(int32_t n, std::vector<float>& vertices, std::vector<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    const float step = 1.0f / static_cast<float>(n);
    for (int j = 0; j <= n; ++j)
        for (int k = 0; k <= n; ++k) {
            const float u = static_cast<float>(k) * step, v = static_cast<float>(j) * step;
            vertices.insert(vertices.end(), {u - 0.5f, 0.5f - v, u, 1.0f - v});
        }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            const auto a = static_cast<uint16_t>((n + 1) * j + k);
            const auto b = static_cast<uint16_t>(a + n + 1);
            indices.insert(indices.end(), {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                                           b, static_cast<uint16_t>(b + 1)});
        }
}

void buildSkinMesh(const Enclosure& enclosure, std::vector<float>& vertices, std::vector<uint32_t>& indices)
{
    vertices.clear();
    indices.clear();
    if (enclosure.kind == 1)
        buildSphere(enclosure.radius, vertices, indices);
    else if (enclosure.kind == 2)
        buildCylinder(enclosure.radius, enclosure.height, vertices, indices);
    else if (enclosure.kind == 3)
        buildBox(enclosure.size, vertices, indices);
}

void Gfx::ensureAtlasPages(int32_t pages)
{
    pages = std::max(std::min(pages, maxAtlasPages()), 1);
    if (atlasPages >= pages || !context) return;
    // A size the driver refused once is not tried again (a texture that large fails every time).
    if (atlasFailedPages != 0 && pages >= atlasFailedPages) return;

    GLuint grown = 0;
    const int levels = static_cast<int>(std::log2(atlasPageSize)) + 1;
    while (glGetError() != GL_NO_ERROR) {
    }
    glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &grown);
    if (grown) glTextureStorage3D(grown, levels, GL_RGBA8, atlasPageSize, atlasPageSize, pages);
    if (!grown || glGetError() != GL_NO_ERROR) {
        if (grown) glDeleteTextures(1, &grown);
        atlasFailedPages = pages;
        logLine("Graphics: couldn't make room for %d photos (%d atlas pages); showing the first %d",
                pages * 256, pages, atlasPages * 256);
        return;
    }
    // New pages start as tile background on every level (a uniform page is its own mip chain);
    // old pages come across whole, mips included, so only pages still waiting for mips need them.
    for (int level = 0; level < levels; ++level)
        glClearTexImage(grown, level, GL_RGBA, GL_FLOAT, tileBackgroundFloat);
    if (atlas) {
        for (int level = 0; level < std::min(levels, atlasMipLevels); ++level) {
            const int side = atlasPageSize >> level;
            glCopyImageSubData(atlas, GL_TEXTURE_2D_ARRAY, level, 0, 0, 0, grown, GL_TEXTURE_2D_ARRAY, level,
                               0, 0, 0, side, side, atlasPages);
        }
        glDeleteTextures(1, &atlas);
    }
    atlas = grown;
    atlasView = grown;
    atlasMipLevels = levels;
    atlasPages = pages;
    atlasDirty = true;
}

void Gfx::uploadThumb(int32_t cell, const Image& tile, const std::vector<Image>& mipLevels)
{
    (void)mipLevels; // mip chains are made on the GPU
    if (tile.width != atlasCellSize || tile.height != atlasCellSize ||
        tile.pixels.size() != static_cast<size_t>(atlasCellSize) * atlasCellSize * 4 || cell < 0 ||
        cell >= maxAtlasPages() * 256)
        return;
    const TexturePlace place = atlasCellPlace(cell);
    ensureAtlasPages(place.page + 1);
    if (place.page >= atlasPages) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTextureSubImage3D(atlas, 0, place.x, place.y, place.page, atlasCellSize, atlasCellSize, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, tile.pixels.data());
    atlasDirty = true;
    atlasDirtyPages |= 1u << place.page;
}

bool Gfx::wantsMipLevels()
{
    return false;
}

void Gfx::uploadDetail(int32_t slot, const Image& image)
{
    if (image.width != detailCellSize || image.height != detailCellSize ||
        image.pixels.size() != static_cast<size_t>(detailCellSize) * detailCellSize * 4 || slot < 0 ||
        slot >= detailSlots || !detail)
        return;
    const TexturePlace place = detailSlotPlace(slot);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTextureSubImage3D(detail, 0, place.x, place.y, place.page, detailCellSize, detailCellSize, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, image.pixels.data());
    detailDirty = true;
    detailDirtyPages |= 1u << place.page;
}

void Gfx::generatePageMips(GLuint texture, int levels, uint32_t pages)
{
    // A view of one slice confines the mip generation to that page: regenerating a whole array of
    // up to 32 pages costs far more than the few pages written between two calls.
    for (int page = 0; page < 32; ++page) {
        if (!(pages & (1u << page))) continue;
        GLuint slice = 0;
        glGenTextures(1, &slice);
        glTextureView(slice, GL_TEXTURE_2D, texture, GL_RGBA8, 0, static_cast<GLuint>(levels),
                      static_cast<GLuint>(page), 1);
        glGenerateTextureMipmap(slice);
        glDeleteTextures(1, &slice);
    }
}

void Gfx::generateMips()
{
    if (atlasDirty && atlasView) generatePageMips(atlasView, atlasMipLevels, atlasDirtyPages);
    if (detailDirty && detailView) generatePageMips(detailView, detailMipLevels, detailDirtyPages);
    atlasDirty = false;
    detailDirty = false;
    atlasDirtyPages = 0;
    detailDirtyPages = 0;
}

void Gfx::uploadInstances(std::span<const Inst> records)
{
    if (records.empty() || !instanceBuffer) return;
    const size_t count = std::min(records.size(), static_cast<size_t>(maxInstances));
    writeDynamicBuffer(instanceBuffer, records.data(), count * sizeof(Inst));
}

void Gfx::setDenseQuads(bool dense)
{
    denseQuads = dense;
}

void Gfx::setEnclosure(const Enclosure& enclosure)
{
    if (skinVertices) glDeleteBuffers(1, &skinVertices);
    if (skinIndices) glDeleteBuffers(1, &skinIndices);
    skinVertices = skinIndices = 0;
    skinIndexCount = 0;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    buildSkinMesh(enclosure, vertices, indices);
    if (indices.empty() || !context) return;
    glCreateBuffers(1, &skinVertices);
    glNamedBufferStorage(skinVertices, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                         vertices.data(), 0);
    glCreateBuffers(1, &skinIndices);
    glNamedBufferStorage(skinIndices, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                         indices.data(), 0);
    skinIndexCount = static_cast<int32_t>(indices.size());
}
