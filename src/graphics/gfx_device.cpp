// Gfx construction, device creation and release: the EGL context, the seven program pairs, the
// buffers, the motes, the fixed states, the atlas and the detail texture.
#include "graphics/gfx.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "graphics/shader_source.h"
#include "imaging/image.h"

namespace {
constexpr int32_t frameBytes = 592;
constexpr int32_t blitBytes = 16;
constexpr int32_t instanceBytes = 80;
constexpr uint32_t moteSeed = 12345;

// A float RGBA of tileBackground, the colour every new texture slice starts with.
const float tileBackgroundFloat[4] = {tileBackground[0] / 255.0f, tileBackground[1] / 255.0f,
                                      tileBackground[2] / 255.0f, 1.0f};

void deleteBuffer(GLuint& name)
{
    if (name) glDeleteBuffers(1, &name);
    name = 0;
}

void deleteTexture(GLuint& name)
{
    if (name) glDeleteTextures(1, &name);
    name = 0;
}

void deleteShader(GLuint& name)
{
    if (name) glDeleteShader(name);
    name = 0;
}

void deleteProgram(GLuint& name)
{
    if (name) glDeleteProgram(name);
    name = 0;
}

void deleteVertexArray(GLuint& name)
{
    if (name) glDeleteVertexArrays(1, &name);
    name = 0;
}

void deleteSampler(GLuint& name)
{
    if (name) glDeleteSamplers(1, &name);
    name = 0;
}

void deleteSurface(cairo_surface_t*& surface)
{
    if (surface) cairo_surface_destroy(surface);
    surface = nullptr;
}

// True when the renderbuffer format can be multisampled with `samples` samples.
bool supportsSamples(GLenum format, int samples)
{
    GLint count = 0;
    glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
    if (count <= 0) return false;
    std::vector<GLint> counts(static_cast<size_t>(count));
    glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, count, counts.data());
    return std::find(counts.begin(), counts.end(), samples) != counts.end();
}

BlendState makeBlendState(bool enable, GLenum source, GLenum destination)
{
    BlendState state;
    state.enable = enable;
    state.source = source;
    state.destination = destination;
    return state;
}

// An attribute of `components` floats at `offset` of binding `binding`.
void addAttribute(GLuint layout, GLuint location, GLint components, GLuint offset, GLuint binding)
{
    glEnableVertexArrayAttrib(layout, location);
    glVertexArrayAttribFormat(layout, location, components, GL_FLOAT, GL_FALSE, offset);
    glVertexArrayAttribBinding(layout, location, binding);
}

GLuint makeLayout()
{
    GLuint layout = 0;
    glCreateVertexArrays(1, &layout);
    return layout;
}

GLuint makeImmutableBuffer(const void* data, size_t bytes)
{
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(bytes), data, 0);
    return buffer;
}

GLuint makeDynamicBuffer(size_t bytes)
{
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferData(buffer, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    return buffer;
}
} // namespace

TexturePlace atlasCellPlace(int32_t cell)
{
    const int32_t cellsPerPage = atlasCellsPerRow * atlasCellsPerRow;
    TexturePlace place;
    place.page = cell / cellsPerPage;
    place.x = (cell % atlasCellsPerRow) * atlasCellSize;
    place.y = ((cell / atlasCellsPerRow) % atlasCellsPerRow) * atlasCellSize;
    return place;
}

TexturePlace detailSlotPlace(int32_t slot)
{
    TexturePlace place;
    place.page = slot / 16;
    place.x = (slot % 4) * detailCellSize;
    place.y = ((slot % 16) / 4) * detailCellSize;
    return place;
}

std::vector<float> motePositionList()
{
    std::mt19937 generator(moteSeed);
    std::vector<float> positions(static_cast<size_t>(moteCount) * 3);
    for (float& coordinate : positions) {
        // The top 24 bits as a fraction of 2^24: uniform in [0, 1), exact in a float.
        const float unit = static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f);
        coordinate = unit * 40.0f - 20.0f;
    }
    return positions;
}

Gfx::Gfx() : shaderSource(shaderSourceText) {}

Gfx::~Gfx()
{
    releaseAll();
}

bool Gfx::makeContext(std::string& error, SDL_Window* target)
{
    device = openDisplay(target);
    if (device == EGL_NO_DISPLAY) {
        error = "DirectX (DXGI 1.6) is not available.";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "Couldn't start Direct3D 11 on the graphics card.";
        return false;
    }
    // 4.6 first, then 4.5 alone: the programs need nothing beyond 4.5.
    for (EGLint wantedMinor : {6, 5}) {
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     4,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     wantedMinor,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        context = eglCreateContext(device, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context != EGL_NO_CONTEXT) break;
    }
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context) ||
        epoxy_gl_version() < 45) {
        error = "Couldn't start Direct3D 11 on the graphics card.";
        return false;
    }
    return true;
}

bool Gfx::createDevice(const AdapterId* adapter, std::string& error, SDL_Window* target)
{
    // EGL's surfaceless platform offers the default device only; a wanted adapter that is not the
    // one we get is treated like one that was not found.
    (void)adapter;
    if (!makeContext(error, target)) return false;

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    adapterName = renderer ? renderer : "";
    if (epoxy_has_gl_extension("GL_EXT_memory_object")) {
        // Device UUIDs are indexed; a context spans one device, the first.
        GLint devices = 0;
        while (glGetError() != GL_NO_ERROR) {
        }
        glGetIntegerv(GL_NUM_DEVICE_UUIDS_EXT, &devices);
        if (devices > 0) {
            glGetUnsignedBytei_vEXT(GL_DEVICE_UUID_EXT, 0, adapterLuid.bytes.data());
            adapterLuid.known = glGetError() == GL_NO_ERROR;
        }
    }

    // Rows are stored top first as the Scene's images are, and depth runs 0..1 (reversed by Proj).
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);

    if (!createPrograms(error)) return false;

    frameBuffer = makeDynamicBuffer(frameBytes);
    blitBuffer = makeDynamicBuffer(blitBytes);
    instanceBuffer = makeDynamicBuffer(static_cast<size_t>(maxInstances) * instanceBytes);
    instanceView = instanceBuffer;
    if (!frameBuffer || !instanceView) {
        error = "Couldn't create GPU buffers.";
        return false;
    }

    createMeshes();
    const std::vector<float> motes = motePositionList();
    motePositions = makeImmutableBuffer(motes.data(), motes.size() * sizeof(float));
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    moteCorners = makeImmutableBuffer(corners, sizeof corners);

    createFixedStates();
    multisampleCount = supportsSamples(GL_RGBA8, 4) && supportsSamples(GL_DEPTH_COMPONENT32F, 4) ? 4 : 1;

    ensureAtlasPages(1);

    if (!makeTextureArray(atlasPageSize, 2, true, detail, detailView, detailMipLevels)) {
        error = "Couldn't create the detail texture.";
        return false;
    }
    if (!atlas) {
        error = "Couldn't create the photo atlas.";
        return false;
    }
    return true;
}

bool Gfx::createPrograms(std::string& error)
{
    struct Pair
    {
        const char* vertexEntry;
        const char* pixelEntry;
        GLuint* vertexShader;
        GLuint* pixelShader;
        GLuint* program;
    };
    const Pair pairs[] = {
        {"SwarmVS", "SwarmPS", &swarmVS, &swarmPS, &swarmProgram},
        {"BackVS", "BackPS", &backVS, &backPS, &backProgram},
        {"MoteVS", "MotePS", &moteVS, &motePS, &moteProgram},
        {"LineVS", "LinePS", &lineVS, &linePS, &lineProgram},
        {"BlitVS", "BlitPS", &blitVS, &blitPS, &blitProgram},
        {"PanelVS", "PanelPS", &panelVS, &panelPS, &panelProgram},
        {"OverlayVS", "OverlayPS", &overlayVS, &overlayPS, &overlayProgram},
    };
    for (const Pair& pair : pairs) {
        if (!compileShaderPair(pair.vertexEntry, pair.pixelEntry, *pair.vertexShader, *pair.pixelShader,
                               *pair.program, error))
            return false;
        // Each input layout follows its vertex program, as it is made from that program's inputs.
        if (pair.program == &swarmProgram) {
            swarmLayout = makeLayout();
            addAttribute(swarmLayout, 0, 2, 0, 0);
            addAttribute(swarmLayout, 1, 2, 8, 0);
        } else if (pair.program == &backProgram) {
            backLayout = makeLayout();
            addAttribute(backLayout, 0, 3, 0, 0);
            addAttribute(backLayout, 1, 3, 12, 0);
        } else if (pair.program == &moteProgram) {
            moteLayout = makeLayout();
            addAttribute(moteLayout, 0, 2, 0, 0);
            addAttribute(moteLayout, 1, 3, 0, 1);
            glVertexArrayBindingDivisor(moteLayout, 1, 1);
        } else if (pair.program == &lineProgram) {
            lineLayout = makeLayout();
            addAttribute(lineLayout, 0, 3, 0, 0);
            addAttribute(lineLayout, 1, 4, 12, 0);
        }
    }
    emptyLayout = makeLayout();
    return true;
}

void Gfx::createMeshes()
{
    const int32_t divisions[2] = {denseQuadDivisions, coarseQuadDivisions};
    for (int i = 0; i < 2; ++i) {
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        buildQuadMesh(divisions[i], vertices, indices);
        quadVertices[i] = makeImmutableBuffer(vertices.data(), vertices.size() * sizeof(float));
        quadIndices[i] = makeImmutableBuffer(indices.data(), indices.size() * sizeof(uint16_t));
        quadIndexCounts[i] = static_cast<int32_t>(indices.size());
    }
}

void Gfx::createFixedStates()
{
    glCreateSamplers(1, &anisoSampler);
    glSamplerParameteri(anisoSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(anisoSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameterf(anisoSampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8.0f);
    glSamplerParameterf(anisoSampler, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(anisoSampler, GL_TEXTURE_MAX_LOD, 3.402823466e38f);
    glSamplerParameterf(anisoSampler, GL_TEXTURE_LOD_BIAS, 0.0f);
    glCreateSamplers(1, &linearSampler);
    glSamplerParameteri(linearSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(linearSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLuint sampler : {anisoSampler, linearSampler}) {
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }

    blendStates[0] = makeBlendState(false, GL_ONE, GL_ZERO);
    blendStates[1] = makeBlendState(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blendStates[2] = makeBlendState(true, GL_SRC_ALPHA, GL_ONE);
    blendStates[3] = makeBlendState(true, GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    panelBlend = makeBlendState(true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    depthWrite = DepthState{true, true};
    depthTest = DepthState{true, false};
    depthOff = DepthState{false, false};
    rasterState.made = true;
}

void Gfx::applyBlend(const BlendState& state)
{
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!state.enable) {
        glDisablei(GL_BLEND, 0);
        return;
    }
    glEnablei(GL_BLEND, 0);
    glBlendEquationSeparatei(0, GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparatei(0, state.source, state.destination, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Gfx::applyDepth(const DepthState& state)
{
    if (!state.test) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
    glDepthMask(state.write ? GL_TRUE : GL_FALSE);
}

void Gfx::applyRaster()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_DEPTH_CLAMP);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
}

bool Gfx::compileShader(const std::string& source, const char* entry, GLenum stage, GLuint& shader,
                        std::string& error)
{
    const std::string preamble = std::string("#version 450 core\n#define ENTRY_") + entry + " 1\n#line 1\n";
    const char* parts[2] = {preamble.c_str(), source.c_str()};
    shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    error = std::string("Shader ") + entry + " failed: " + (log.empty() ? "unknown error" : log);
    deleteShader(shader);
    return false;
}

bool Gfx::compileShaderPair(const char* vertexEntry, const char* pixelEntry, GLuint& vertexShader,
                            GLuint& pixelShader, GLuint& program, std::string& error)
{
    if (!compileShader(shaderSource, vertexEntry, GL_VERTEX_SHADER, vertexShader, error) ||
        !compileShader(shaderSource, pixelEntry, GL_FRAGMENT_SHADER, pixelShader, error))
        return false;
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, pixelShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    // GL checks the pair only when linking; the message names the pixel program like a compile failure.
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    error = std::string("Shader ") + pixelEntry + " failed: " + (log.empty() ? "unknown error" : log);
    deleteProgram(program);
    return false;
}

bool Gfx::makeTextureArray(int size, int slices, bool arrayView, GLuint& texture, GLuint& view, int& mipCount)
{
    const int levels = static_cast<int>(std::floor(std::log2(std::max(size, 1)))) + 1;
    GLuint made = 0;
    glCreateTextures(arrayView ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, 1, &made);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (arrayView)
        glTextureStorage3D(made, levels, GL_RGBA8, size, size, slices);
    else
        glTextureStorage2D(made, levels, GL_RGBA8, size, size);
    if (!made || glGetError() != GL_NO_ERROR) {
        deleteTexture(made);
        return false;
    }
    // Every level cleared to one colour is already its own mip chain.
    for (int level = 0; level < levels; ++level)
        glClearTexImage(made, level, GL_RGBA, GL_FLOAT, tileBackgroundFloat);
    texture = made;
    view = made;
    mipCount = levels;
    return true;
}

void Gfx::writeDynamicBuffer(GLuint buffer, const void* data, size_t bytes)
{
    if (!buffer) return;
    // Orphan the old storage so the driver never waits for draws that still read it.
    glInvalidateBufferData(buffer);
    glNamedBufferSubData(buffer, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Gfx::releaseAll()
{
    if (d2dContext.drawing()) d2dContext.endDraw();
    if (context != EGL_NO_CONTEXT) {
        // Another renderer's context that was current stays current afterwards.
        const EGLContext previous = eglGetCurrentContext();
        const EGLDisplay previousDisplay = eglGetCurrentDisplay();
        releaseWindowSurface();
        eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        releaseWindowTargets();
        deleteBuffer(windowQuad);
        deleteSampler(linearSampler);
        deleteSampler(anisoSampler);
        deleteTexture(detail);
        deleteTexture(atlas);
        detailView = atlasView = 0;
        deleteBuffer(rayBuffer);
        deleteBuffer(moteCorners);
        deleteBuffer(motePositions);
        deleteBuffer(skinIndices);
        deleteBuffer(skinVertices);
        for (int i = 1; i >= 0; --i) {
            deleteBuffer(quadIndices[i]);
            deleteBuffer(quadVertices[i]);
        }
        deleteBuffer(instanceBuffer);
        instanceView = 0;
        deleteBuffer(blitBuffer);
        deleteBuffer(frameBuffer);
        for (GLuint* layout : {&emptyLayout, &lineLayout, &moteLayout, &backLayout, &swarmLayout})
            deleteVertexArray(*layout);
        for (GLuint* program : {&overlayProgram, &panelProgram, &blitProgram, &lineProgram, &moteProgram,
                                &backProgram, &swarmProgram})
            deleteProgram(*program);
        for (GLuint* shader : {&blitPS, &linePS, &motePS, &backPS, &swarmPS, &blitVS, &lineVS, &moteVS,
                               &backVS, &swarmVS, &overlayPS, &overlayVS, &panelPS, &panelVS})
            deleteShader(*shader);
        deleteBuffer(panelVertexBuffer);
        deleteTexture(overlayTexture);
        deleteTexture(panelTexture);
        panelView = 0;
        eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(device, context);
        if (previous != EGL_NO_CONTEXT && previous != context)
            eglMakeCurrent(previousDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
        context = EGL_NO_CONTEXT;
    }
    deleteSurface(overlayBitmap);
    deleteSurface(panelBitmap);
    // The display is shared by every context of the process, so it is left initialised.
    device = EGL_NO_DISPLAY;
    if (writeFactory) g_object_unref(writeFactory);
    writeFactory = nullptr;
    window = nullptr;
    rayCapacity = 0;
    skinIndexCount = 0;
    atlasPages = atlasMipLevels = detailMipLevels = 0;
    rayVertices = std::vector<float>();
    presentPixels = std::vector<uint8_t>();
    adapterName.clear();
}
