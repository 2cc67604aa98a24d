#pragma once
#include <string>
#include <utility>
#include <vector>

// A queue of draw requests that live one frame. clear() keeps the slots, so a
// request reuses an earlier frame's slot and the buffer of its image name: a
// steady frame allocates nothing, even for names too long for a string's own
// storage (a particle system queues thousands of requests a frame).
template <class Request>
class DrawQueue {
 public:
  // A slot holding the request's default values; its image name is to be assigned.
  Request& Append() {
    if (count_ == slots_.size()) {
      slots_.emplace_back();
    } else {
      Request& slot = slots_[count_];
      std::string name_buffer = std::move(slot.image_name);
      slot = Request{};
      slot.image_name = std::move(name_buffer);
    }
    return slots_[count_++];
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
};
