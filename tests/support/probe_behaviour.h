#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"  // before type_builder.h, which needs the registry declared
#include "engine/render/sprite.h"
#include "engine/ui/ui_enums.h"

namespace tw::testing {

// The least a behaviour can be: one number, to tell instances apart and to be what the probe's
// typed reference points at.
class Marker : public Behaviour {
  TW_BEHAVIOUR(Marker)

 public:
  static void Describe(TypeBuilder<Marker>& t) { t.Field("_id", &Marker::_id); }
  int _id = 0;
};

// A behaviour with one field of every kind level data can hold, with defaults that differ from a
// zeroed object (its typed reference is to a Marker), and one operation of every argument kind,
// each of which writes what it was called with into LastCall(), a run-time state field. The fields are public so tests
// can read what the loader put there. EngineTest does not register these two: a test that wants
// them adds TypeRegistry::Add<Probe>() and TypeRegistry::Add<Marker>().
class Probe : public Behaviour {
  TW_BEHAVIOUR(Probe)

 public:
  static void Describe(TypeBuilder<Probe>& t);

  const std::string& LastCall() const { return _lastCall; }

  void Bump() { _lastCall = "Bump"; }
  void AddCoins(int coins) { _lastCall = "AddCoins " + std::to_string(coins); }
  void SetSpeed(float speed) { _lastCall = "SetSpeed " + std::to_string(speed); }
  void SetAlive(bool alive) { _lastCall = alive ? "SetAlive true" : "SetAlive false"; }
  void Rename(std::string label) { _lastCall = "Rename " + label; }
  void Append(const std::string& text) { _lastCall = "Append " + text; }

  int _count = 7;
  float _speed = 2.5f;
  bool _alive = true;
  std::string _label = "reef";
  Vec2 _offset{0.5f, -1};
  Vec3 _home{1, 2, 3};
  Color _tint{1, 0.5f, 0.25f, 1};
  HorizontalAnchor _anchor = HorizontalAnchor::Right;
  SpriteRef _picture;
  EntityHandle _target;
  Ref<Marker> _partner;
  TemplateRef _spawn;
  std::vector<int> _waves{4, 8};
  std::vector<EntityHandle> _route;

 private:
  std::string _lastCall;
};

}  // namespace tw::testing
