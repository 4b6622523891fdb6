#pragma once
// Calls of static methods of the host application ("java statics"), fire and
// forget. A host that lacks the class or method makes the call do nothing.
//
// The backend is platform specific: JNI when a Java VM hosts the library, a
// table of native stand-ins on the desktop, a recorder in tests. Every call is
// also reported to the trace (kind "host").

#include <string>
#include <string_view>
#include <vector>

namespace sprout {

struct HostCall {
    std::string className;   // e.g. "com/example/Main"
    std::string method;      // e.g. "showMore"
    std::string signature;   // JNI signature, e.g. "()V"
    std::vector<std::string> args;  // string arguments, in order
};

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // Calls a static method; false when the class or method was not found.
    virtual bool callStatic(const HostCall& call) = 0;
};

// Whether a call's arguments may appear in the trace (a secret such as an
// analytics id must not).
enum class TraceArgs { Shown, Withheld };

class HostCalls {
public:
    static HostCalls& instance();
    // Not owned; nullptr means calls reach nothing (and still show in the trace).
    void setBackend(HostBackend* backend) { backend_ = backend; }
    HostBackend* backend() const { return backend_; }

    // Returns whether the host had the method.
    bool callStatic(std::string_view className, std::string_view method, std::string_view signature,
                    std::vector<std::string> args = {}, TraceArgs traceArgs = TraceArgs::Shown);

private:
    HostBackend* backend_ = nullptr;
};

// A backend that records calls and answers from a list of methods it "has"
// (all of them unless told otherwise). For tests and tools.
class RecordingHostBackend : public HostBackend {
public:
    bool callStatic(const HostCall& call) override;
    const std::vector<HostCall>& calls() const { return calls_; }
    int count(std::string_view method) const;
    void clear() { calls_.clear(); }
    // Methods named here fail as if the host lacked them.
    void setMissing(std::vector<std::string> methods) { missing_ = std::move(methods); }

private:
    std::vector<HostCall> calls_;
    std::vector<std::string> missing_;
};

}  // namespace sprout
