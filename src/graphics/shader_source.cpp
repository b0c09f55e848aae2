// The shader text: the Frame block, the instance records and the seven program pairs (photos,
// membrane skin, motes, rays, window blit, headset panel, comfort overlay).
#include "graphics/shader_source.h"

// Matrices are row-major for the whole text, so View * vec4(p, 1) applies View to a column vector
// exactly as the Scene's row-by-row matrices mean it. smoothStep is written out rather than taken
// from GLSL, whose smoothstep is undefined when the edges are equal or reversed.
const char* const shaderSourceText = R"GLSL(
layout(std140, row_major, binding = 0) uniform Frame
{
    mat4 View;
    mat4 Proj;
    vec3 Cam;        float Mix;
    vec3 CamR;       float Stagger;
    vec3 CamU;       float Time;
    vec3 Wrap;       float WrapOn;
    vec3 PopPos;     float Size;
    vec3 FogColor;   float SizeVar;
    vec3 HiColor;    float Drift;
    vec3 BackOffset; float Facing;
    float Hi; float FogNear; float FogFar; float Grid;
    float Inset; float Pulse; float Gap; float Mem;
    float MemR; float PopAmp; float PopT; float Clock;
    float Opacity; float Blend; float PaperFrame; float PixAngle;
    vec4 HDTile[8];
    vec4 HDTime[8];
    float SoftEdge; float Vignette; float Fade; float EdgePass;
};

layout(std140, binding = 1) uniform BlitCB
{
    vec2 UvOffset;
    vec2 UvScale;
};

float saturate(float x) { return clamp(x, 0.0, 1.0); }
vec2 saturate(vec2 x) { return clamp(x, 0.0, 1.0); }
float smoothStep(float a, float b, float x)
{
    float t = saturate((x - a) / (b - a));
    return t * t * (3.0 - 2.0 * t);
}
vec3 glmod3(vec3 x, vec3 y) { return x - y * floor(x / y); }
float glmod1(float x, float y) { return x - y * floor(x / y); }

// Pushes a point away from the camera inside the bubble; the stretch says how much.
vec3 membrane(vec3 w, float extraBack, out float stretch)
{
    stretch = 0.0;
    vec3 v = w - Cam;
    float d = length(v);
    if (Mem > 0.0 && d < MemR && d > 1e-4)
    {
        float k = 1.0 - d / MemR;
        float pushed = d + Mem * k * k;
        stretch = (pushed - d) / Mem;
        return Cam + v * ((pushed + extraBack * k) / d);
    }
    return w;
}

// The pop ripple spreading from where the viewer broke through the sheet.
vec3 popRipple(vec3 w, vec3 n, out float ripple)
{
    ripple = 0.0;
    float age = Clock - PopT;
    if (PopAmp > 0.0 && age >= 0.0 && age < 6.0)
    {
        float r = length(w - PopPos);
        float x = r - 2.2 * age;
        float env = exp(-1.1 * x * x) * exp(-0.8 * age);
        ripple = env * PopAmp * max(0.0, sin(5.0 * x));
        return w + n * sin(5.0 * x) * env * PopAmp;
    }
    return w;
}

#if defined(ENTRY_SwarmVS) || defined(ENTRY_SwarmPS)
#ifdef ENTRY_SwarmVS
#define SWARM_IO out
#else
#define SWARM_IO in
#endif
layout(location = 0) SWARM_IO vec2 atlasUv;
layout(location = 1) SWARM_IO vec3 detailUvPage;      // detail uv, detail page
layout(location = 2) SWARM_IO vec2 local;             // the quad's own uv before any spill
layout(location = 3) SWARM_IO vec4 fogNearHiStretch;  // fog, near, highlight, stretch
layout(location = 4) SWARM_IO float ripple;
layout(location = 5) flat SWARM_IO vec3 pageSlotFade; // atlas page, detail slot or -1, detail fade
layout(location = 6) flat SWARM_IO vec3 drawnSoft;    // drawn width, drawn height (m), soft border (m)
#endif

#ifdef ENTRY_SwarmVS
struct Inst
{
    vec4 from;
    vec4 to;
    vec4 nfrom;
    vec4 nto;
    vec4 tile;
};
layout(std430, binding = 0) readonly buffer Insts
{
    Inst insts[];
};
layout(location = 0) in vec2 POSITION;
layout(location = 1) in vec2 TEXCOORD;

void main()
{
    Inst it = insts[gl_InstanceID];
    float t = saturate(Mix * (1.0 + Stagger) - it.tile.z * Stagger);
    t = t * t * (3.0 - 2.0 * t);
    vec3 p = mix(it.from.xyz, it.to.xyz, t);
    vec3 nm = mix(it.nfrom.xyz, it.nto.xyz, t);
    float nl = length(nm);
    vec3 n = nl < 1e-3 ? vec3(0.0, 0.0, 1.0) : nm / max(nl, 1e-6);
    float s = it.tile.z * 6.2831853;
    float cellW = it.nfrom.w;
    float cellH = it.nto.w;
    bool tiled = cellW > 0.0;

    if (tiled)
        p += n * Drift * 0.4 * sin(Time * 0.7 + dot(it.to.xyz, vec3(0.14, 0.2, 0.12)));
    else
        p += Drift * 0.6 * vec3(sin(Time * 0.31 + 7.0 * s), sin(Time * 0.23 + 11.0 * s), cos(Time * 0.27 + 5.0 * s));
    if (WrapOn > 0.5)
        p = Cam + glmod3(p - Cam + Wrap * 0.5, Wrap) - Wrap * 0.5;

    float size = Size * (1.0 + SizeVar * (2.0 * it.tile.w - 1.0) * 0.85) * (1.0 + Pulse * 0.35 * sin(2.0 * Time + 3.0 * s));
    float aspect = it.tile.y;
    vec2 quad = tiled ? vec2(cellW, cellH) * (1.0 - Gap) : vec2(size * sqrt(aspect), size / sqrt(aspect));
    bool spill = EdgePass > 0.5;
    float fw = SoftEdge * 0.35 * min(quad.x, quad.y);
    vec2 drawn = spill ? quad + 2.0 * fw : quad;
    vec2 q = POSITION * drawn;

    vec3 up = abs(n.y) > 0.9995 ? vec3(0.0, 0.0, -1.0) : vec3(0.0, 1.0, 0.0);
    vec3 right = normalize(cross(up, n));
    vec3 up2 = cross(n, right);
    float f = tiled ? 1.0 : Facing;
    vec3 w = p + mix(CamR * q.x + CamU * q.y, right * q.x + up2 * q.y, f);

    float stretch;
    w = membrane(w, 0.0, stretch);
    float rip;
    w = popRipple(w, n, rip);
    vec4 vp = View * vec4(w, 1.0);

    float cell = floor(it.tile.x + 0.5);
    float page = floor(cell / (Grid * Grid));
    float c = cell - page * Grid * Grid;
    float column = glmod1(c, Grid);
    float row = floor(c / Grid);

    vec2 cuv = spill ? saturate(0.5 + (TEXCOORD - 0.5) * (drawn / quad)) : TEXCOORD;
    if (tiled)
    {
        float ca = cellW / cellH;
        if (aspect > ca)
            cuv = 0.5 + (cuv - 0.5) * vec2(ca / aspect, 1.0);
        else
            cuv = 0.5 + (cuv - 0.5) * vec2(1.0, aspect / ca);
    }
    vec2 lu = cuv * (1.0 - 2.0 * Inset) + Inset;
    atlasUv = vec2((column + lu.x) / Grid, (row + 1.0 - lu.y) / Grid);

    float slot = -1.0;
    float fade = 0.0;
    for (int k = 0; k < 32; k++)
    {
        if (abs(HDTile[k / 4][k % 4] - cell) < 0.5)
        {
            slot = float(k);
            fade = saturate((Clock - HDTime[k / 4][k % 4]) / 0.35);
        }
    }
    float h = max(slot, 0.0);
    float hc = glmod1(h, 16.0);
    detailUvPage = vec3((glmod1(hc, 4.0) + lu.x) / 4.0, (floor(hc / 4.0) + 1.0 - lu.y) / 4.0, floor(h / 16.0));

    local = TEXCOORD;
    float dist = -vp.z;
    fogNearHiStretch = vec4(smoothStep(FogNear, FogFar, dist), smoothStep(0.12, 0.5, dist),
                            abs(it.from.w - Hi) < 0.5 ? 1.0 : 0.0, stretch);
    ripple = rip;
    pageSlotFade = vec3(page, slot, fade);
    drawnSoft = vec3(drawn, spill ? 2.0 * fw : fw);
    gl_Position = Proj * vp;
}
#endif

#ifdef ENTRY_SwarmPS
layout(binding = 1) uniform sampler2DArray Atlas;
layout(binding = 2) uniform sampler2DArray Detail;
layout(location = 0) out vec4 result;

void main()
{
    vec4 c = texture(Atlas, vec3(atlasUv, pageSlotFade.x));
    if (pageSlotFade.y > -0.5)
        c = mix(c, texture(Detail, detailUvPage), pageSlotFade.z);
    vec3 col = c.rgb;
    float e = min(min(local.x, 1.0 - local.x), min(local.y, 1.0 - local.y));
    bool border = fogNearHiStretch.z > 0.5 && e < 0.025;
    if (border)
        col = HiColor;
    else if (PaperFrame > 0.0 && e < 0.012 * PaperFrame)
        col = mix(col, vec3(0.9, 0.88, 0.82), 0.85);

    float st = smoothStep(0.15, 0.9, fogNearHiStretch.w);
    col = mix(col, 0.35 * col + vec3(0.04, 0.06, 0.08), 0.85 * st);
    col += vec3(0.75, 0.85, 0.95) * 0.22 * (smoothStep(0.2, 0.5, st) - smoothStep(0.5, 0.8, st));
    col += vec3(0.8, 0.9, 1.0) * 0.28 * saturate(2.5 * ripple);

    float soft = 1.0;
    float b = drawnSoft.z;
    if (SoftEdge > 0.0 && !border && b > 0.0)
    {
        vec2 k = max(b - min(local, 1.0 - local) * drawnSoft.xy, 0.0);
        soft = smoothStep(0.0, 1.0, 1.0 - length(k) / b);
    }
    float fog = fogNearHiStretch.x;
    float near = fogNearHiStretch.y;
    float keep = 1.0 - fog;

    if (EdgePass > 0.5 && EdgePass < 1.5)
    {
        if (soft < 0.999 || near < 0.5)
            discard;
        result = vec4(mix(FogColor, col, keep), 1.0);
    }
    else if (EdgePass > 1.5 && EdgePass < 2.5)
    {
        if (soft >= 0.999 || near < 0.5)
            discard;
        result = vec4(mix(FogColor, col, keep), pow(soft, 0.75));
    }
    else if (Blend < 0.5)
    {
        if (near < 0.5)
            discard;
        result = vec4(mix(FogColor, col, keep * soft), 1.0);
    }
    else if (Blend < 1.5)
        result = vec4(mix(FogColor, col, keep), Opacity * keep * near * soft);
    else
        result = vec4(col * Opacity * keep * near * soft, 1.0);
}
#endif

#ifdef ENTRY_BackVS
layout(location = 0) in vec3 POSITION;
layout(location = 1) in vec3 NORMAL;
layout(location = 0) out float skinStretch;
layout(location = 1) out float skinFog;

void main()
{
    vec3 w = POSITION + BackOffset;
    vec3 n = -normalize(NORMAL);
    w += n * Drift * 0.4 * sin(Time * 0.7 + dot(w, vec3(0.14, 0.2, 0.12)));
    float stretch;
    w = membrane(w, 0.3, stretch);
    float rip;
    w = popRipple(w, n, rip);
    vec4 vp = View * vec4(w, 1.0);
    skinStretch = stretch;
    skinFog = smoothStep(FogNear, FogFar, -vp.z);
    gl_Position = Proj * vp;
}
#endif

#ifdef ENTRY_BackPS
layout(location = 0) in float skinStretch;
layout(location = 1) in float skinFog;
layout(location = 0) out vec4 result;

void main()
{
    vec3 skin = vec3(0.05, 0.065, 0.08) + vec3(0.05, 0.06, 0.07) * smoothStep(0.2, 1.0, skinStretch);
    result = vec4(mix(FogColor, skin, 1.0 - skinFog), 1.0);
}
#endif

#ifdef ENTRY_MoteVS
layout(location = 0) in vec2 POSITION;
layout(location = 1) in vec3 INSTPOS;
layout(location = 0) out vec2 corner;
layout(location = 1) out float alpha;

void main()
{
    vec3 p = Cam + glmod3(INSTPOS - Cam + 20.0, vec3(40.0)) - 20.0;
    vec4 vp = View * vec4(p, 1.0);
    float d = max(-vp.z, 1e-3);
    alpha = (1.0 - smoothStep(6.0, 20.0, d)) * smoothStep(0.3, 1.5, d);
    float px = 1.5 * clamp(18.0 / d, 1.0, 4.0);
    vp.xy += POSITION * px * PixAngle * d;
    corner = POSITION;
    gl_Position = Proj * vp;
}
#endif

#ifdef ENTRY_MotePS
layout(location = 0) in vec2 corner;
layout(location = 1) in float alpha;
layout(location = 0) out vec4 result;

void main()
{
    float a = (1.0 - smoothStep(0.1, 0.5, length(corner))) * alpha * 0.35;
    result = vec4(vec3(0.75, 0.82, 0.85) * a, 1.0);
}
#endif

#if defined(ENTRY_LineVS) || defined(ENTRY_PanelVS)
layout(location = 0) in vec3 POSITION;
layout(location = 1) in vec4 COLOR;
layout(location = 0) out vec4 colour;

void main()
{
    colour = COLOR;
    gl_Position = Proj * (View * vec4(POSITION, 1.0));
}
#endif

#ifdef ENTRY_LinePS
layout(location = 0) in vec4 colour;
layout(location = 0) out vec4 result;

void main() { result = colour; }
#endif

#ifdef ENTRY_PanelPS
layout(binding = 3) uniform sampler2D PanelTex;
layout(location = 0) in vec4 colour;
layout(location = 0) out vec4 result;

// The panel texture is already premultiplied by the 2-D drawing.
void main() { result = texture(PanelTex, colour.xy); }
#endif

#if defined(ENTRY_BlitVS) || defined(ENTRY_OverlayVS)
layout(location = 0) out vec2 screenUv;

// One triangle covering the screen, from the vertex index alone.
void main()
{
    vec2 p = vec2(gl_VertexID == 1 ? 2.0 : 0.0, gl_VertexID == 2 ? 2.0 : 0.0);
    vec2 screen = vec2(2.0 * p.x - 1.0, 1.0 - 2.0 * p.y);
#ifdef ENTRY_BlitVS
    screenUv = UvOffset + p * UvScale;
#else
    screenUv = screen;
#endif
    gl_Position = vec4(screen, 0.0, 1.0);
}
#endif

#ifdef ENTRY_BlitPS
layout(binding = 0) uniform sampler2D BlitSrc;
layout(location = 0) in vec2 screenUv;
layout(location = 0) out vec4 result;

void main() { result = vec4(texture(BlitSrc, screenUv).rgb, 1.0); }
#endif

#ifdef ENTRY_OverlayPS
layout(location = 0) in vec2 screenUv;
layout(location = 0) out vec4 result;

// The tangent of this pixel's angle off straight ahead, from the eye's own (possibly asymmetric)
// projection: GLSL indexes [column][row], so Proj[2][0] is row 0, column 2.
void main()
{
    vec2 t = vec2((screenUv.x + Proj[2][0]) / Proj[0][0], (screenUv.y + Proj[2][1]) / Proj[1][1]);
    float inner = 0.75 - 0.35 * Vignette;
    float a = smoothStep(inner, inner + 0.45, length(t)) * Vignette;
    result = vec4(0.0, 0.0, 0.0, max(a, Fade));
}
#endif
)GLSL";
