// Fuzzes the host message bridge with arbitrary text: parsing, the handler
// lookup, and the parameters a handler receives, which must always come back
// as valid JSON text. Handlers run as they do in the game, as a one-step
// action on a node of the running scene.

#include <jansson.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/log.h"
#include "director/director.h"
#include "director/engine.h"
#include "scene/layer.h"
#include "services/message_bridge.h"

using namespace sprout;

namespace {

struct Setup {
    Engine engine;  // ended last, at exit (leak checks)
    RefPtr<Node> target;
    int changeLabel = 0;
    Setup() {
        setLogSink([](std::string_view) {});
        Scene* scene = Scene::create();
        target = Node::create();
        scene->addChild(target.get());
        Director::instance().runWithScene(scene);
        Director::instance().stepFrame(0.f);
        MessageBridge& bridge = MessageBridge::instance();
        bridge.addHandler("HelloWorldSelectors", "ChangeLabelSelector", [this](Node*, MessageParams*) { ++changeLabel; },
                          target.get());
        bridge.addHandler("fuzz", "withParams", [](Node* node, MessageParams* params) {
            if (!node) __builtin_trap();
            if (!params) return;
            // Whatever arrived, its text form parses again.
            const std::string text = params->text();
            json_error_t err;
            json_t* again = json_loads(text.c_str(), JSON_DECODE_ANY | JSON_ALLOW_NUL, &err);
            if (!again) __builtin_trap();
            json_decref(again);
        }, target.get());
        // A handler whose target is gone must never run.
        Node* doomed = Node::create();
        bridge.addHandler("fuzz", "gone", [](Node*, MessageParams*) { __builtin_trap(); }, doomed);
        ReleasePool::instance().drain();
    }
    ~Setup() { setLogSink(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    MessageBridge::instance().handle(text);
    // And once more the way the host sends it: queued for the next frame.
    MessageBridge::instance().post(text);
    Director::instance().stepFrame(1.f / 60.f);
    Director::instance().stepFrame(1.f / 60.f);
    return 0;
}
