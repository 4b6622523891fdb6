#include "platform/web/web_host.h"

#include <emscripten.h>

#include <vector>

namespace sprout {

namespace {

EM_JS(void, pageHostCall, (const char* className, const char* method, const char* const* args, int count), {
    if (!Module.sproutHost) return;
    var list = [];
    for (var i = 0; i < count; i++) list.push(UTF8ToString(HEAP32[(args >> 2) + i]));
    try {
        Module.sproutHost(UTF8ToString(className), UTF8ToString(method), list);
    } catch (e) {
        console.warn('host call ' + UTF8ToString(method) + ' failed: ' + e);
    }
});

}  // namespace

bool PageHostBackend::callStatic(const HostCall& call) {
    if (standIns_ && !standIns_->callStatic(call)) return false;
    // These pointers borrow the call's own strings, which is enough because pageHostCall() decodes
    // them before it returns.
    std::vector<const char*> args;
    args.reserve(call.args.size());
    for (const std::string& a : call.args) args.push_back(a.c_str());
    pageHostCall(call.className.c_str(), call.method.c_str(), args.data(), static_cast<int>(args.size()));
    // True even when the page has no handler or its handler threw.
    return true;
}

}  // namespace sprout
