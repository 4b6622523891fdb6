#include "base/ref.h"

#include "base/weak.h"

#include <atomic>
#include <cassert>

namespace sprout {

namespace {
std::atomic<long> g_live{0};
}

Ref::Ref() { g_live.fetch_add(1, std::memory_order_relaxed); }
Ref::~Ref() {
    g_live.fetch_sub(1, std::memory_order_relaxed);
    if (weak_) {
        weak_->object = nullptr;
        if (weak_->weakCount == 0) delete weak_;
    }
}

WeakBlock* Ref::weakBlock() {
    if (!weak_) {
        weak_ = new WeakBlock;
        weak_->object = this;
    }
    return weak_;
}

long Ref::liveCount() { return g_live.load(std::memory_order_relaxed); }

void Ref::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool* pool = new ReleasePool;  // lives as long as the process
    return *pool;
}

void ReleasePool::drain() {
    // Swap into a second buffer so releases that autorelease again land in the
    // fresh list; both vectors keep their capacity, so a steady frame allocates nothing.
    draining_.swap(objects_);
    for (Ref* r : draining_) r->release();
    draining_.clear();
}

}  // namespace sprout
