#pragma once
// Observable events (log lines, scene changes, host calls, audio calls, screen
// state) for the scripted runner's trace and for the recorders tests use.
// With no sink set, emitting costs one relaxed load.

#include <string>
#include <string_view>
#include <vector>

namespace sprout::trace {

class Sink {
public:
    virtual ~Sink() = default;
    // `kind` groups events ("log", "scene", "host", "audio", "state", ...);
    // `detail` is the text of a JSON object.
    virtual void record(std::string_view kind, std::string_view name, std::string_view detail) = 0;
};

// Adds or removes a sink; several may listen at once (a test recorder and the
// runner's file). Sinks are not owned.
void addSink(Sink* sink);
void removeSink(Sink* sink);
bool active();
void emit(std::string_view kind, std::string_view name, std::string_view detail = "{}");

// Builds the JSON object text of an event's detail, escaping strings.
class Fields {
public:
    Fields& add(std::string_view key, std::string_view value);
    Fields& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view key, double value);
    Fields& add(std::string_view key, long long value);
    Fields& add(std::string_view key, int value) { return add(key, static_cast<long long>(value)); }
    Fields& add(std::string_view key, unsigned value) { return add(key, static_cast<long long>(value)); }
    Fields& add(std::string_view key, bool value);
    // Inserts already formatted JSON (an array or object) as the value.
    Fields& addRaw(std::string_view key, std::string_view json);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view k);
    std::string body_;
};

// Appends `s` to `out` as a JSON string literal.
void appendJsonString(std::string& out, std::string_view s);

struct Event {
    std::string kind;
    std::string name;
    std::string detail;
};

// A sink that keeps every event, for tests: registers itself while alive.
class Recorder : public Sink {
public:
    Recorder();
    ~Recorder() override;
    void record(std::string_view kind, std::string_view name, std::string_view detail) override;
    const std::vector<Event>& events() const { return events_; }
    // Events of one kind (and name, when given), in order.
    std::vector<Event> of(std::string_view kind, std::string_view name = {}) const;
    int count(std::string_view kind, std::string_view name = {}) const;
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

}  // namespace sprout::trace
