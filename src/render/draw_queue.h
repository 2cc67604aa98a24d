#pragma once
// The one queue shape of every kind of draw request, and of the passes' work
// lists: requests that live one frame.
#include <cstddef>
#include <vector>

#include "render/draw_math.h"

// A request that holds strings says how it returns to its default values while
// keeping their storage (`ResetKeepingStorage()`); any other is reset by
// assigning a default-made one.
template <class Request>
concept KeepsStorage = requires(Request& request) { request.ResetKeepingStorage(); };

// clear() keeps the slots, so a request reuses an earlier frame's slot and the
// buffers of its strings: a steady frame allocates nothing, even for names too
// long for a string's own storage (a particle system queues thousands of
// requests a frame). Only a queue growing past its largest size allocates.
template <class Request>
class DrawQueue {
 public:
  // A slot holding the request's default values, after the others; strings
  // are empty, to be assigned.
  Request& Append() {
    if (count_ == slots_.size()) {
      slots_.emplace_back();
    } else if constexpr (KeepsStorage<Request>) {
      slots_[count_].ResetKeepingStorage();
    } else {
      slots_[count_] = Request{};
    }
    return slots_[count_++];
  }

  // Stable ascending order by key(request): equal keys keep call order.
  template <class Key>
  void StableSortBy(Key key) {
    StableSortInPlace(slots_.data(), count_, scratch_, key);
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() { count_ = 0; }
  Request& operator[](size_t i) { return slots_[i]; }
  const Request& operator[](size_t i) const { return slots_[i]; }
  Request* begin() { return slots_.data(); }
  Request* end() { return slots_.data() + count_; }
  const Request* begin() const { return slots_.data(); }
  const Request* end() const { return slots_.data() + count_; }

 private:
  std::vector<Request> slots_;
  size_t count_ = 0;
  std::vector<Request> scratch_;  // merge space of StableSortBy
};
