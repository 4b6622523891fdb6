#pragma once
// A trace sink that writes one JSON object per line:
//   {"frame":N,"kind":"...","name":"...","detail":{...}}
// with N the director's frame count when the event happened.

#include <cstdio>
#include <string>

#include "base/trace.h"

namespace sprout {

class TraceFile : public trace::Sink {
public:
    // Opens (truncates) `path` and starts listening; ok() tells whether it opened.
    explicit TraceFile(const std::string& path);
    ~TraceFile() override;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    bool ok() const { return file_ != nullptr; }
    void record(std::string_view kind, std::string_view name, std::string_view detail) override;

private:
    std::FILE* file_ = nullptr;
    std::string line_;
};

}  // namespace sprout
