#pragma once
// Weak references to Ref objects: they do not keep the object alive and read as
// null once it is destroyed. Rendering thread only.

#include "base/ref.h"

namespace sprout {

struct WeakBlock {
    Ref* object = nullptr;
    long weakCount = 0;
};

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(T* obj) { attach(obj); }
    WeakRef(const WeakRef& o) : block_(o.block_) { if (block_) ++block_->weakCount; }
    WeakRef& operator=(const WeakRef& o) {
        if (this != &o) { detach(); block_ = o.block_; if (block_) ++block_->weakCount; }
        return *this;
    }
    ~WeakRef() { detach(); }

    T* get() const { return block_ ? static_cast<T*>(block_->object) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }

private:
    void attach(T* obj) {
        if (!obj) return;
        block_ = obj->weakBlock();
        ++block_->weakCount;
    }
    void detach() {
        if (block_ && --block_->weakCount == 0 && block_->object == nullptr) delete block_;
        block_ = nullptr;
    }
    WeakBlock* block_ = nullptr;
};

}  // namespace sprout
