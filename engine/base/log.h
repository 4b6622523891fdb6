#pragma once
// The engine's one log sink. The game's own log texts go through `log()` exactly
// as written; engine diagnostics use `logEngine()`, which prefixes "sprout: ".
// Desktop: stderr. Android: the host log. Tests can capture every line.

#include <functional>
#include <string>
#include <string_view>

namespace sprout {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logEngine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces where lines go (nullptr restores stderr). Called with one line
// without its newline. Thread-safe.
using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);

// Collects lines while alive; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    int count(std::string_view s) const;
    void clear() { text_.clear(); }

private:
    std::string text_;
    LogSink previous_;
};

}  // namespace sprout
