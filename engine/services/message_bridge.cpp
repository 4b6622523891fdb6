/*
 * Takes JSON text from post(), which may run on another thread, to a handler on the rendering
 * thread. handle() parses it, finds the first entry with the message's name and queues an action
 * on that entry's target; the handler runs only when the action does. Entries are kept in
 * registration order and hold their target weakly, so the target has to be checked both at
 * dispatch and when the action runs.
 */
#include "services/message_bridge.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>

#include "actions/action.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/director.h"
#include "director/engine.h"
#include "scene/node.h"

namespace sprout {

MessageParams* MessageParams::create(json_t* value) {
    auto* p = new MessageParams;
    // The extra reference keeps the value alive after handle() releases the JSON root that
    // contains it.
    p->value_ = json_incref(value);
    p->autorelease();
    return p;
}

MessageParams::~MessageParams() {
    if (value_) json_decref(value_);
}

std::string MessageParams::text() const {
    if (!value_) return "null";
    // JSON_ENCODE_ANY lets a bare value such as 5 or "on" be dumped, not just an object or array;
    // the result is malloc'ed, hence the free() below.
    char* s = json_dumps(value_, JSON_COMPACT | JSON_ENCODE_ANY);
    if (!s) return "null";
    std::string out(s);
    free(s);
    return out;
}

MessageBridge& MessageBridge::instance() { return Engine::current().messages(); }

void MessageBridge::addHandler(std::string_view group, std::string_view name, Handler handler, Node* target) {
    handlers_.push_back(Entry{std::string(group), std::string(name), std::move(handler), WeakRef<Node>(target)});
}

void MessageBridge::removeGroup(std::string_view group) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const Entry& e) { return e.group == group; }),
                    handlers_.end());
}

int MessageBridge::handlerCount(std::string_view name) const {
    return static_cast<int>(std::count_if(handlers_.begin(), handlers_.end(),
                                          [&](const Entry& e) { return name.empty() || e.name == name; }));
}

void MessageBridge::post(std::string_view jsonText) {
    // The view may not outlive this call, so the queued work carries its own copy.
    std::string text(jsonText);
    Director::instance().runOnRenderThread([text = std::move(text)]() { MessageBridge::instance().handle(text); },
                                           Director::Work::Host);
}

void MessageBridge::handle(const std::string& text) {
    json_error_t err;
    json_t* root = json_loadb(text.data(), text.size(), 0, &err);
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", err.line, err.text);
        if (trace::active()) trace::emit("message", "unparsable", trace::Fields().add("error", err.text).str());
        return;
    }
    json_t* nameJ = json_is_object(root) ? json_object_get(root, "calling_method_name") : nullptr;
    if (!nameJ || !json_is_string(nameJ)) {
        logEngine("message dropped: no string \"calling_method_name\"");
        json_decref(root);
        return;
    }
    const std::string name(json_string_value(nameJ), json_string_length(nameJ));
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == handlers_.end()) {
        logEngine("message dropped: no handler for \"%s\"", name.c_str());
        json_decref(root);
        return;
    }
    // Only the first match is considered: if its target is gone, a later entry of the same name is
    // not tried.
    Node* target = it->target.get();
    if (!target) {
        logEngine("message dropped: the target of \"%s\" no longer exists", name.c_str());
        json_decref(root);
        return;
    }
    json_t* paramsJ = json_object_get(root, "calling_method_params");
    RefPtr<MessageParams> params(paramsJ ? MessageParams::create(paramsJ) : nullptr);
    json_decref(root);

    if (trace::active()) trace::emit("message", "dispatch", trace::Fields().add("name", name).str());
    // The action gets its own copy, so removeGroup() or clear() before it runs neither invalidates
    // nor cancels it.
    Handler handler = it->handler;
    WeakRef<Node> weak(target);
    // One step on the target: it runs in the action update of this frame, and
    // not at all if the target is gone by then.
    target->runAction(CallFunc::create([handler, weak, params]() {
        if (Node* t = weak.get()) handler(t, params.get());
    }));
}

}  // namespace sprout
