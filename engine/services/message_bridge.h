#pragma once
// JSON messages from the host application to named handlers.
//
// The host sends a JSON object; its string member "calling_method_name" names
// the handler and its optional member "calling_method_params" carries the
// parameters. Messages may arrive on any thread: they are queued as host work
// (see Director::runOnRenderThread, which bounds that queue) and handled on
// the rendering thread at the start of the next frame, where the first handler
// registered under that name runs as a one-step action on its target node (so in
// the action update of that frame). A handler whose target has been destroyed
// never runs. Unparsable text prints "error: on line N: ..." to standard error
// and is dropped; a message without a handler name, or naming no handler, is
// dropped with a log line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ref.h"
#include "base/weak.h"

typedef struct json_t json_t;

namespace sprout {

class Node;

// A handler's parameters: a JSON value owned by the engine.
class MessageParams : public Ref {
public:
    static MessageParams* create(json_t* value);  // takes a new reference to value
    json_t* json() const { return value_; }
    // The value as compact JSON text.
    std::string text() const;

private:
    MessageParams() = default;
    ~MessageParams() override;
    json_t* value_ = nullptr;
};

class MessageBridge {
public:
    using Handler = std::function<void(Node* target, MessageParams* params)>;

    static MessageBridge& instance();

    void addHandler(std::string_view group, std::string_view name, Handler handler, Node* target);
    void removeGroup(std::string_view group);
    int handlerCount(std::string_view name = {}) const;

    // Any thread: queues the message for the rendering thread.
    void post(std::string_view jsonText);
    // Rendering thread: handles a message now (what post() leads to).
    void handle(const std::string& jsonText);
    void clear() { handlers_.clear(); }

private:
    struct Entry {
        std::string group;
        std::string name;
        Handler handler;
        WeakRef<Node> target;
    };
    std::vector<Entry> handlers_;
};

}  // namespace sprout
