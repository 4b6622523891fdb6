/*
 * Forwards a host call to the current backend, if there is one, and returns whether it found the
 * method. With tracing on, the outcome is reported after the call. The recording backend stands in
 * for a host by keeping what it receives and answering from its list of missing names.
 */
#include "services/host_calls.h"

#include <algorithm>

#include "base/trace.h"
#include "director/engine.h"

namespace sprout {

HostCalls& HostCalls::instance() { return Engine::current().hostCalls(); }

bool HostCalls::callStatic(std::string_view className, std::string_view method, std::string_view signature,
                           std::vector<std::string> args, TraceArgs traceArgs) {
    HostCall call{std::string(className), std::string(method), std::string(signature), std::move(args)};
    const bool found = backend_ ? backend_->callStatic(call) : false;
    if (trace::active()) {
        std::string list = "[";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            // A withheld argument still leaves a placeholder, so two of them trace as two
            // "(withheld)" entries.
            if (i) list.push_back(',');
            trace::appendJsonString(list, traceArgs == TraceArgs::Shown ? std::string_view(call.args[i])
                                                                         : std::string_view("(withheld)"));
        }
        list.push_back(']');
        trace::emit("host", call.method,
                    trace::Fields()
                        .add("class", call.className)
                        .add("signature", call.signature)
                        .addRaw("args", list)
                        .add("found", found)
                        .str());
    }
    return found;
}

bool RecordingHostBackend::callStatic(const HostCall& call) {
    // Recorded before the lookup, so count() includes calls answered as missing.
    calls_.push_back(call);
    return std::find(missing_.begin(), missing_.end(), call.method) == missing_.end();
}

int RecordingHostBackend::count(std::string_view method) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

}  // namespace sprout
