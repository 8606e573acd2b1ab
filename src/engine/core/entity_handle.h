#pragma once

#include <cstdint>
#include <limits>

namespace tw {

class Entity;

// Slot index plus generation. A destroyed entity's slot gets a new generation at once, so every
// handle to it reports it gone even before its memory is reclaimed at the end of the tick.
class EntityHandle {
 public:
  EntityHandle() = default;
  explicit EntityHandle(const Entity* entity);

  Entity* Get() const;
  bool Exists() const { return Get() != nullptr; }
  explicit operator bool() const { return Exists(); }
  Entity* operator->() const { return Get(); }

  std::uint32_t Index() const { return _index; }
  bool IsNull() const { return _index == NullIndex; }

  friend bool operator==(const EntityHandle&, const EntityHandle&) = default;

  static constexpr std::uint32_t NullIndex = std::numeric_limits<std::uint32_t>::max();

 private:
  friend class EntityPool;
  EntityHandle(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}

  std::uint32_t _index = NullIndex;
  std::uint32_t _generation = 0;
};

}  // namespace tw
