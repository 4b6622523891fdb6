#include "render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>

#include "base/background_worker.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "render/png.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sprout {

namespace {

// Bands of decoded rows are large and live only until they are uploaded. glibc
// raises its mmap threshold each time such a block is freed, so later ones
// come from the heap and their pages stay resident after they are freed. A
// fixed threshold keeps every large block in a mapping of its own, which
// goes back to the system as soon as it is freed. It lies below a band's
// size: a band holds whole rows, so it is a little under kBandBytes for most
// widths, and a band one byte under the threshold would stay in the heap.
void returnFreedPicturesToTheSystem() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    static const bool once = mallopt(M_MMAP_THRESHOLD, static_cast<int>(Texture2D::kBandBytes / 2)) != 0;
    (void)once;
#endif
}
TextureDeleter g_deleter = nullptr;
int g_maxSide = png::kMaxSide;
std::size_t g_budget = Texture2D::kDefaultDecodedBudget;
std::size_t g_decoded = 0;
int g_aheadBeforeUpload = 1;

std::atomic<std::size_t> g_rowBytes{0};
std::atomic<std::size_t> g_peakRowBytes{0};

void holdRowBytes(std::size_t bytes) {
    const std::size_t now = g_rowBytes.fetch_add(bytes) + bytes;
    std::size_t peak = g_peakRowBytes.load();
    while (now > peak && !g_peakRowBytes.compare_exchange_weak(peak, now)) {
    }
}

std::size_t decodedSize(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u; }

std::vector<Texture2D*>& targets() {
    static std::vector<Texture2D*>* list = new std::vector<Texture2D*>;  // lives as long as the process
    return *list;
}
}  // namespace

const std::vector<Texture2D*>& Texture2D::renderTargets() { return targets(); }

void setTextureDeleter(TextureDeleter fn) { g_deleter = fn; }

int Texture2D::maxSide() { return g_maxSide; }
void Texture2D::setMaxSide(int pixels) { g_maxSide = pixels > 0 ? std::min(pixels, png::kMaxSide) : png::kMaxSide; }
std::size_t Texture2D::decodedBudget() { return g_budget; }
void Texture2D::setDecodedBudget(std::size_t bytes) { g_budget = bytes; }
std::size_t Texture2D::decodedBytes() { return g_decoded; }
std::size_t Texture2D::rowBytesHeld() { return g_rowBytes.load(); }
std::size_t Texture2D::peakRowBytesHeld() { return g_peakRowBytes.load(); }
void Texture2D::resetPeakRowBytesHeld() { g_peakRowBytes.store(g_rowBytes.load()); }
void Texture2D::setBandsAheadBeforeUpload(int bands) { g_aheadBeforeUpload = std::clamp(bands, 1, kBandsAhead); }
int Texture2D::bandsAheadBeforeUpload() { return g_aheadBeforeUpload; }

Texture2D* Texture2D::createFromFile(const std::string& name, const std::string& path, int width, int height,
                                     float pixelsPerPoint) {
    auto* t = new Texture2D;
    t->pixelsPerPoint_ = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
    t->name_ = name;
    t->path_ = path;
    t->width_ = width;
    t->height_ = height;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromPixels(const std::string& name, int width, int height,
                                       std::vector<std::uint8_t> rgba) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        logEngine("texture %s: %zu bytes of pixels for %dx%d", name.c_str(), rgba.size(), width, height);
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    }
    t->pixels_ = std::move(rgba);
    t->keepPixels_ = true;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRegion(const std::string& name, Texture2D* page, int width, int height,
                                   const Region& r, float pixelsPerPoint) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->pixelsPerPoint_ = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
    t->region_ = true;
    t->opaque_ = r.opaque;
    const bool empty = r.w <= 0 || r.h <= 0 || !page || width <= 0 || height <= 0;
    if (empty) {
        t->trim_ = Trim{0.f, 0.f, 0.f, 0.f};
    } else {
        t->page_ = page;
        const float pw = static_cast<float>(page->pixelsWide()), ph = static_cast<float>(page->pixelsHigh());
        t->uv_ = UV{static_cast<float>(r.x) / pw, static_cast<float>(r.y) / ph, static_cast<float>(r.x + r.w) / pw,
                    static_cast<float>(r.y + r.h) / ph};
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        t->trim_ = Trim{static_cast<float>(r.left) / w, 1.f - static_cast<float>(r.top + r.h) / h,
                        static_cast<float>(r.left + r.w) / w, 1.f - static_cast<float>(r.top) / h};
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(const std::string& name, int width, int height) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
    t->clearDrawn(false);
    targets().push_back(t);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (renderTarget_) {
        auto& list = targets();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == this) {
                *it = list.back();
                list.pop_back();
                break;
            }
    }
    dropPixels();
    if (counted_) g_decoded -= decodedSize(width_, height_);
    if ((glName_ || glFramebuffer_) && g_deleter) g_deleter(glName_, glFramebuffer_, glGeneration_);
}

// The rows of a picture being decoded from its file. A band is decoded by
// whoever holds the decoder (`decoding`): a job on the background worker, or
// the frame thread when it cannot wait. Bands taken .. filled - 1 hold rows
// not yet handed back, in the slots order[taken % kBandsAhead] onwards; a
// band is decoded into the lowest free slot, so a stream that keeps few
// bands ahead allocates only that many.
struct Texture2D::RowStream {
    std::mutex mutex;
    std::condition_variable changed;  // a band was decoded, or the decoder let go
    std::string path, name;
    int width = 0, height = 0;
    int bandRows = 1;
    std::vector<std::uint8_t> bands[kBandsAhead];
    int bandFirst[kBandsAhead] = {};
    int bandCount[kBandsAhead] = {};
    bool inUse[kBandsAhead] = {};  // decoding, or holding rows not handed back
    int order[kBandsAhead] = {};   // the slot of band n at n % kBandsAhead
    std::uint64_t filled = 0;  // bands decoded
    std::uint64_t taken = 0;   // bands handed back
    int takenRows = 0;         // rows of band `taken` handed out
    bool handedAll = false;    // band `taken` is handed out whole, still in use
    int ahead = 1;             // bands decoded ahead: bandsAheadBeforeUpload() until the upload starts
    int rowsDecoded = 0;
    bool opened = false;
    bool decoding = false;
    bool scheduled = false;  // a worker job is queued or running
    bool failed = false;
    bool cancelled = false;  // the texture went
    std::string error;       // why it failed, logged by the frame thread
    png::RowDecoder decoder;

    ~RowStream() {
        for (const auto& band : bands) g_rowBytes.fetch_sub(band.size());
    }
    std::uint64_t busy() const { return filled - taken; }
    bool moreToDecode() const { return !failed && !cancelled && rowsDecoded < height; }

    // Decodes the next band; called holding the lock with `decoding` just
    // set, returns holding it. The decoder and the free band are this
    // caller's alone meanwhile.
    void decodeBand(std::unique_lock<std::mutex>& lock) {
        int index = 0;
        while (inUse[index]) ++index;  // one is free: fewer than kBandsAhead are busy
        inUse[index] = true;
        const int first = rowsDecoded;
        const bool open = !opened;
        opened = true;
        lock.unlock();
        std::string why;
        bool ok = true;
        if (open) {
            auto data = FileUtils::readPath(path);
            if (!data) {
                why = "texture " + name + ": cannot read " + path;
                ok = false;
            } else if (!decoder.open(std::move(*data), name.c_str())) {
                why = decoder.error();
                ok = false;
            } else if (decoder.width() != width || decoder.height() != height) {
                why = "texture " + name + " changed size on disk";
                ok = false;
            }
        }
        const int rows = ok ? std::min(bandRows, height - first) : 0;
        const std::size_t row = static_cast<std::size_t>(width) * 4u;
        std::vector<std::uint8_t>& band = bands[index];
        if (ok && band.empty()) {
            try {
                band.resize(row * static_cast<std::size_t>(bandRows));
                holdRowBytes(band.size());
            } catch (const std::bad_alloc&) {
                why = name + ": no memory for " + std::to_string(width) + "x" + std::to_string(bandRows) + " pixels";
                ok = false;
            }
        }
        if (ok && !decoder.read(band.data(), rows)) {
            why = decoder.error();
            ok = false;
        }
        if (ok) png::premultiply(band.data(), row * static_cast<std::size_t>(rows));
        lock.lock();
        decoding = false;
        if (ok) {
            bandFirst[index] = first;
            bandCount[index] = rows;
            order[filled % kBandsAhead] = index;
            rowsDecoded += rows;
            ++filled;
        } else {
            inUse[index] = false;
            failed = true;
            error = std::move(why);
        }
        changed.notify_all();
    }

    // What a worker's job does: bands until enough are ahead.
    static void runAhead(const std::shared_ptr<RowStream>& s) {
        std::unique_lock<std::mutex> lock(s->mutex);
        while (s->moreToDecode() && !s->decoding && s->busy() < static_cast<std::uint64_t>(s->ahead)) {
            s->decoding = true;
            s->decodeBand(lock);
        }
        s->scheduled = false;
    }

    // Queues a job when bands are wanted ahead and none is queued.
    static void schedule(const std::shared_ptr<RowStream>& s) {
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            if (s->scheduled || s->decoding || !s->moreToDecode() || s->busy() >= static_cast<std::uint64_t>(s->ahead))
                return;
            s->scheduled = true;
        }
        BackgroundWorker::shared().post([s] { runAhead(s); });
    }
};

bool Texture2D::fitsBudget() const {
    const std::size_t bytes = decodedSize(width_, height_);
    return counted_ || (bytes <= g_budget && g_decoded <= g_budget - bytes);
}

bool Texture2D::startStream() {
    if (!fitsBudget()) {
        logEngine("picture \"%s\" (%dx%d) would take the decoded pictures past their budget of %zu MB; skipped",
                  name_.c_str(), width_, height_, g_budget >> 20);
        broken_ = true;
        return false;
    }
    returnFreedPicturesToTheSystem();
    auto s = std::make_shared<RowStream>();
    s->path = path_;
    s->name = name_;
    s->width = width_;
    s->height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4u;
    s->bandRows = static_cast<int>(std::clamp<std::size_t>(kBandBytes / row, 1, static_cast<std::size_t>(height_)));
    s->ahead = g_aheadBeforeUpload;
    stream_ = std::move(s);
    if (!counted_) g_decoded += decodedSize(width_, height_);
    counted_ = true;
    return true;
}

void Texture2D::prefetch() {
    if (renderTarget_ || region_ || broken_ || path_.empty() || !pixels_.empty() || glName_ || width_ <= 0 ||
        height_ <= 0)
        return;
    if (!stream_) {
        if (!fitsBudget()) return;  // nextRows() says why
        startStream();
    }
    RowStream::schedule(stream_);
}

bool Texture2D::rowsAtHand() const {
    if (renderTarget_ || region_ || broken_ || path_.empty() || !pixels_.empty()) return true;
    // One past the budget decodes nothing: nextRows() refuses it at once.
    if (!stream_) return !fitsBudget();
    RowStream& s = *stream_;
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.failed || s.busy() > (s.handedAll ? 1u : 0u) || (!s.moreToDecode() && !s.decoding);
}

const std::vector<std::uint8_t>* Texture2D::pixels() {
    return renderTarget_ || pixels_.empty() ? nullptr : &pixels_;
}

bool Texture2D::nextRows(int maxRows, bool wait, Rows& out) {
    out = Rows{};
    if (renderTarget_ || region_ || width_ <= 0 || height_ <= 0) return false;
    maxRows = std::max(maxRows, 1);
    const std::size_t row = static_cast<std::size_t>(width_) * 4u;
    if (!pixels_.empty()) {
        const int n = std::min(maxRows, height_ - rowsHanded_);
        if (n > 0) out = Rows{pixels_.data() + row * static_cast<std::size_t>(rowsHanded_), rowsHanded_, n};
        rowsHanded_ += std::max(n, 0);
        return true;
    }
    if (broken_ || path_.empty()) return false;
    if (!stream_ && !startStream()) return false;
    RowStream& s = *stream_;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.handedAll) {
            // The band handed out last is free again.
            s.inUse[s.order[s.taken % kBandsAhead]] = false;
            ++s.taken;
            s.takenRows = 0;
            s.handedAll = false;
        }
        // The upload is under way. One that waits for every row goes up as
        // fast as the rows decode: a band decoding beside the one going up
        // is all it needs. One in slices takes a frame's worth at a time.
        s.ahead = wait ? kBandsAheadWaiting : kBandsAhead;
        while (s.busy() == 0) {
            if (s.failed || !s.moreToDecode()) break;
            if (!wait) break;
            if (!s.decoding) {
                s.decoding = true;
                s.decodeBand(lock);
            } else {
                s.changed.wait(lock);
            }
        }
        if (s.failed && s.busy() == 0) {
            const std::string why = s.error;
            s.cancelled = true;
            lock.unlock();
            logEngine("%s", why.c_str());
            broken_ = true;
            stream_.reset();
            return false;
        }
        if (s.busy() > 0) {
            const int index = s.order[s.taken % kBandsAhead];
            const int n = std::min(maxRows, s.bandCount[index] - s.takenRows);
            out = Rows{s.bands[index].data() + row * static_cast<std::size_t>(s.takenRows),
                       s.bandFirst[index] + s.takenRows, n};
            s.takenRows += n;
            s.handedAll = s.takenRows == s.bandCount[index];
        }
    }
    RowStream::schedule(stream_);
    return true;
}

void Texture2D::clearDrawn(bool everything) {
    if (!renderTarget_) return;
    trim_ = everything ? Trim{} : Trim{0.f, 0.f, 0.f, 0.f};
    uv_ = UV{trim_.x0, trim_.y0, trim_.x1, trim_.y1};
}

void Texture2D::addDrawn(float x0, float y0, float x1, float y1) {
    if (!renderTarget_ || width_ <= 0 || height_ <= 0 || !(x1 > x0) || !(y1 > y0)) return;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Whole texels, so that filtering at the edge meets what is there.
    const float fx0 = std::max(0.f, std::floor(x0 - 1.f) / w), fx1 = std::min(1.f, std::ceil(x1 + 1.f) / w);
    const float fy0 = std::max(0.f, std::floor(y0 - 1.f) / h), fy1 = std::min(1.f, std::ceil(y1 + 1.f) / h);
    if (hasPixelsToDraw()) {
        trim_ = Trim{std::min(trim_.x0, fx0), std::min(trim_.y0, fy0), std::max(trim_.x1, fx1),
                     std::max(trim_.y1, fy1)};
    } else {
        trim_ = Trim{fx0, fy0, fx1, fy1};
    }
    // A render target's rows are bottom-up: v grows with y.
    uv_ = UV{trim_.x0, trim_.y0, trim_.x1, trim_.y1};
}

void Texture2D::dropPixels() {
    if (!keepPixels_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
    rowsHanded_ = 0;
    if (stream_) {
        std::lock_guard<std::mutex> lock(stream_->mutex);
        stream_->cancelled = true;
    }
    // A job still running keeps the stream until it sees that.
    stream_.reset();
}

}  // namespace sprout
