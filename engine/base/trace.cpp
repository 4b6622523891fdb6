/*
 * Passes events to registered sinks under one mutex and builds the JSON text they carry. emit()
 * calls each sink in turn, in the order added, before it returns; Recorder copies the views into
 * strings to keep them. Fields gathers comma-separated members in body_, and str() adds the
 * braces. g_count mirrors the list's size, so emit() can return without locking when nobody
 * listens.
 */
#include "base/trace.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace sprout::trace {

namespace {
std::mutex& sinksMutex() {
    static std::mutex m;
    return m;
}
std::vector<Sink*>& sinks() {
    static std::vector<Sink*> s;
    return s;
}
std::atomic<int> g_count{0};
}  // namespace

void addSink(Sink* sink) {
    std::lock_guard<std::mutex> lock(sinksMutex());
    sinks().push_back(sink);
    // Relaxed order is enough: the count is only a hint, and the list itself is read under the
    // mutex.
    g_count.store(static_cast<int>(sinks().size()), std::memory_order_relaxed);
}

void removeSink(Sink* sink) {
    std::lock_guard<std::mutex> lock(sinksMutex());
    auto& s = sinks();
    // Drops every entry equal to sink, so one added twice goes completely; an unknown one changes
    // nothing.
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
    g_count.store(static_cast<int>(s.size()), std::memory_order_relaxed);
}

bool active() { return g_count.load(std::memory_order_relaxed) > 0; }

void emit(std::string_view kind, std::string_view name, std::string_view detail) {
    if (!active()) return;
    std::lock_guard<std::mutex> lock(sinksMutex());
    // The mutex is held during record(), so a sink must not call emit(), addSink() or removeSink()
    // from there: it would deadlock.
    for (Sink* s : sinks()) s->record(kind, name, detail);
}

void appendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (unsigned char ch : s) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(ch));
                }
        }
    }
    out.push_back('"');
}

void Fields::key(std::string_view k) {
    // An empty body_ means this is the first member, which takes no comma.
    if (!body_.empty()) body_.push_back(',');
    appendJsonString(body_, k);
    body_.push_back(':');
}

Fields& Fields::add(std::string_view k, std::string_view value) {
    key(k);
    appendJsonString(body_, value);
    return *this;
}

Fields& Fields::add(std::string_view k, double value) {
    key(k);
    // JSON has no literal for NaN or infinity.
    if (!std::isfinite(value)) {
        body_ += "null";
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", value);
        body_ += buf;
    }
    return *this;
}

Fields& Fields::add(std::string_view k, long long value) {
    key(k);
    body_ += std::to_string(value);
    return *this;
}

Fields& Fields::add(std::string_view k, bool value) {
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

Fields& Fields::addRaw(std::string_view k, std::string_view json) {
    key(k);
    body_.append(json);
    return *this;
}

Recorder::Recorder() { addSink(this); }
// Waits for the mutex, so an emit() running on another thread finishes before events_ is
// destroyed.
Recorder::~Recorder() { removeSink(this); }

void Recorder::record(std::string_view kind, std::string_view name, std::string_view detail) {
    events_.push_back(Event{std::string(kind), std::string(name), std::string(detail)});
}

std::vector<Event> Recorder::of(std::string_view kind, std::string_view name) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.kind == kind && (name.empty() || e.name == name)) out.push_back(e);
    return out;
}

int Recorder::count(std::string_view kind, std::string_view name) const {
    int n = 0;
    for (const Event& e : events_)
        if (e.kind == kind && (name.empty() || e.name == name)) ++n;
    return n;
}

}  // namespace sprout::trace
