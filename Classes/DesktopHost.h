#pragma once
// The host application's stand-ins on the desktop, where no Java host runs:
// every static method the game calls has an entry that says, in the log, what
// the host would do (the share sheet names the saved picture's full path).
// A call with no entry fails as if the host lacked the method.

#include <functional>
#include <string>
#include <vector>

#include "services/host_calls.h"

class DesktopHostBackend : public sprout::HostBackend {
public:
    DesktopHostBackend();
    bool callStatic(const sprout::HostCall& call) override;

    // The class and method of every stand-in, for tools and tests.
    std::vector<std::string> methods() const;

private:
    struct Entry {
        const char* className;
        const char* method;
        const char* signature;
        std::function<void(const sprout::HostCall&)> act;
    };
    std::vector<Entry> entries_;
};
