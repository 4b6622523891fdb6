#include "audio/music_stream.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "base/file_utils.h"
#include "base/log.h"

namespace sprout::audio {

MusicStream::MusicStream(std::string name, std::string path, bool loop, bool threaded, BackgroundWorker& opener)
    : name_(std::move(name)), threaded_(threaded), core_(std::make_shared<Core>()) {
    core_->name = name_;
    core_->path = std::move(path);
    core_->loop.store(loop);
    core_->openTask = opener.post([c = core_] { c->open(); });
}

MusicStream::~MusicStream() {
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        core_->stop.store(true);
    }
    core_->room.notify_all();
    if (thread_.joinable()) thread_.join();
}

// Reads the file, opens its decoder and decodes the first chunk; runs on the
// engine's decoding thread. The log line for a failure is said by the frame
// thread, in its own order.
void MusicStream::Core::open() {
    if (stop.load()) return;
    char line[512];
    // The file stays open and is read as the track plays: its bytes are not held.
    int fd = -1;
    const FileUtils::FileRead file = FileUtils::openFile(path, kMaxFileBytes, fd);
    if (!file.ok()) {
        std::snprintf(line, sizeof line, "cannot read sound file \"%s\" (%s); it plays as silence", name.c_str(),
                      file.why(kMaxFileBytes).c_str());
        failure = line;
        return;
    }
    if (const std::string why = decoder.open(fd, static_cast<std::size_t>(file.size)); !why.empty()) {
        std::snprintf(line, sizeof line, "cannot decode \"%s\": %s; it plays as silence", name.c_str(), why.c_str());
        failure = line;
        return;
    }
    for (std::vector<std::int16_t>& slot : pcm) slot.resize(kChunkFrames * kChannels);
    produce();
}

// Fills the next slot (the caller knows it is free). At the end of the sound
// a loop goes on from the start in the same chunk; a sound that gives no
// frames from its start ends there rather than go round for ever.
bool MusicStream::Core::produce() {
    const std::size_t slot = decoded.load(std::memory_order_relaxed) % kSlots;
    std::int16_t* out = pcm[slot].data();
    std::size_t have = 0;
    bool last = false;
    while (have < kChunkFrames) {
        const std::size_t got = decoder.read(out + have * kChannels, kChunkFrames - have);
        have += got;
        sinceStart += got;
        if (have == kChunkFrames) break;
        if (!loop.load() || sinceStart == 0 || !decoder.rewind()) {
            last = true;
            break;
        }
        sinceStart = 0;
    }
    chunks[slot] = Chunk{out, have, last};
    finished = last;
    decoded.fetch_add(1, std::memory_order_release);
    return !last;
}

void MusicStream::Core::run() {
    while (!finished) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            room.wait(lock, [this] {
                return stop.load() || decoded.load(std::memory_order_relaxed) - taken.load() < kSlots;
            });
            if (stop.load()) return;
        }
        produce();
    }
}

bool MusicStream::ready() {
    if (!core_->openTask.done()) return false;
    if (!core_->failure.empty()) return false;
    if (threaded_ && !started_) {
        started_ = true;
        try {
            thread_ = std::thread([c = core_.get()] { c->run(); });
        } catch (const std::system_error&) {
            logEngine("audio: no thread for the music's decoding; it is decoded between frames");
            threaded_ = false;
        }
    }
    return true;
}

const MusicStream::Chunk* MusicStream::peek() {
    if (!ready()) return nullptr;
    const std::size_t t = core_->taken.load(std::memory_order_relaxed);
    if (t == core_->decoded.load(std::memory_order_acquire)) return nullptr;
    return &core_->chunks[t % kSlots];
}

void MusicStream::pop() {
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        core_->taken.fetch_add(1);
    }
    core_->room.notify_one();
}

void MusicStream::pump() {
    if (threaded_ || !ready()) return;
    Core& c = *core_;
    while (!c.finished && c.decoded.load() - c.taken.load() < kSlots) c.produce();
}

}  // namespace sprout::audio
