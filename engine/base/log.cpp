/*
 * Formats printf-style messages and hands each finished line to one replaceable sink, or to stderr
 * when none is set. One mutex guards both the sink and its calls, so lines from several threads do
 * not mix. A capture swaps itself in as the sink and puts the former one back when destroyed, so
 * nested captures must end in reverse order.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "base/trace.h"

namespace sprout {

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void deliver(std::string_view line) {
    {
        // Held during the sink call and not recursive, so a sink must not log or replace the sink
        // itself.
        std::lock_guard<std::mutex> lock(sinkMutex());
        LogSink& sink = currentSink();
        if (sink) {
            sink(line);
        } else {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    }
    if (trace::active()) {
        trace::emit("log", "line", trace::Fields().add("text", line).str());
    }
}

void vlog(const char* prefix, const char* fmt, va_list ap) {
    char stackBuf[512];
    std::string heap;
    va_list copy;
    // The first pass uses up the argument list it reads; the copy leaves ap intact for a second
    // pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    std::string_view body;
    // n excludes the terminator: 511 characters fit, 512 need the heap.
    if (static_cast<size_t>(n) < sizeof stackBuf) {
        body = std::string_view(stackBuf, static_cast<size_t>(n));
    } else {
        heap.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(heap.data(), heap.size(), fmt, ap);
        heap.resize(static_cast<size_t>(n));
        body = heap;
    }
    if (prefix && *prefix) {
        std::string line(prefix);
        line.append(body);
        deliver(line);
    } else {
        deliver(body);
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog(nullptr, fmt, ap);
    va_end(ap);
}

void logEngine(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog("sprout: ", fmt, ap);
    va_end(ap);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    previous_ = currentSink();
    currentSink() = [this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    };
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(previous_);
}

// Matches do not overlap: "aa" occurs twice in "aaaa". An empty string would never advance the
// search, hence the early 0.
int LogCapture::count(std::string_view s) const {
    if (s.empty()) return 0;
    int n = 0;
    for (size_t pos = text_.find(s); pos != std::string::npos; pos = text_.find(s, pos + s.size())) ++n;
    return n;
}

}  // namespace sprout
