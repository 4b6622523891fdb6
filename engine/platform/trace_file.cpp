/*
 * Writes trace events to a file, one JSON line each. The constructor opens the file and registers
 * the sink; the destructor unregisters it before closing, so that no event reaches a closed file.
 * record() builds each line in a reused buffer.
 */
#include "platform/trace_file.h"

#include <cerrno>
#include <cstring>

#include "base/log.h"
#include "director/director.h"

namespace sprout {

TraceFile::TraceFile(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        logEngine("cannot write the trace %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // Registered only once the file is open, so record() can use file_ unchecked.
    trace::addSink(this);
}

TraceFile::~TraceFile() {
    if (!file_) return;
    trace::removeSink(this);
    std::fclose(file_);
}

void TraceFile::record(std::string_view kind, std::string_view name, std::string_view detail) {
    line_.clear();
    line_ += "{\"frame\":";
    line_ += std::to_string(Director::instance().getFrameCount());
    line_ += ",\"kind\":";
    trace::appendJsonString(line_, kind);
    line_ += ",\"name\":";
    trace::appendJsonString(line_, name);
    line_ += ",\"detail\":";
    // detail goes in unescaped, so it must already be JSON; an empty one becomes {}.
    line_.append(detail.empty() ? std::string_view("{}") : detail);
    line_ += "}\n";
    std::fwrite(line_.data(), 1, line_.size(), file_);
    // Lines reach the file as they happen, so a crash leaves the trace up to it.
    std::fflush(file_);
}

}  // namespace sprout
