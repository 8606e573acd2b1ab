#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/entity_handle.h"

namespace tw {

// Owner of every entity's memory, live or prototype, and the slot table that handles index.
class EntityPool {
 public:
  static Entity* Create();
  // Ends the entity's identity now: handles to it report it gone. The memory stays until Reclaim.
  static void Retire(Entity* entity);
  // Frees the memory of retired entities (end of tick).
  static void Reclaim();
  // Retires and frees one entity now: for owners of prototypes, which no scene may still be using,
  // so that their going leaves a scene's own pending reclaims alone.
  static void FreeNow(Entity* entity);

  static Entity* Resolve(std::uint32_t index, std::uint32_t generation);
  static EntityHandle HandleOf(const Entity* entity);
  static std::size_t LiveCount();
  // How many entities have ended since the start: while it stands still, no handle has gone stale,
  // so a list of handles need not be swept for the gone.
  static std::uint64_t EndedCount() { return _ended; }

  static void Reset();

 private:
  struct Slot {
    std::unique_ptr<Entity> entity;
    std::uint32_t generation = 1;
    bool retired = false;
  };
  static std::vector<Slot> _slots;
  static std::vector<std::uint32_t> _free;
  static std::vector<std::uint32_t> _retired;
  static std::uint64_t _ended;
};

}  // namespace tw
