#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/entity_handle.h"
#include "engine/core/routine.h"

namespace tw {

class Behaviour;
class Entity;

// Runs the scene's timed routines in the order they were started.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait. Returns 0 if it finished there and then.
  RoutineId Start(Behaviour& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOf(const Behaviour& owner);
  void StopAllOn(const Entity& entity);
  void StopAll();

  // The routine phase of a tick: resumes every routine whose wait is over.
  void ResumeReady();

  std::size_t ActiveCount() const;

 private:
  struct Entry {
    RoutineId id = 0;
    Routine::Handle handle = nullptr;
    const Behaviour* owner = nullptr;
    const Entity* entity = nullptr;
    bool running = false;
    bool stopped = false;
  };

  static bool IsReady(const RoutineWait& wait);
  Entry* Find(RoutineId id);
  void RunUntilWait(std::size_t index);
  void Finish(Entry& entry);
  void Compact();

  std::vector<Entry> _entries;  // in the order started, so by id
  // The routines of each behaviour and of each entity, so ending one of thousands of fish costs
  // no walk over every routine of the scene.
  std::unordered_map<const Behaviour*, std::vector<RoutineId>> _byOwner;
  std::unordered_map<const Entity*, std::vector<RoutineId>> _byEntity;
  RoutineId _nextId = 1;
  int _resumeDepth = 0;
};

}  // namespace tw
