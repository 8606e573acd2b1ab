#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"

namespace tw {

namespace {
// Game-time waits are met when the clock reaches them up to round-off: 150 ticks of 0.02 s
// are 3 seconds even if the sum comes out a hair short.
constexpr double ClockEpsilon = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  Entry entry;
  entry.id = _nextId++;
  entry.handle = handle;
  entry.owner = &owner;
  entry.entity = owner.GetEntity();
  _entries.push_back(entry);
  _byOwner[entry.owner].push_back(entry.id);
  _byEntity[entry.entity].push_back(entry.id);
  const RoutineId id = entry.id;
  RunUntilWait(_entries.size() - 1);
  const Entry* started = Find(id);
  const bool alive = started && started->handle;
  if (_resumeDepth == 0) Compact();
  return alive ? id : 0;
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  const auto it =
      std::lower_bound(_entries.begin(), _entries.end(), id, [](const Entry& e, RoutineId wanted) { return e.id < wanted; });
  return it != _entries.end() && it->id == id ? &*it : nullptr;
}

void RoutineScheduler::RunUntilWait(std::size_t index) {
  Routine::Handle handle = _entries[index].handle;
  const RoutineId id = _entries[index].id;
  _entries[index].running = true;
  ++_resumeDepth;
  handle.resume();
  --_resumeDepth;
  // The vector may have grown while the routine ran: find the entry again.
  Entry* it = Find(id);
  it->running = false;
  if (it->stopped || handle.done()) Finish(*it);
}

void RoutineScheduler::Finish(Entry& entry) {
  if (entry.handle) entry.handle.destroy();
  entry.handle = nullptr;
  entry.stopped = true;
}

void RoutineScheduler::Stop(RoutineId id) {
  Entry* entry = Find(id);
  if (!entry || entry->stopped) return;
  entry->stopped = true;
  // A routine that stops itself is freed once it has suspended.
  if (!entry->running) Finish(*entry);
}

void RoutineScheduler::StopAllOf(const Behaviour& owner) {
  const auto found = _byOwner.find(&owner);
  if (found == _byOwner.end()) return;
  // A copy: freeing a routine's frame may start or end others.
  const std::vector<RoutineId> ids = found->second;
  for (RoutineId id : ids) Stop(id);
}

void RoutineScheduler::StopAllOn(const Entity& entity) {
  const auto found = _byEntity.find(&entity);
  if (found == _byEntity.end()) return;
  const std::vector<RoutineId> ids = found->second;
  for (RoutineId id : ids) Stop(id);
}

void RoutineScheduler::StopAll() {
  for (Entry& entry : _entries) {
    entry.stopped = true;
    if (!entry.running) Finish(entry);
  }
  if (_resumeDepth == 0) Compact();
}

bool RoutineScheduler::IsReady(const RoutineWait& wait) {
  if (Time::TickNumber() <= wait.suspendedAtTick) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::NextTick: return true;
    case RoutineWait::Kind::GameSeconds: return Time::Clock() + ClockEpsilon >= wait.until;
    case RoutineWait::Kind::RealSeconds: return Time::RealClock() + ClockEpsilon >= wait.until;
    case RoutineWait::Kind::FixedStep: return Time::FixedStepCount() > wait.fixedStepsSeen;
    case RoutineWait::Kind::Condition: return !wait.condition || wait.condition();
  }
  return false;
}

void RoutineScheduler::ResumeReady() {
  // Routines started during this phase wait for a later tick by the never-same-tick rule, so a
  // single pass over what exists now is enough.
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (_entries[i].stopped || !_entries[i].handle) continue;
    if (!IsReady(_entries[i].handle.promise().wait)) continue;
    RunUntilWait(i);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  const auto forget = [](auto& index, const auto* key, RoutineId id) {
    const auto found = index.find(key);
    if (found == index.end()) return;
    std::erase(found->second, id);
    if (found->second.empty()) index.erase(found);
  };
  std::erase_if(_entries, [&](const Entry& e) {
    if (!e.stopped || e.running) return false;
    forget(_byOwner, e.owner, e.id);
    forget(_byEntity, e.entity, e.id);
    return true;
  });
}

std::size_t RoutineScheduler::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace tw
