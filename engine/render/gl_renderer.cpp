#include "render/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "base/log.h"
#include "director/director.h"
#include "render/texture.h"
#include "render/texture_cache.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sprout {

// A picture uploaded in slices finds a whole frame's slice decoded ahead.
static_assert(Texture2D::kBandsAhead * Texture2D::kBandBytes == Renderer::kUploadBytesPerFrame,
              "the bands decoded ahead hold one frame's upload");

namespace {

// 16384 quads are 65536 vertices: the most a 16-bit index can reach.
constexpr int kMaxQuads = 16384;

static_assert(sizeof(QuadVertex) == 20, "vertex layout is 2 floats, 2 floats, 4 bytes");
static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex), "a quad is four vertices");

// Each shader is "#version 100", the program's defines, then one of these
// bodies. TINTED adds the vertex colour, a premultiplied tint and opacity.
// Pictures drawn untinted and fully opaque (white vertices, nearly every
// sprite) leave it out: one attribute and four varyings fewer for the driver
// to set up per triangle and interpolate per pixel, and the same pixels, as
// the texel times white is the texel.
const char* const kTinted = "#define TINTED 1\n";

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying vec2 v_texCoord;
#ifdef TINTED
attribute vec4 a_color;
varying lowp vec4 v_color;
#endif
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
#ifdef TINTED
    v_color = a_color;
#endif
}
)";

const char* const kTexturedFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
#ifdef TINTED
varying lowp vec4 v_color;
#endif
void main() {
#ifdef TINTED
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
#else
    gl_FragColor = texture2D(u_texture, v_texCoord);
#endif
}
)";

const char* const kColourFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Mesa's software driver bins every frame's triangles into 64 KB blocks and
// frees them once the frame is drawn: tens of megabytes a frame with tens of
// thousands of sprites. glibc gives free memory at the top of its heap back
// to the system once 128 KB are free there, so each such frame faulted the
// same pages in again (over a third of the frame thread's time). Up to 64 MB of
// free heap now stay for reuse; frames as light as the game's free far less.
void keepFreedHeapForReuse() {
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD)
    static const bool once = mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) != 0;
    (void)once;
#endif
}

// What each program is made of, in the order of GLRenderer::Program.
struct ProgramSource {
    const char* defines;
    const char* fragment;
    bool textured;
};
const ProgramSource kProgramSources[] = {
    {kTinted, kTexturedFragment, true},
    {kTinted, kColourFragment, false},
    {"", kTexturedFragment, true},
};

GLRenderer* g_current = nullptr;
std::uint32_t g_nextGeneration = 1;

GLuint compile(GLenum type, const char* defines, const char* body) {
    GLuint s = glCreateShader(type);
    if (!s) return 0;
    const char* parts[] = {"#version 100\n", defines, body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        logEngine("GL shader does not compile: %s", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* defines, const char* fragment) {
    GLuint v = compile(GL_VERTEX_SHADER, defines, kVertexShader);
    GLuint f = compile(GL_FRAGMENT_SHADER, defines, fragment);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_texCoord");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetProgramInfoLog(p, sizeof info - 1, nullptr, info);
        logEngine("GL program does not link: %s", info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Program `p` of kProgramSources linked, in use, its sampler on unit 0; 0
// when it cannot be made.
GLuint makeProgram(int p) {
    const ProgramSource& src = kProgramSources[p];
    const GLuint program = link(src.defines, src.fragment);
    if (!program) return 0;
    glUseProgram(program);
    if (src.textured) glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
}

// The state every draw of quads relies on: no depth, culling or dithering,
// blending on, tight pixel rows, texture unit 0, and the quad vertex layout
// read from `vertexBuffer`, indexed by `indexBuffer`.
void setQuadDrawingState(GLuint vertexBuffer, GLuint indexBuffer) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
}

// Fresh RGBA8 storage of w x h, bound, filtered linearly and clamped at the
// edges (how every texture is sampled).
GLuint makeTexture(int w, int h, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

int roundPx(float v) { return static_cast<int>(std::lround(v)); }

// Whether every pixel the quads draw has alpha one: an opaque picture under
// fully opaque corners.
bool opaqueEverywhere(const Texture2D* texture, const Quad* quads, int count) {
    if (!texture || !texture->isOpaque()) return false;
    for (int i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (q.bl.color.a != 255 || q.br.color.a != 255 || q.tl.color.a != 255 || q.tr.color.a != 255) return false;
    }
    return true;
}

// Whether any corner of the quad is tinted or less than fully opaque.
bool tinted(const Quad& q) {
    const Color4B white;
    return !(q.bl.color == white && q.br.color == white && q.tl.color == white && q.tr.color == white);
}

}  // namespace

GLRenderer::GLRenderer() {
    keepFreedHeapForReuse();
    batch_.reserve(kMaxQuads);
    targets_.reserve(8);
    generation_ = g_nextGeneration++;
    ready_ = createObjects();
    g_current = this;
    setTextureDeleter(&GLRenderer::deleteNames);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    Texture2D::setMaxSide(maxTexture);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    setSurface(std::max(1, vp[2]), std::max(1, vp[3]), 0);
}

GLRenderer::~GLRenderer() {
    forgetPrepared();
    if (ready_) {
        freeWarmObjects();
        for (const auto& kv : liveTextures_) glDeleteTextures(1, &kv.first);
        for (std::uint32_t f : liveFramebuffers_) glDeleteFramebuffers(1, &f);
        forgetObjects();
    }
    if (g_current == this) {
        g_current = nullptr;
        setTextureDeleter(nullptr);
        Texture2D::setMaxSide(0);
    }
}

bool GLRenderer::createObjects() {
    static_assert(sizeof kProgramSources / sizeof kProgramSources[0] == kPrograms, "a source for every program");
    // Only the program nearly every picture is drawn with is linked now; the
    // others on their first use, so that starting up compiles no shader the
    // first frames do not draw with.
    std::fill(std::begin(programFailed_), std::end(programFailed_), false);
    if (!ensureProgram(kUntinted)) {
        logEngine("GL renderer: no shaders, nothing will be drawn");
        return false;
    }

    std::vector<GLushort> indices(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const GLushort b = static_cast<GLushort>(q * 4);
        // bl, br, tl and br, tr, tl
        GLushort* p = &indices[static_cast<size_t>(q) * 6];
        p[0] = b; p[1] = static_cast<GLushort>(b + 1); p[2] = static_cast<GLushort>(b + 2);
        p[3] = static_cast<GLushort>(b + 1); p[4] = static_cast<GLushort>(b + 3); p[5] = static_cast<GLushort>(b + 2);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * sizeof(Quad)), nullptr, GL_STREAM_DRAW);
    ringQuads_ = 0;
    warmed_ = 0;
    invalidateState();
    return glGetError() == GL_NO_ERROR;
}

bool GLRenderer::ensureProgram(int p) {
    if (programs_[p]) return true;
    if (programFailed_[p]) return false;
    programs_[p] = makeProgram(p);
    if (!programs_[p]) {
        programFailed_[p] = true;
        logEngine("GL renderer: shader program %d cannot be made; what it would draw is left out", p);
        return false;
    }
    projLocation_[p] = glGetUniformLocation(programs_[p], "u_projection");
    curProgram_ = p;
    projDirty_[p] = true;
    return true;
}

void GLRenderer::forgetObjects() {
    for (GLuint& p : programs_) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    vertexBuffer_ = indexBuffer_ = 0;
}

void GLRenderer::invalidateState() {
    curProgram_ = -1;
    curTexture_ = 0xFFFFFFFFu;
    curBlend_ = BlendFunc{0xFFFFFFFFu, 0xFFFFFFFFu};
    std::fill(std::begin(projDirty_), std::end(projDirty_), true);
    if (!ready_ && !vertexBuffer_) return;
    setQuadDrawingState(vertexBuffer_, indexBuffer_);
}

void GLRenderer::setSurface(int w, int h, std::uint32_t framebuffer) {
    surfaceW_ = std::max(1, w);
    surfaceH_ = std::max(1, h);
    surfaceFbo_ = framebuffer;
    if (targets_.empty()) targets_.emplace_back();
    Target& s = targets_.front();
    s.framebuffer = surfaceFbo_;
    s.width = surfaceW_;
    s.height = surfaceH_;
    layOutSurface(s);
    if (targets_.size() == 1 && ready_) {
        flush();
        applyTarget(s);
    }
}

void GLRenderer::layOutSurface(Target& s) const {
    const Director& d = Director::instance();
    Rect units = d.getVisibleRect();
    if (!(units.size.width > 0.f) || !(units.size.height > 0.f))
        units = Rect(0.f, 0.f, static_cast<float>(surfaceW_), static_cast<float>(surfaceH_));
    s.units = units;
    // The design area in this surface's pixels (the surface may differ from
    // the frame size the director knows; the mapping is proportional).
    const Size win = d.getWinSize();
    const float px = static_cast<float>(s.width) / units.size.width;
    const float py = static_cast<float>(s.height) / units.size.height;
    const int x0 = std::max(0, roundPx((0.f - units.origin.x) * px));
    const int y0 = std::max(0, roundPx((0.f - units.origin.y) * py));
    const int x1 = std::min(s.width, roundPx((win.width - units.origin.x) * px));
    const int y1 = std::min(s.height, roundPx((win.height - units.origin.y) * py));
    s.area = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    s.areaClips = x0 > 0 || y0 > 0 || x1 < s.width || y1 < s.height;
    s.sideArt = 0;
}

void GLRenderer::deleteNames(std::uint32_t name, std::uint32_t framebuffer, std::uint32_t generation) {
    GLRenderer* r = g_current;
    if (!r || !r->ready_ || generation != r->generation_) return;
    if (name && name == r->batchTexture_ && !r->batch_.empty()) r->flush();
    if (framebuffer && r->liveFramebuffers_.erase(framebuffer)) glDeleteFramebuffers(1, &framebuffer);
    if (auto it = name ? r->liveTextures_.find(name) : r->liveTextures_.end(); it != r->liveTextures_.end()) {
        r->removeTextureBytes(it->second);
        r->liveTextures_.erase(it);
        glDeleteTextures(1, &name);
        if (r->curTexture_ == name) r->curTexture_ = 0xFFFFFFFFu;
    }
}

std::uint32_t GLRenderer::ensureTexture(Texture2D* t) {
    // A picture on an atlas page draws from the page.
    t = t->glTexture();
    t->setDrawnInFrame(frame_);
    if (t->glGeneration() == generation_ && t->glName()) {
        // The context stayed: what was kept for it is not needed.
        if (t->hasKeptContent()) t->takeContent();
        return t->glName();
    }
    const int w = t->pixelsWide(), h = t->pixelsHigh();
    if (w <= 0 || h <= 0) return 0;
    // One being uploaded in slices is finished now: it is drawn this frame.
    if (Prepared* p = preparedEntry(t); p && p->name && !p->done) {
        while (!p->done) uploadRows(*p, kUploadEverything);
        return t->glGeneration() == generation_ ? t->glName() : 0;
    }
    if (!t->isRenderTarget()) {
        // A picture goes up band by band as its rows are decoded.
        Prepared p;
        p.texture = t;
        while (!p.done) uploadRows(p, kUploadEverything);
        return t->glGeneration() == generation_ ? t->glName() : 0;
    }
    std::vector<std::uint8_t> kept = t->takeContent();
    const bool restore = kept.size() == static_cast<std::size_t>(w) * h * 4;
    const GLuint name = newPictureTexture(w, h, restore ? kept.data() : nullptr);
    if (!name) return 0;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logEngine("render target %s (%dx%d): framebuffer incomplete (0x%x)", t->name().c_str(), w, h, status);
        glDeleteFramebuffers(1, &fbo);
        fbo = 0;
    } else {
        liveFramebuffers_.insert(fbo);
        // A new render target starts fully transparent; a recreated one
        // with what it held (when that was kept).
        if (!restore) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.f, 0.f, 0.f, 0.f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, top().framebuffer);
    applyClip(top());
    t->setGl(name, fbo, generation_);
    return name;
}

std::uint32_t GLRenderer::newPictureTexture(int w, int h, const void* pixels) {
    // Errors from before are not this texture's.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLuint name = makeTexture(w, h, pixels);
    curTexture_ = name;
    // The driver could not find the memory: the texture has no storage.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteTextures(1, &name);
        curTexture_ = 0xFFFFFFFFu;
        return 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
    liveTextures_[name] = bytes;
    addTextureBytes(bytes);
    return name;
}

GLRenderer::Prepared* GLRenderer::preparedEntry(const Texture2D* t) {
    for (Prepared& p : prepared_)
        if (p.texture.get() == t) return &p;
    return nullptr;
}

void GLRenderer::prepare(Texture2D* texture) {
    if (!texture || !ready_) return;
    Texture2D* t = texture->glTexture();
    if (preparedEntry(t)) return;
    Prepared p;
    p.texture = t;
    p.done = t->glGeneration() == generation_ && t->glName();
    if (!p.done) t->prefetch();
    prepared_.push_back(std::move(p));
}

std::size_t GLRenderer::uploadRows(Prepared& p, std::size_t budget) {
    Texture2D* t = p.texture.get();
    const int w = t->pixelsWide(), h = t->pixelsHigh();
    const bool finish = budget == kUploadEverything;
    const std::size_t row = static_cast<std::size_t>(w) * 4u;
    auto giveUp = [&] {
        // Broken, gone or no memory: nothing to upload (drawing it draws nothing).
        if (p.name) deleteNames(p.name, 0, generation_);
        t->dropPixels();
        p.name = 0;
        p.done = true;
    };
    if (w <= 0 || h <= 0) {
        giveUp();
        return 0;
    }
    std::size_t sent = 0;
    while (p.rows < h && (finish || sent < budget)) {
        // At least one row of a picture begun; whole bands where the budget allows.
        const int want = finish ? h : static_cast<int>(std::clamp<std::size_t>((budget - sent) / row, 1, h));
        Texture2D::Rows r;
        if (!t->nextRows(want, finish, r)) {
            giveUp();
            return sent;
        }
        if (r.count <= 0) {
            // Waited for and none came: the rows are gone.
            if (finish) {
                giveUp();
                return sent;
            }
            break;  // the next rows are still decoding
        }
        if (r.first != p.rows) {
            logEngine("texture %s: rows from %d arrived for row %d; not uploaded", t->name().c_str(), r.first, p.rows);
            giveUp();
            return sent;
        }
        if (!p.name) {
            // Storage on the first rows; all of it at once when they are all the rows.
            p.name = newPictureTexture(w, h, r.count == h ? r.rgba : nullptr);
            if (!p.name) {
                logEngine("%s: no memory for %dx%d pixels", t->name().c_str(), w, h);
                giveUp();
                return sent;
            }
            if (r.count != h)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, r.count, GL_RGBA, GL_UNSIGNED_BYTE, r.rgba);
        } else {
            if (curTexture_ != p.name) {
                glBindTexture(GL_TEXTURE_2D, p.name);
                curTexture_ = p.name;
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, r.first, w, r.count, GL_RGBA, GL_UNSIGNED_BYTE, r.rgba);
        }
        p.rows += r.count;
        sent += row * static_cast<std::size_t>(r.count);
    }
    if (p.rows == h) {
        t->dropPixels();
        ++uploads_;
        t->setGl(p.name, 0, generation_);
        p.name = 0;
        p.done = true;
    }
    return sent;
}

bool GLRenderer::uploadPrepared(std::size_t budget) {
    if (!ready_) return true;
    const bool finish = budget == kUploadEverything;
    bool all = true;
    for (Prepared& p : prepared_) {
        if (p.done) continue;
        Texture2D* t = p.texture.get();
        if (t->glGeneration() == generation_ && t->glName()) {
            p.done = true;  // drawn meanwhile
            continue;
        }
        if (t->isRenderTarget()) {
            // Made and cleared at once: no pixels to send.
            ensureTexture(t);
            p.done = true;
            continue;
        }
        if (budget == 0 || (!finish && !t->rowsAtHand())) {
            all = false;
            continue;
        }
        const std::size_t sent = uploadRows(p, budget);
        if (!finish) budget = sent >= budget ? 0 : budget - sent;
        all = all && p.done;
    }
    return all;
}

void GLRenderer::forgetPrepared() {
    for (Prepared& p : prepared_) {
        if (p.name && ready_) deleteNames(p.name, 0, generation_);
        // An upload given up starts again from the top, its rows freed meanwhile.
        if (!p.done) p.texture->dropPixels();
    }
    prepared_.clear();
}

void GLRenderer::drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) {
    if (count <= 0 || !quads || !ready_) return;
    // A software driver builds its pixel code for each blending in the draw
    // that first needs it (some 25 ms each on llvmpipe), and the first frame
    // is what a player waits for at start-up. What has alpha one everywhere
    // draws the same pixels premultiplied as without blending, so the first
    // frame draws it so, with the blending of the pictures around it; from the
    // second frame on it goes without blending.
    if (frame_ == 1 && blend == BlendFunc::opaque() && opaqueEverywhere(texture, quads, count))
        blend = BlendFunc::premultiplied();
    const Target& t = top();
    const double perUnit = blend == BlendFunc::opaque() ? 0.0 : screensPerUnit(t);
    // A render target remembers where it was drawn into.
    Texture2D* target = t.texture.get();
    Rect drawn;
    std::uint32_t name = 0;
    int program = kColour;
    bool started = false;
    for (int i = 0; i < count; ++i) {
        const double area = coverage(quads[i], blend, t.view, target ? &drawn : nullptr);
        if (!(area > 0.0)) continue;
        if (target) target->addDrawn(drawn.minX(), drawn.minY(), drawn.maxX(), drawn.maxY());
        if (!started) {
            if (target && top().unmade) makeTarget(top());
            // Nothing is uploaded or batched for a draw none of whose quads shows.
            if (texture) {
                name = ensureTexture(texture);
                if (!name) return;
                program = kTextured;
            }
            if (!batch_.empty() && (name != batchTexture_ || blend != batchBlend_ || program != batchProgram_))
                flush();
            started = true;
        }
        if (static_cast<int>(batch_.size()) == kMaxQuads) flush();
        batchTexture_ = name;
        batchBlend_ = blend;
        batchProgram_ = program;
        batchTinted_ = batchTinted_ || tinted(quads[i]);
        batch_.push_back(quads[i]);
        countBlended(area * perUnit);
    }
}

void GLRenderer::flush() {
    if (batch_.empty()) return;
    if (!ready_) {
        batch_.clear();
        return;
    }
    int program = batchProgram_ == kTextured && !batchTinted_ ? kUntinted : batchProgram_;
    // The untinted program draws the same pixels as the tinted one with white.
    if (program == kUntinted && !ensureProgram(kUntinted)) program = kTextured;
    if (!ensureProgram(program)) {
        batch_.clear();
        batchTinted_ = false;
        return;
    }
    applyDrawState(program, batchTexture_, batchBlend_);
    const int n = static_cast<int>(batch_.size());
    drawFromRing(batch_.data(), n);
    countDraw(n);
    batch_.clear();
    batchTinted_ = false;
}

void GLRenderer::applyDrawState(int program, std::uint32_t texture, BlendFunc blend) {
    if (curProgram_ != program) {
        glUseProgram(programs_[program]);
        curProgram_ = program;
    }
    if (projDirty_[program]) {
        const Rect& u = top().units;
        const float kx = 2.f / u.size.width, ky = 2.f / u.size.height;
        glUniform4f(projLocation_[program], kx, ky, -1.f - u.origin.x * kx, -1.f - u.origin.y * ky);
        projDirty_[program] = false;
    }
    if (program != kColour && curTexture_ != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        curTexture_ = texture;
    }
    if (curBlend_ != blend) {
        // Opaque quads replace what is underneath: no blending at all.
        const bool opaque = blend == BlendFunc::opaque();
        if (opaque != (curBlend_ == BlendFunc::opaque())) {
            if (opaque) glDisable(GL_BLEND);
            else glEnable(GL_BLEND);
        }
        if (!opaque) glBlendFunc(blend.src, blend.dst);
        curBlend_ = blend;
    }
}

void GLRenderer::drawFromRing(const Quad* quads, int n) {
    // The vertex buffer keeps its storage and is filled as a ring: each batch
    // goes after the previous one, and the draw reaches it through the index
    // buffer's offset (quad q's indices name vertices 4q to 4q + 3), so no
    // attribute is pointed anew. Replacing the storage each time instead
    // (glBufferData) has a software driver allocate and fault in new memory
    // for every batch.
    if (ringQuads_ + n > kMaxQuads) ringQuads_ = 0;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ringQuads_ * sizeof(Quad)),
                    static_cast<GLsizeiptr>(n * sizeof(Quad)), quads);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(ringQuads_) * 6 * sizeof(GLushort)));
    ringQuads_ += n;
}

namespace {

// A software driver (llvmpipe) builds a separate variant of a program for
// each blending, each format of the framebuffer drawn into and, for a program
// that samples, each shape of the bound texture: whether its width and its
// height are powers of two. The game's textures come in all four shapes
// (atlas pages of 2048 x 2003 or 2041 x 1024, full-window 1024 x 768 pictures,
// particle textures of 64 x 64, ...), and render targets are RGBA8 textures
// while the window's surface has a format of its own.
//
// The cases below are what the engine's nodes produce with the shapes the
// game's textures have: sprites premultiplied, or opaque when large and
// opaque; tinted ones; particles additive (their SRC_ALPHA source is drawn as
// ONE); the fade's colour fill; and a tinted brush stamped into a render
// target. They come in the order the screens first need them (the home
// screen's tinted buttons, the fade into a patient, the teeth screen's pages
// and paint surface, the sparkles, the tongue's pages), so that a player who
// taps on early still meets the common ones warmed.
enum WarmShape { kNpot = 0, kPotWidth = 1, kPotHeight = 2, kPot = 3, kWarmShapes = 4 };
// The warm textures' sizes, in the order of WarmShape: 3 is not a power of two, 2 is.
constexpr int kWarmShapeSize[kWarmShapes][2] = {{3, 3}, {2, 3}, {3, 2}, {2, 2}};

struct WarmCase {
    int program;  // GLRenderer::Program
    BlendFunc blend;
    int shape;        // WarmShape of the bound texture (none for kColour)
    bool intoTarget;  // drawn into an RGBA8 render target, not the surface
};
constexpr int kWarmTextured = 0, kWarmColour = 1, kWarmUntinted = 2;
constexpr BlendFunc kPremultiplied = BlendFunc::premultiplied();
constexpr BlendFunc kOpaque = BlendFunc::opaque();
constexpr BlendFunc kAdd{gl::ONE, gl::ONE};
const WarmCase kWarmCases[] = {
    // What a first frame of a full-window picture draws with: free by now
    // at 1x, where the splash is of the first shape.
    {kWarmUntinted, kPremultiplied, kNpot, false},
    {kWarmUntinted, kOpaque, kNpot, false},
    // Home and patient selection: tinted buttons and pictures; the fade.
    {kWarmTextured, kPremultiplied, kPot, false},
    {kWarmTextured, kPremultiplied, kNpot, false},
    {kWarmColour, kPremultiplied, kNpot, false},
    // Pages and full-window pictures as wide as a power of two; the paint
    // surface, and the brush stamped into it from either shape of page.
    {kWarmUntinted, kOpaque, kPotWidth, false},
    {kWarmUntinted, kPremultiplied, kPotWidth, false},
    {kWarmTextured, kPremultiplied, kPotWidth, false},
    {kWarmTextured, kPremultiplied, kPotWidth, true},
    {kWarmTextured, kPremultiplied, kNpot, true},
    // Particles.
    {kWarmTextured, kAdd, kPot, false},
    // Pages as high as a power of two.
    {kWarmUntinted, kOpaque, kPotHeight, false},
    {kWarmTextured, kPremultiplied, kPotHeight, false},
    {kWarmUntinted, kPremultiplied, kPotHeight, false},
    // Small square pictures drawn plain.
    {kWarmUntinted, kPremultiplied, kPot, false},
};

// Tiny textures of each shape and a tiny render target to draw the cases
// with: nothing is drawn into or from them (every warm quad has no area), so
// their contents stay undefined. Leaves the target's framebuffer bound and
// returns its status.
GLenum makeWarmObjectsInto(GLuint (&textures)[kWarmShapes], GLuint& targetTexture, GLuint& framebuffer) {
    for (int i = 0; i < kWarmShapes; ++i) textures[i] = makeTexture(kWarmShapeSize[i][0], kWarmShapeSize[i][1], nullptr);
    targetTexture = makeTexture(2, 2, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

}  // namespace

const int GLRenderer::kWarmVariants = static_cast<int>(sizeof kWarmCases / sizeof kWarmCases[0]);

int GLRenderer::buildVariantsAhead(const std::atomic<bool>& stop) {
    // Objects of this context alone, made the way a renderer makes its own,
    // so that the driver sees the same programs, vertex layout, textures and
    // blending as a renderer's draws ahead; deleted again at the end.
    GLuint programs[kPrograms] = {0, 0, 0};
    bool failed[kPrograms] = {false, false, false};
    GLuint textures[kWarmShapes] = {0, 0, 0, 0};
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    const Quad none{};
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof none, &none, GL_STREAM_DRAW);
    const GLushort indices[6] = {0, 1, 2, 1, 3, 2};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    setQuadDrawingState(buffers[0], buffers[1]);
    GLuint targetTexture = 0, framebuffer = 0;
    const bool targetMade = makeWarmObjectsInto(textures, targetTexture, framebuffer) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    int drawn = 0;
    for (const WarmCase& w : kWarmCases) {
        if (stop.load(std::memory_order_relaxed)) break;
        if (w.intoTarget && !targetMade) continue;
        GLuint& program = programs[w.program];
        if (!program && !failed[w.program]) failed[w.program] = (program = makeProgram(w.program)) == 0;
        if (!program) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, w.intoTarget ? framebuffer : 0);
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, textures[w.shape]);
        if (w.blend == BlendFunc::opaque()) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(w.blend.src, w.blend.dst);
        }
        // Four corners on one point: the driver builds the variant, no pixel is drawn.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        ++drawn;
    }
    glFinish();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &targetTexture);
    glDeleteTextures(kWarmShapes, textures);
    glDeleteBuffers(2, buffers);
    for (GLuint p : programs)
        if (p) glDeleteProgram(p);
    return drawn;
}

void GLRenderer::makeWarmObjects() {
    // Not counted as texture memory the game holds.
    const GLenum status = makeWarmObjectsInto(warmTextures_, warmTargetTexture_, warmFramebuffer_);
    curTexture_ = warmTargetTexture_;
    glBindFramebuffer(GL_FRAMEBUFFER, top().framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logEngine("GL renderer: no render target to draw ahead into (0x%x); render targets are not warmed", status);
        glDeleteFramebuffers(1, &warmFramebuffer_);
        warmFramebuffer_ = 0;
    }
    warmObjectsMade_ = true;
}

void GLRenderer::freeWarmObjects() {
    if (!warmObjectsMade_) return;
    for (GLuint t : warmTextures_)
        if (t == curTexture_) curTexture_ = 0xFFFFFFFFu;
    if (warmTargetTexture_ == curTexture_) curTexture_ = 0xFFFFFFFFu;
    glDeleteTextures(kWarmShapes, warmTextures_);
    glDeleteTextures(1, &warmTargetTexture_);
    if (warmFramebuffer_) glDeleteFramebuffers(1, &warmFramebuffer_);
    forgetWarmObjects();
}

void GLRenderer::forgetWarmObjects() {
    std::fill(std::begin(warmTextures_), std::end(warmTextures_), 0u);
    warmTargetTexture_ = warmFramebuffer_ = 0;
    warmObjectsMade_ = false;
}

void GLRenderer::warmNextVariant() {
    static_assert(kWarmTextured == kTextured && kWarmColour == kColour && kWarmUntinted == kUntinted,
                  "warm cases name the programs");
    if (!ready_ || targets_.size() != 1 || warmed_ >= kWarmVariants) return;
    if (!warmObjectsMade_) makeWarmObjects();
    const WarmCase& w = kWarmCases[warmed_++];
    const bool reachable = !w.intoTarget || warmFramebuffer_;
    if (reachable && ensureProgram(w.program)) {
        if (w.intoTarget) glBindFramebuffer(GL_FRAMEBUFFER, warmFramebuffer_);
        applyDrawState(w.program, warmTextures_[w.shape], w.blend);
        // Four corners on one point: two triangles of no area draw no pixel.
        const Quad none{};
        drawFromRing(&none, 1);
        if (w.intoTarget) glBindFramebuffer(GL_FRAMEBUFFER, top().framebuffer);
    }
    if (warmed_ == kWarmVariants) freeWarmObjects();
}

void GLRenderer::applyTarget(Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.width, t.height);
    std::fill(std::begin(projDirty_), std::end(projDirty_), true);
    applyClip(t);
}

Rect GLRenderer::unitsOf(const Target& t, const PixelRect& r) {
    const float ux = t.units.size.width / static_cast<float>(t.width);
    const float uy = t.units.size.height / static_cast<float>(t.height);
    return Rect(t.units.origin.x + static_cast<float>(r.x) * ux, t.units.origin.y + static_cast<float>(r.y) * uy,
                static_cast<float>(r.w) * ux, static_cast<float>(r.h) * uy);
}

double GLRenderer::screensPerUnit(const Target& t) const {
    const double px = static_cast<double>(t.width) / t.units.size.width;
    const double py = static_cast<double>(t.height) / t.units.size.height;
    return px * py / (static_cast<double>(surfaceW_) * static_cast<double>(surfaceH_));
}

void GLRenderer::applyClip(Target& t) {
    const bool area = t.areaClips && t.sideArt == 0;
    if (t.clips.empty() && !area) {
        t.view = t.units;
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    PixelRect c = t.clips.empty() ? t.area : t.clips.back();
    if (area && !t.clips.empty()) {
        const int x0 = std::max(c.x, t.area.x), y0 = std::max(c.y, t.area.y);
        const int x1 = std::min(c.x + c.w, t.area.x + t.area.w), y1 = std::min(c.y + c.h, t.area.y + t.area.h);
        c = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    t.view = unitsOf(t, c);
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.x, c.y, c.w, c.h);
}

Rect GLRenderer::visibleRect() const {
    if (targets_.empty()) return Rect();
    return targets_.back().units;
}

void GLRenderer::beginSideArt() {
    flush();
    Target& t = top();
    ++t.sideArt;
    if (ready_ && t.areaClips && t.sideArt == 1) applyClip(t);
}

void GLRenderer::endSideArt() {
    flush();
    Target& t = top();
    if (t.sideArt == 0) {
        logEngine("endSideArt without beginSideArt; ignored");
        return;
    }
    --t.sideArt;
    if (ready_ && t.areaClips && t.sideArt == 0) applyClip(t);
}

void GLRenderer::pushClip(const Rect& r) {
    flush();
    Target& t = top();
    const float sx = static_cast<float>(t.width) / t.units.size.width;
    const float sy = static_cast<float>(t.height) / t.units.size.height;
    const float ox = t.units.origin.x, oy = t.units.origin.y;
    int x0 = roundPx((r.minX() - ox) * sx), x1 = roundPx((r.maxX() - ox) * sx);
    int y0 = roundPx((r.minY() - oy) * sy), y1 = roundPx((r.maxY() - oy) * sy);
    if (r.isEmpty()) x1 = x0;
    PixelRect c{0, 0, t.width, t.height};
    if (!t.clips.empty()) c = t.clips.back();
    const int cx1 = c.x + c.w, cy1 = c.y + c.h;
    x0 = std::max(x0, c.x);
    y0 = std::max(y0, c.y);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
    t.clips.push_back(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    if (ready_) applyClip(t);
}

void GLRenderer::popClip() {
    flush();
    Target& t = top();
    if (t.clips.empty()) {
        logEngine("popClip without pushClip; ignored");
        return;
    }
    t.clips.pop_back();
    if (ready_) applyClip(t);
}

void GLRenderer::beginFrame() {
    ++frame_;
    if (targets_.size() > 1) {
        logEngine("a render target was left open; drawing goes back to the surface");
        flush();
        targets_.resize(1);
    }
    Target& s = targets_.front();
    s.clips.clear();
    layOutSurface(s);
    if (!ready_) return;
    invalidateState();
    applyTarget(s);
    // The whole surface, the bands beside the design area included.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    applyClip(s);
}

void GLRenderer::endFrame() {
    flush();
    if (frame_ >= 2) warmNextVariant();
    // Pictures and atlas pages a screen stopped drawing (the tools of a task
    // done, a panel closed) give their GPU memory back while the screen goes
    // on, when the screen holds more than the mark.
    if (frame_ % kIdleCheckFrames == 0 && frame_ > kIdleFrames) {
        if (textureBytes() > idleReleaseAbove_) releasePicturesNotDrawnSince(frame_ - kIdleFrames);
        releaseEmptyTargetsNotDrawnSince(frame_ - kIdleFrames);
    }
    finishStats();
}

void GLRenderer::submit() {
    if (!ready_) return;
    flush();
    glFlush();
}

void GLRenderer::beginTarget(Texture2D* target) {
    flush();
    if (!target || !target->isRenderTarget()) {
        logEngine("beginTarget: not a render target; drawing stays where it was");
        // Still pushed, so that the matching endTarget() pops the right level.
        Target same = top();
        targets_.push_back(std::move(same));
        return;
    }
    Target t;
    t.texture = target;
    t.width = target->pixelsWide();
    t.height = target->pixelsHigh();
    t.units = Rect(0.f, 0.f, static_cast<float>(t.width), static_cast<float>(t.height));
    t.area = PixelRect{0, 0, t.width, t.height};
    // A target holding nothing and without storage gets its storage when
    // something is drawn into it: clearing it to transparent meanwhile
    // leaves it as it is, without memory.
    const bool made = target->glName() && target->glGeneration() == generation_;
    t.unmade = !made && !target->hasPixelsToDraw() && !target->hasKeptContent();
    if (ready_ && !t.unmade) {
        ensureTexture(target);
        t.framebuffer = target->glFramebuffer();
    }
    targets_.push_back(std::move(t));
    if (ready_) applyTarget(top());
}

void GLRenderer::makeTarget(Target& t) {
    if (!t.unmade) return;
    t.unmade = false;
    ensureTexture(t.texture.get());
    t.framebuffer = t.texture->glFramebuffer();
    applyTarget(t);
}

void GLRenderer::endTarget() {
    flush();
    if (targets_.size() <= 1) {
        logEngine("endTarget without beginTarget; ignored");
        return;
    }
    targets_.pop_back();
    if (ready_) applyTarget(top());
}

void GLRenderer::clear(Color4F c) {
    flush();
    if (!ready_) return;
    Target& t = top();
    if (t.texture) t.texture->clearDrawn(c.a > 0.f);
    if (t.unmade) {
        if (!(c.a > 0.f)) return;  // transparent it is already
        makeTarget(t);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    applyClip(t);
}

void GLRenderer::readFramebuffer(std::uint32_t fbo, int w, int h, int firstRow, int count,
                                 std::vector<std::uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * static_cast<size_t>(count));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glReadPixels(0, h - firstRow - count, w, count, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, top().framebuffer);
    // GL reads bottom-up; callers want the picture's top row first.
    for (int y = 0; y < count / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(count - 1 - y)));
}

bool GLRenderer::readTarget(Texture2D* target, std::vector<std::uint8_t>& rgba) {
    rgba.clear();
    if (!ready_ || !target || !target->isRenderTarget()) return false;
    flush();
    if (!ensureTexture(target) || !target->glFramebuffer()) return false;
    const int h = target->pixelsHigh();
    readFramebuffer(target->glFramebuffer(), target->pixelsWide(), h, 0, h, rgba);
    return glGetError() == GL_NO_ERROR;
}

bool GLRenderer::readSurfaceRows(int firstRow, int count, std::vector<std::uint8_t>& rgba) {
    if (!ready_ || firstRow < 0 || count <= 0 || firstRow + count > surfaceH_) return false;
    flush();
    readFramebuffer(surfaceFbo_, surfaceW_, surfaceH_, firstRow, count, rgba);
    return glGetError() == GL_NO_ERROR;
}

bool GLRenderer::readSurface(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = surfaceW_;
    height = surfaceH_;
    if (!ready_) return false;
    flush();
    readFramebuffer(surfaceFbo_, surfaceW_, surfaceH_, 0, surfaceH_, rgba);
    return glGetError() == GL_NO_ERROR;
}

void GLRenderer::keepTargets() {
    if (!ready_) return;
    flush();
    for (Texture2D* t : Texture2D::renderTargets()) {
        if (t->glGeneration() != generation_ || !t->glFramebuffer()) continue;
        const int w = t->pixelsWide(), h = t->pixelsHigh();
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, t->glFramebuffer());
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        t->keepContent(std::move(rows));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, top().framebuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLRenderer::releasePicturesNotDrawnThisFrame() { releasePicturesNotDrawnSince(frame_); }

void GLRenderer::releasePicturesNotDrawnSince(std::uint64_t frame) {
    if (!ready_) return;
    flush();
    TextureCache::instance().forEach([this, frame](Texture2D* t) {
        if (!t || t->isRenderTarget() || !t->glName() || t->glGeneration() != generation_) return;
        if (t->drawnInFrame() >= frame || preparedEntry(t)) return;
        deleteNames(t->glName(), t->glFramebuffer(), generation_);
        t->setGl(0, 0, 0);
    });
}

void GLRenderer::releaseEmptyTargetsNotDrawnSince(std::uint64_t frame) {
    if (!ready_) return;
    for (Texture2D* t : Texture2D::renderTargets()) {
        if (!t->glName() || t->glGeneration() != generation_ || t->hasPixelsToDraw()) continue;
        if (t->drawnInFrame() >= frame) continue;
        // One being drawn into keeps its framebuffer bound.
        bool open = false;
        for (const Target& target : targets_) open = open || target.texture.get() == t;
        if (open) continue;
        deleteNames(t->glName(), t->glFramebuffer(), generation_);
        t->setGl(0, 0, 0);
    }
}

void GLRenderer::contextLost() {
    // The old names died with the context: forget them, delete nothing.
    ready_ = false;
    batch_.clear();
    batchTinted_ = false;
    for (GLuint& p : programs_) p = 0;
    vertexBuffer_ = indexBuffer_ = 0;
    forgetWarmObjects();
    liveTextures_.clear();
    forgetTextureBytes();
    // Uploads under way lost their names too: they start again.
    for (Prepared& p : prepared_) {
        if (p.rows > 0) p.texture->dropPixels();
        p.name = 0;
        p.rows = 0;
        p.done = false;
    }
    liveFramebuffers_.clear();
    generation_ = g_nextGeneration++;
    targets_.resize(std::min<size_t>(targets_.size(), 1));
    for (Target& t : targets_) t.clips.clear();
    logEngine("GL context lost");
}

void GLRenderer::contextRestored() {
    if (ready_) contextLost();
    while (glGetError() != GL_NO_ERROR) {
    }
    ready_ = createObjects();
    g_current = this;
    setTextureDeleter(&GLRenderer::deleteNames);
    if (!targets_.empty() && ready_) applyTarget(targets_.front());
    logEngine("GL context restored%s", ready_ ? "" : " without shaders");
}

}  // namespace sprout
