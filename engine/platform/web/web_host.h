#pragma once
// Host calls in a browser page: the page is the host. Each call first goes to
// the stand-ins given (which say in the log what the host does and whether it
// has the method, as on the desktop, so the trace reads the same), then to the
// page's own handler, Module.sproutHost(className, method, args), which acts:
// a grown-up question before the more-apps link and the share picture, the
// picture offered to the browser's share sheet or as a download.

#include "services/host_calls.h"

namespace sprout {

class PageHostBackend : public HostBackend {
public:
    explicit PageHostBackend(HostBackend* standIns) : standIns_(standIns) {}
    bool callStatic(const HostCall& call) override;

private:
    HostBackend* standIns_;
};

}  // namespace sprout
