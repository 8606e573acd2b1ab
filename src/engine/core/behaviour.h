#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/entity_handle.h"
#include "engine/core/routine.h"
#include "engine/core/trigger_contact.h"

namespace tw {

class Entity;
class Scene;
class TypeInfo;

// Base of every behaviour. The scene calls the hooks at fixed moments; the order of one tick is
// written down in docs/architecture.md. Constructors must do nothing but set defaults: the type
// registry builds one instance to learn the fields' default values.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual const TypeInfo& Type() const = 0;

  Entity* GetEntity() const { return _entity; }
  Scene* GetScene() const;
  std::uint32_t IndexOnEntity() const { return _index; }
  // The name level data and the dump give this behaviour: its type, with "#2", "#3" ... for the
  // second, third ... behaviour of the same type on one entity, so an error names which one.
  std::string Label() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Timed routines belong to this behaviour's entity: they end when it is destroyed and are
  // stopped when it is hidden. Starting one runs it up to its first wait at once.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  Behaviour() = default;

  virtual void OnCreate() {}  // once, when the entity first comes to life in a scene
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}  // once, before the first tick it gets
  virtual void OnTick() {}
  virtual void OnTriggerEntered(const TriggerContact&) {}
  virtual void OnTriggerLeft(const TriggerContact&) {}
  virtual void OnDestroy() {}

 private:
  friend class Entity;
  friend class Scene;
  friend class EntityCopier;
  friend class EntityCopierImpl;

  Entity* _entity = nullptr;
  std::uint32_t _index = 0;
  bool _enabled = true;
  bool _created = false;  // OnCreate has run
  bool _started = false;  // OnStart has run
  bool _live = false;     // OnEnable has run without a matching OnDisable
};

// A kept reference to a behaviour: the entity's handle plus the behaviour's place on it, so it
// knows when its target is gone.
template <class T> class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* behaviour);

  T* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  EntityHandle EntityOf() const { return _entity; }
  std::uint32_t Index() const { return _index; }
  friend bool operator==(const Ref&, const Ref&) = default;

 private:
  EntityHandle _entity;
  std::uint32_t _index = 0;
};

}  // namespace tw

// Every behaviour class names itself once:  class Mover : public Behaviour { TW_BEHAVIOUR(Mover) ... };
#define TW_BEHAVIOUR(Class)                                                               \
 public:                                                                                  \
  static constexpr std::string_view TypeName = #Class;                                    \
  const ::tw::TypeInfo& Type() const override { return ::tw::TypeRegistry::Of<Class>(); } \
                                                                                          \
 private:
