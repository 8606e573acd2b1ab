#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw {

// Marks a screen that is seldom open (the encyclopedia, an end panel): the sprite sheet pages its
// entity tree draws are held only while it is shown. Hidden, its tree names none of them, so the
// scene lets go of the pages nothing else on show draws; shown, they load again.
class SheetsWhileShown final : public Behaviour {
  TW_BEHAVIOUR(SheetsWhileShown)

 public:
  static void Describe(TypeBuilder<SheetsWhileShown>& type);

  // Moves whenever a marked screen is shown or hidden, so the render system knows to work out
  // the scene's pages again.
  static std::uint64_t Changes() { return _changes; }
  static void Reset() { _changes = 0; }

 protected:
  void OnEnable() override { ++_changes; }
  void OnDisable() override { ++_changes; }

 private:
  static std::uint64_t _changes;
};

}  // namespace tw
