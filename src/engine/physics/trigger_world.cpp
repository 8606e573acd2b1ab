/*
 * Keeps areas in parallel arrays sorted by id and turns their overlaps into enter and leave
 * events. Edits between steps touch only the arrays. A step gathers the live slots, has the broad
 * phase list overlapping pairs as 64-bit keys, and merges that list with the previous one. Removed
 * slots are compacted away only after the merge, because leave events still read their user
 * values.
 */
#include "engine/physics/trigger_world.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace tw {

namespace {

// A key holds the smaller id in its high half, so 3 << 32 | 7 unpacks to 3 and 7, and comparing
// keys as integers orders pairs by first, then second.
AreaId FirstOf(std::uint64_t key) { return static_cast<AreaId>(key >> 32); }
AreaId SecondOf(std::uint64_t key) { return static_cast<AreaId>(key & 0xffffffffu); }

// The first position whose id is not less than `id`. Branch-free: the ids looked up in a Step
// come in no order a predictor could learn.
std::size_t LowerBound(const std::vector<AreaId>& ids, AreaId id) {
  const AreaId* base = ids.data();
  std::size_t size = ids.size();
  while (size > 1) {
    const std::size_t half = size / 2;
    // With ids {2, 5, 9} and id 6, base passes 2, then 5, and stops at 9, giving position 2. Empty
    // input skips the loop and returns 0 without reading through base.
    base += static_cast<std::size_t>(base[half - 1] < id) * half;
    size -= half;
  }
  return static_cast<std::size_t>(base - ids.data()) + (size == 1 && *base < id ? 1 : 0);
}

}  // namespace

AreaId TriggerWorld::Add(const AreaShape& shape, std::uint64_t user) {
  ValidateAreaShape(shape, "TriggerWorld::Add");
  // The largest id is never handed out, so _nextId cannot wrap round to 0.
  if (_nextId == std::numeric_limits<AreaId>::max()) {
    throw std::overflow_error("TriggerWorld::Add: every area id has been handed out");
  }
  if (_ids.size() >= (std::size_t{1} << 31)) {
    throw std::length_error("TriggerWorld::Add: the world holds 2^31 areas, expected fewer");
  }
  const AreaId id = _nextId++;
  _ids.push_back(id);
  _shapes.push_back(PrepareShape(shape));
  _users.push_back(user);
  _alive.push_back(true);
  ++_liveCount;
  return id;
}

void TriggerWorld::Move(AreaId id, const AreaShape& shape) {
  const std::size_t slot = SlotOf(id, "Move");
  // Both checks come before the write, so a rejected move leaves the old shape in place.
  ValidateAreaShape(shape, "TriggerWorld::Move");
  _shapes[slot] = PrepareShape(shape);
}

void TriggerWorld::Remove(AreaId id) {
  const std::size_t slot = SlotOf(id, "Remove");
  // The slot stays, but Step no longer lists it as active, so its old pairs are missing from the
  // new list and come out as left.
  _alive[slot] = false;
  --_liveCount;
  ++_removedSinceStep;
}

bool TriggerWorld::Contains(AreaId id) const {
  const std::size_t slot = LowerBound(_ids, id);
  return slot < _ids.size() && _ids[slot] == id && _alive[slot];
}

std::size_t TriggerWorld::SlotOf(AreaId id, const char* operation) {
  std::size_t slot = _nextSlotGuess;
  // The guess may be past the end or stale after compaction or Clear, so it counts only if the id
  // there matches.
  if (slot >= _ids.size() || _ids[slot] != id) {
    slot = LowerBound(_ids, id);
  }
  if (slot == _ids.size() || _ids[slot] != id || !_alive[slot]) {
    throw std::out_of_range(std::string("TriggerWorld::") + operation + ": no area with id " + std::to_string(id) +
                            ", expected an id returned by Add and not removed since");
  }
  _nextSlotGuess = slot + 1;
  return slot;
}

const std::vector<TriggerEvent>& TriggerWorld::Step() {
  _active.clear();
  for (std::size_t slot = 0; slot < _ids.size(); ++slot) {
    if (_alive[slot] && !_shapes[slot].degenerate) _active.push_back(static_cast<std::uint32_t>(slot));
  }
  _broadPhase.FindPairs(_shapes, _ids, _active, _pairs);
  // This must run before the swap, which makes the current pairs the next step's baseline, and
  // before DropRemoved, which discards user values.
  DiffPairs();
  std::swap(_pairs, _previousPairs);
  DropRemoved();
  return _events;
}

std::vector<AreaId> TriggerWorld::QueryPoint(Vec2 point) const {
  std::vector<AreaId> found;
  for (std::size_t slot = 0; slot < _ids.size(); ++slot) {
    const PreparedShape& shape = _shapes[slot];
    if (_alive[slot] && !shape.degenerate && shape.bounds.Contains(point) && ContainsPoint(shape, point)) {
      found.push_back(_ids[slot]);
    }
  }
  return found;
}

void TriggerWorld::Clear() {
  _liveCount = 0;
  _removedSinceStep = 0;
  _ids.clear();
  _shapes.clear();
  _users.clear();
  _alive.clear();
  _pairs.clear();
  _previousPairs.clear();
  _events.clear();
}

void TriggerWorld::DiffPairs() {
  _events.clear();
  _entered.clear();
  // The lookup needs no check: an id in either list keeps its slot until DropRemoved.
  auto user = [this](AreaId id) { return _users[LowerBound(_ids, id)]; };
  auto event = [&](std::uint64_t key, bool entered) {
    const AreaId first = FirstOf(key), second = SecondOf(key);
    return TriggerEvent{first, user(first), second, user(second), entered};
  };
  // A merge of two ascending lists: what only the old one has left, what only the new one
  // has entered. Both come out ascending.
  std::size_t p = 0, c = 0;
  const std::size_t previousCount = _previousPairs.size(), currentCount = _pairs.size();
  while (p < previousCount && c < currentCount) {
    // Most pairs carry over from one Step to the next: skip agreeing runs a block at a time.
    constexpr std::size_t kBlock = 8;
    if (p + kBlock <= previousCount && c + kBlock <= currentCount) {
      std::uint64_t differ = 0;
      for (std::size_t k = 0; k < kBlock; ++k) differ |= _previousPairs[p + k] ^ _pairs[c + k];
      // Zero means all eight keys match; any difference falls through to the single-key merge
      // below.
      if (differ == 0) {
        p += kBlock;
        c += kBlock;
        continue;
      }
    }
    const std::uint64_t before = _previousPairs[p], now = _pairs[c];
    // With previous {(1,2), (1,3)} and current {(1,3), (2,3)}, (1,2) leaves, (1,3) carries over
    // and (2,3) enters through the tail loop.
    if (before == now) {
      ++p;
      ++c;
    } else if (before < now) {
      _events.push_back(event(before, false));
      ++p;
    } else {
      _entered.push_back(now);
      ++c;
    }
  }
  for (; p < previousCount; ++p) _events.push_back(event(_previousPairs[p], false));
  for (; c < currentCount; ++c) _entered.push_back(_pairs[c]);
  // Entries are held back until here because the merge finds them interleaved with leaves.
  for (std::uint64_t key : _entered) _events.push_back(event(key, true));
}

void TriggerWorld::DropRemoved() {
  if (_removedSinceStep == 0) return;
  _removedSinceStep = 0;
  std::size_t kept = 0;
  for (std::size_t slot = 0; slot < _ids.size(); ++slot) {
    if (!_alive[slot]) continue;
    // kept never exceeds slot, so no unread element is overwritten, and survivors keep the
    // ascending order LowerBound relies on.
    _ids[kept] = _ids[slot];
    _shapes[kept] = _shapes[slot];
    _users[kept] = _users[slot];
    _alive[kept] = true;
    ++kept;
  }
  _ids.resize(kept);
  _shapes.resize(kept);
  _users.resize(kept);
  _alive.resize(kept);
}

}  // namespace tw
