#pragma once
// Intrusive reference counting for engine objects, and the release pool that
// drains at the end of every frame.
//
// An object starts with one reference owned by whoever made it. `autorelease()`
// hands that reference to the pool, which drops it when the frame ends; by then
// a parent, an action or a RefPtr has usually retained it. Factories return
// autoreleased objects, so `Sprite::create("x.png")` is safe to add or drop.

#include <cstdint>
#include <utility>
#include <vector>

namespace sprout {

struct WeakBlock;

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release();
    Ref* autorelease();
    std::uint32_t referenceCount() const { return refs_; }

    // Number of Ref objects alive in the process (leak checks in tests).
    static long liveCount();

    // Shared with WeakRef: reads null once this object is destroyed.
    WeakBlock* weakBlock();

protected:
    Ref();
    virtual ~Ref();

private:
    std::uint32_t refs_ = 1;
    WeakBlock* weak_ = nullptr;
};

// Smart pointer over an intrusive count; never owns a raw `new` by accident:
// adopting a fresh object must be spelled `RefPtr<T>::adopt(p)`.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(const RefPtr& o) { RefPtr(o).swap(*this); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { RefPtr(std::move(o)).swap(*this); return *this; }
    RefPtr& operator=(T* p) { RefPtr(p).swap(*this); return *this; }

    // Takes over a reference the caller already owns (no extra retain).
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const U* b) { return a.get() == b; }
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const U* b) { return a.get() != b; }

// Objects handed to autorelease() during a frame; drained once per frame by the
// director (and by tests that drive frames by hand).
class ReleasePool {
public:
    static ReleasePool& instance();
    void add(Ref* r) { objects_.push_back(r); }
    // Drops every pooled reference. Objects released while draining that are
    // autoreleased again stay for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Creates T with `args`, runs its `init()` and hands it to the release pool.
// Returns nullptr (and destroys the object) when init() reports failure.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    if (!obj->init()) {
        obj->release();
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

}  // namespace sprout
