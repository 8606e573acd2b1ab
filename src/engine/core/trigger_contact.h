#pragma once

#include <cstdint>

#include "engine/core/entity_handle.h"

namespace tw {

// What a behaviour is told when a trigger area of its entity starts or stops overlapping another.
// `other` may already report itself gone: an entity destroyed inside an area is reported leaving.
struct TriggerContact {
  EntityHandle self;
  EntityHandle other;
  std::uint32_t selfArea = 0;   // index of the area behaviour on `self`
  std::uint32_t otherArea = 0;  // index of the area behaviour on `other`
};

}  // namespace tw
