#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/vec.h"
#include "engine/physics/area_shape.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/shape_overlap.h"

namespace tw {

// Handed out from 1 in increasing order and never reused, not even after Clear, so a stale id
// can never name a newer area. 0 is never an area.
using AreaId = std::uint32_t;

struct TriggerEvent {
  AreaId first;  // first < second
  std::uint64_t firstUser;
  AreaId second;
  std::uint64_t secondUser;
  bool entered;  // false: left

  friend bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};

// Trigger areas and the pairs of them that overlap. Pure geometry: the user value is whatever
// the caller wants back in events (an entity handle, say).
//
// Add, Move and Remove only record; Step finds every overlapping pair from scratch (see
// BroadPhase; touching counts), compares them with the pairs of the previous Step and returns
// the changes in a fixed order:
//   1. every pair that left, by (first, second) ascending,
//   2. every pair that entered, by (first, second) ascending.
// The order never depends on hashing or addresses: the same calls give the same events.
class TriggerWorld {
 public:
  // Throws std::invalid_argument for a shape with a non-finite field. The area counts from now:
  // the next Step reports it entering every area it overlaps.
  AreaId Add(const AreaShape& shape, std::uint64_t user);
  // Throws std::out_of_range for an id that is not in the world, std::invalid_argument for a
  // non-finite shape.
  void Move(AreaId id, const AreaShape& shape);
  // The next Step reports every pair it was in as left, with the user value it had. An area
  // added and removed between two Steps is never reported. Throws std::out_of_range for an id
  // that is not in the world.
  void Remove(AreaId id);
  bool Contains(AreaId id) const;

  // The events stay valid until the next Step or Clear.
  const std::vector<TriggerEvent>& Step();

  // Every area whose current shape contains the point, boundary included, ascending id.
  // A plain scan: it is meant for taps, not for every fish every tick.
  std::vector<AreaId> QueryPoint(Vec2 point) const;

  std::size_t AreaCount() const { return _liveCount; }
  // Forgets areas and pairs without reporting anything.
  void Clear();

 private:
  std::size_t SlotOf(AreaId id, const char* operation);
  void DiffPairs();
  void DropRemoved();

  AreaId _nextId = 1;
  std::size_t _liveCount = 0;
  std::size_t _removedSinceStep = 0;
  std::size_t _nextSlotGuess = 0;  // callers tend to move their areas in id order
  // Parallel, indexed by slot and ordered by id (new ids are the largest), so slot order is id
  // order. Removed areas keep their slot until the next Step has reported their pairs.
  std::vector<AreaId> _ids;
  std::vector<PreparedShape> _shapes;
  std::vector<std::uint64_t> _users;
  std::vector<bool> _alive;

  // Rebuilt by every Step; kept as members so that their memory is reused.
  BroadPhase _broadPhase;
  std::vector<std::uint32_t> _active;         // live, non-degenerate slots
  std::vector<std::uint64_t> _pairs;          // (first << 32 | second), ascending
  std::vector<std::uint64_t> _previousPairs;  // the same, as of the previous Step
  std::vector<std::uint64_t> _entered;
  std::vector<TriggerEvent> _events;
};

}  // namespace tw
