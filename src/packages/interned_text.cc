#include "packages/interned_text.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// Open addressing over a flat array: a look-up reads one slot, whose hash and length settle most
// mismatches, and then the copy itself; the copies lie side by side in blocks rather than in a
// node each, so a catalogue's many look-ups miss the cache less.
class InternedTexts {
public:
  // The copy of text, or nullptr when there is none.
  const std::string *existing(std::string_view text) const {
    return slots_.empty() ? nullptr : slots_[probe(text, hash_of(text))].text;
  }

  const std::string &intern(const std::string &text) {
    if (2 * (copies_.size() + 1) > slots_.size())
      grow();
    uint32_t hash = hash_of(text);
    size_t at = probe(text, hash);
    if (!slots_[at].text) {
      // A deque that only grows at its end never moves what it holds.
      copies_.push_back(text);
      slots_[at] = Slot{&copies_.back(), hash, static_cast<uint32_t>(text.size())};
    }
    return *slots_[at].text;
  }

private:
  struct Slot {
    const std::string *text = nullptr;
    uint32_t hash = 0;
    // Only compared: a text longer than 4 GiB compares its length modulo that, then its bytes.
    uint32_t size = 0;
  };

  static uint32_t hash_of(std::string_view text) {
    size_t hash = std::hash<std::string_view>{}(text);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }

  // The slot holding text, or the empty slot where it belongs.
  size_t probe(std::string_view text, uint32_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot &slot = slots_[at];
      if (!slot.text || (slot.hash == hash && slot.size == static_cast<uint32_t>(text.size()) && *slot.text == text))
        return at;
    }
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 1024 : 2 * slots_.size());
    old.swap(slots_);
    for (const Slot &slot : old)
      if (slot.text)
        slots_[probe(*slot.text, slot.hash)] = slot;
  }

  std::vector<Slot> slots_;
  std::deque<std::string> copies_;
};

} // namespace

namespace {

const std::string &empty_text() {
  static const std::string empty;
  return empty;
}

// Never destroyed: records referring to the copies may outlive static destruction order.
std::mutex &guard() {
  static std::mutex &guard = *new std::mutex;
  return guard;
}

InternedTexts &copies() {
  static InternedTexts &copies = *new InternedTexts;
  return copies;
}

} // namespace

const std::string &interned_text(const std::string &text) {
  if (text.empty())
    return empty_text();
  std::lock_guard<std::mutex> hold(guard());
  return copies().intern(text);
}

const std::string *existing_interned_text(std::string_view text) {
  if (text.empty())
    return &empty_text();
  std::lock_guard<std::mutex> hold(guard());
  return copies().existing(text);
}
