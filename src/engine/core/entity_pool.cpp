/*
 * Entities live in numbered slots, and a handle resolves only while its generation matches the
 * slot's. Retire bumps the generation but keeps the memory, Reclaim later frees it and offers the
 * slot for reuse, and FreeNow does both at once.
 */
#include "engine/core/entity_pool.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/static_state.h"

namespace tw {

std::vector<EntityPool::Slot> EntityPool::_slots;
std::vector<std::uint32_t> EntityPool::_free;
std::vector<std::uint32_t> EntityPool::_retired;
std::uint64_t EntityPool::_ended = 0;

// A reused slot keeps its generation: after one retirement it stands at 2, so an old handle with 1
// does not resolve to the new entity.
Entity* EntityPool::Create() {
  std::uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(_slots.size());
    _slots.emplace_back();
  }
  Slot& slot = _slots[index];
  slot.entity = std::make_unique<Entity>();
  slot.retired = false;
  slot.entity->_slot = index;
  return slot.entity.get();
}

void EntityPool::Retire(Entity* entity) {
  if (!entity || entity->_slot >= _slots.size()) return;
  Slot& slot = _slots[entity->_slot];
  // Makes a second call harmless: otherwise the slot would be queued twice and later handed to two
  // entities.
  if (slot.retired || slot.entity.get() != entity) return;
  slot.retired = true;
  ++slot.generation;
  ++_ended;
  _retired.push_back(entity->_slot);
}

void EntityPool::Reclaim() {
  // Freeing an entity frees its behaviours, whose destructors must not retire more entities;
  // take the list first all the same.
  std::vector<std::uint32_t> retired;
  retired.swap(_retired);
  for (std::uint32_t index : retired) {
    _slots[index].entity.reset();
    // Offered for reuse only here, so Create cannot overwrite an entity whose memory is still
    // awaited by the current tick.
    _free.push_back(index);
  }
}

void EntityPool::FreeNow(Entity* entity) {
  if (!entity || entity->_slot >= _slots.size()) return;
  const std::uint32_t index = entity->_slot;
  Slot& slot = _slots[index];
  if (slot.entity.get() != entity) return;
  if (!slot.retired) {
    slot.retired = true;
    ++slot.generation;
    ++_ended;
  } else {
    // Already counted and bumped by Retire; it only has to leave the queue, or Reclaim would free
    // the slot again.
    std::erase(_retired, index);
  }
  slot.entity.reset();
  _free.push_back(index);
}

Entity* EntityPool::Resolve(std::uint32_t index, std::uint32_t generation) {
  if (index >= _slots.size()) return nullptr;
  const Slot& slot = _slots[index];
  if (slot.retired || slot.generation != generation) return nullptr;
  return slot.entity.get();
}

EntityHandle EntityPool::HandleOf(const Entity* entity) {
  if (!entity || entity->_slot >= _slots.size()) return {};
  const Slot& slot = _slots[entity->_slot];
  if (slot.entity.get() != entity || slot.retired) return {};
  return EntityHandle(entity->_slot, slot.generation);
}

std::size_t EntityPool::LiveCount() {
  std::size_t count = 0;
  for (const Slot& slot : _slots) count += (slot.entity && !slot.retired) ? 1 : 0;
  return count;
}

void EntityPool::Reset() {
  ++_ended;  // every slot goes: any handle kept past a reset is stale
  _retired.clear();
  _free.clear();
  _slots.clear();
}

TW_STATIC_RESET(EntityPool::Reset)

EntityHandle::EntityHandle(const Entity* entity) : EntityHandle(EntityPool::HandleOf(entity)) {}

Entity* EntityHandle::Get() const { return _index == NullIndex ? nullptr : EntityPool::Resolve(_index, _generation); }

}  // namespace tw
