#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace luab {
class LuaRef;
}

// A component: a Lua table inheriting from its type, or a userdata pointing at a
// native engine object. Copies share the one reference.
using ComponentRef = std::shared_ptr<luab::LuaRef>;

// An ordered map from component key to component, keys compared as byte strings
// ("10" before "2"). Kept as one sorted array: actors hold a handful of
// components, and the per-frame passes walk these maps for every actor, so a
// contiguous walk beats a tree's pointer chase.
class ComponentMap {
 public:
  using value_type = std::pair<std::string, ComponentRef>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }
  void swap(ComponentMap& other) { entries_.swap(other.entries_); }

  iterator find(const std::string& key) {
    auto it = LowerBound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
  }
  const_iterator find(const std::string& key) const {
    return const_cast<ComponentMap*>(this)->find(key);
  }

  // The entry under `key`, made empty when there is none.
  ComponentRef& operator[](const std::string& key) {
    auto it = LowerBound(key);
    if (it == entries_.end() || it->first != key) it = entries_.insert(it, {key, nullptr});
    return it->second;
  }

  iterator erase(iterator it) { return entries_.erase(it); }
  void erase(const std::string& key) {
    auto it = find(key);
    if (it != entries_.end()) entries_.erase(it);
  }

 private:
  iterator LowerBound(const std::string& key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const value_type& entry, const std::string& k) { return entry.first < k; });
  }

  std::vector<value_type> entries_;
};
