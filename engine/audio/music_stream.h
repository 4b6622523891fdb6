#pragma once
// The background music, decoded a chunk at a time a little ahead of the
// output instead of whole: a 96 s track held decoded is 17 MB (and as much
// again while it is handed to the output), a stream holds its open file
// (read as it plays), the decoder's state and a few chunks.
//
// The file is read and its decoder opened by a job on the engine's decoding
// thread (so it keeps its place among the decodes and the launch hold), which
// decodes the first chunk too. The chunks after it are decoded either on a
// thread of the stream's own (`threaded`: a real-time output, which plays
// whether or not frames come) or by pump() on the frame thread (a loopback
// device renders only when asked, so its chunks are decoded right before
// they are rendered; a build without threads has no choice). A loop goes
// round without a gap: the chunk that holds the end goes on with the start.
//
// Frame-thread calls never wait except waitOpen(), and allocate nothing.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_decoder.h"
#include "base/background_worker.h"

namespace sprout::audio {

class MusicStream {
public:
    // 8192 frames are 186 ms: the output holds kStreamChunks of them (743 ms),
    // enough to ride out a slow frame.
    static constexpr std::size_t kChunkFrames = 8192;
    static constexpr int kSlots = 3;  // chunks decoded ahead, waiting for room in the output

    struct Chunk {
        const std::int16_t* pcm;
        std::size_t frames;
        bool last;  // nothing comes after it
    };

    // Posts the opening of `path` (a found file) to `opener`.
    MusicStream(std::string name, std::string path, bool loop, bool threaded, BackgroundWorker& opener);
    ~MusicStream();  // stops its thread; the opening job, if still queued, finds it gone
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    const std::string& name() const { return name_; }
    void setLoop(bool loop) { core_->loop.store(loop); }

    bool opened() const { return core_->openTask.done(); }
    void waitOpen() const { core_->openTask.wait(); }
    // Once opened: why it cannot play (empty when it can).
    const std::string& failure() const { return core_->failure; }

    // The next chunk, or null when none is decoded yet (or the last was taken).
    const Chunk* peek();
    void pop();  // the chunk peek() gave was handed to the output
    // Decodes into free slots here and now (a stream without a thread).
    void pump();

private:
    struct Core {
        std::string name;
        std::string path;
        std::atomic<bool> loop{false};
        std::atomic<bool> stop{false};
        BackgroundWorker::Task openTask;
        std::string failure;  // written by the opening job
        StreamDecoder decoder;  // the opening job's, then the producer's
        std::array<std::vector<std::int16_t>, kSlots> pcm;
        std::array<Chunk, kSlots> chunks{};
        std::atomic<std::size_t> decoded{0};  // chunks made so far
        std::atomic<std::size_t> taken{0};    // chunks handed to the output
        bool finished = false;                // the producer made the last chunk
        std::size_t sinceStart = 0;           // frames read since the sound last started
        std::mutex mutex;
        std::condition_variable room;  // a slot was freed, or the stream stops

        void open();
        bool produce();  // one chunk into the next slot; false once there is no more
        void run();
    };

    // True once opened without a failure (and the thread started, if it has one).
    bool ready();

    std::string name_;
    bool threaded_;
    bool started_ = false;
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace sprout::audio
