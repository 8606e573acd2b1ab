#pragma once

#include "engine/core/entity.h"
#include "engine/core/template.h"

namespace tw::game {

// What a tower does, in the terms a player weighs kinds by: its reach, how often it acts and how
// hard. Each kind reads it from its own fields and templates (TowerKind::Stats), so the
// encyclopedia can only say what the towers do.
struct TowerStats {
  enum class Reach {
    Circle,   // every fish within `range` tiles
    Roads,    // the channel along the sides of its own tile (the hatch tower)
    Partner,  // the tiles between it and its partner (the laser pair)
  };
  Reach reach = Reach::Circle;
  float range = 0;     // circle radius in tiles
  float interval = 0;  // seconds from one shot, beam or pulse to the next
  float pulse = 0;     // seconds a pulse lasts; 0 for a kind that does not pulse
  int damage = 0;      // of one hit; 0 for a kind that does no damage
  float beam = 0;      // seconds a beam lasts; 0 for a kind without beams
  // The hatch tower's hatches: seconds to the first after building, to a new one after one
  // breaks (least and most), and what each does.
  float firstHatch = 0;
  float replaceMin = 0;
  float replaceMax = 0;
  float hold = 0;         // seconds a caught fish is held
  float catchChance = 0;  // of one try, 0 to 1
  int holds = 0;          // holds a hatch lasts

  friend bool operator==(const TowerStats&, const TowerStats&) = default;
};

// The behaviour of type T on a template's root, as the stats read shots and hatches; null for no
// template, or one without it (the lint reports those).
template <class T> const T* TemplateBehaviour(const TemplateRef& ref) {
  const Template* stored = ref.Get();
  const Entity* root = stored ? stored->Root() : nullptr;
  return root ? root->GetBehaviour<T>() : nullptr;
}

}  // namespace tw::game
