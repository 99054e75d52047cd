// Typed handles and the reference-counted object pool behind them.
//
// A handle is an id and a generation; a default handle is null. A released slot bumps its
// generation, so a stale handle is detected and every call through it fails harmlessly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/system/status.hpp"
#include "host/system/testing.hpp"

namespace host {

template <class Tag>
struct Handle {
  uint32_t id = 0;
  uint32_t gen = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

// Objects of one kind, reached through handles, destroyed when their last reference goes.
// Destruction may release other handles (of this pool too): the object is unlinked from its
// slot before its destructor runs.
template <class T, class Tag>
class ObjectPool {
 public:
  using H = Handle<Tag>;

  explicit ObjectPool(std::string kind) : kind_(std::move(kind)) {
    detail::registerLiveCounter(kind_, [this] { return live_; });
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  H create(std::unique_ptr<T> obj) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      slots_.push_back(Slot{});
      index = static_cast<uint32_t>(slots_.size() - 1);
    }
    Slot& s = slots_[index];
    s.obj = std::move(obj);
    s.refs = 1;
    ++live_;
    return H{index + 1, s.gen};
  }

  T* get(H h) const {
    if (!h || h.id > slots_.size()) return nullptr;
    const Slot& s = slots_[h.id - 1];
    if (s.gen != h.gen || !s.obj) return nullptr;
    return s.obj.get();
  }

  bool valid(H h) const { return get(h) != nullptr; }

  // Another counted reference to the same object; null for a dead handle.
  H addRef(H h) {
    if (!get(h)) return H{};
    ++slots_[h.id - 1].refs;
    return h;
  }

  int refCount(H h) const { return get(h) ? slots_[h.id - 1].refs : 0; }

  // Drops one reference and clears the handle; a null or dead handle does nothing.
  // Returns the references left (0 when the object was destroyed or the handle was dead).
  int release(H& h) {
    H old = h;
    h = H{};
    if (!get(old)) return 0;
    Slot& s = slots_[old.id - 1];
    if (--s.refs > 0) return s.refs;
    destroySlot(old.id - 1);
    return 0;
  }

  // Destroys the object whatever its count (used where the platform destroys explicitly).
  void destroy(H h) {
    if (get(h)) destroySlot(h.id - 1);
  }

  int live() const { return live_; }
  const std::string& kind() const { return kind_; }

  // Calls f(handle, object) for every live object.
  template <class F>
  void forEach(F&& f) const {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].obj) f(H{i + 1, slots_[i].gen}, *slots_[i].obj);
  }

  // Drops every object without running anything but destructors (test reset).
  void clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].obj) destroySlot(i);
  }

 private:
  struct Slot {
    std::unique_ptr<T> obj;
    uint32_t gen = 1;
    int refs = 0;
  };

  void destroySlot(uint32_t index) {
    std::unique_ptr<T> doomed = std::move(slots_[index].obj);
    slots_[index].refs = 0;
    ++slots_[index].gen;
    free_.push_back(index);
    --live_;
    doomed.reset();  // may re-enter the pool
  }

  std::string kind_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  int live_ = 0;
};

}  // namespace host
