/*
 * Static calls reach the scene's holder through one shared reference, set as the holder is created
 * and cleared on static reset, and start coroutines on it. A banner routine switches its banner
 * entity on, moves the holder's own entity up and down in steps and switches the banner off. The
 * pair hint shares a showing counter between its timed routine and the calls that keep or hide it,
 * so a routine that wakes late can tell whether the hint is still its own.
 */
#include "game/frontend/help_banners.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"

namespace tw::game {

namespace {
constexpr float LoweredY = -400;
constexpr float RaisedY = 0;
constexpr float StepY = 10;
constexpr double StepSeconds = 0.02;  // real time: the banners move while the game is held
constexpr double HintSeconds = 3;     // long enough to read two short lines
}  // namespace

Ref<HelpBanners> HelpBanners::_instance;

void HelpBanners::Describe(TypeBuilder<HelpBanners>& type) {
  type.Field("_buildBanner", &HelpBanners::_buildBanner, Required{"the banner about building towers"});
  type.Field("_wavesBanner", &HelpBanners::_wavesBanner, Required{"the banner about waves"});
  type.Field("_pairHint", &HelpBanners::_pairHint);
}

void HelpBanners::OnCreate() { _instance = Ref<HelpBanners>(this); }

HelpBanners* HelpBanners::Instance() { return _instance.Get(); }

void HelpBanners::ShowBuildBanner() {
  if (HelpBanners* holder = Instance()) {
    holder->StartRoutine(holder->Banner(holder->_buildBanner));
  } else {
    Log::Error("ShowBuildBanner: the scene has no HelpBanners to raise the build banner on");
  }
}

void HelpBanners::ShowWavesBanner() {
  if (HelpBanners* holder = Instance()) {
    holder->StartRoutine(holder->Banner(holder->_wavesBanner));
  } else {
    Log::Error("ShowWavesBanner: the scene has no HelpBanners to raise the waves banner on");
  }
}

void HelpBanners::ShowPairHint() {
  HelpBanners* holder = Instance();
  Entity* hint = holder ? holder->_pairHint.Get() : nullptr;
  // The active check also keeps a tap from putting a time limit on a hint that KeepPairHint()
  // raised.
  if (!hint || hint->ActiveSelf()) return;
  holder->StartRoutine(holder->Hint(holder->_pairHint));
}

void HelpBanners::KeepPairHint() {
  HelpBanners* holder = Instance();
  Entity* hint = holder ? holder->_pairHint.Get() : nullptr;
  if (!hint) return;
  // A later showing: a timed one still running will not hide this one.
  ++holder->_pairHintShowing;
  hint->SetActive(true);
}

void HelpBanners::HidePairHint() {
  HelpBanners* holder = Instance();
  Entity* hint = holder ? holder->_pairHint.Get() : nullptr;
  if (!hint || !hint->ActiveSelf()) return;
  hint->SetActive(false);
  // Outdates a Hint() still waiting. If it began as showing 1, this makes the count 2 and a later
  // KeepPairHint() makes it 3; on waking it finds 1 is not 3 and leaves the hint up.
  ++holder->_pairHintShowing;
}

Routine HelpBanners::Hint(EntityHandle hint) {
  const int showing = ++_pairHintShowing;
  if (Entity* shown = hint.Get()) shown->SetActive(true);
  co_await WaitRealSeconds(HintSeconds);
  if (showing != _pairHintShowing) co_return;
  // The handle is looked up again after the wait, as the entity may have gone in the meantime.
  if (Entity* shown = hint.Get()) shown->SetActive(false);
}

Routine HelpBanners::Banner(EntityHandle banner) {
  if (Entity* shown = banner.Get()) shown->SetActive(true);
  float y = LoweredY;
  // Set before the first wait, because the previous run left the holder at -390, one step above
  // the bottom.
  SetY(y);
  co_await WaitRealSeconds(StepSeconds);
  // Up to the top and straight back down, without resting there.
  for (y += StepY; y < RaisedY; y += StepY) {
    SetY(y);
    co_await WaitRealSeconds(StepSeconds);
  }
  // The loop stops at -10, so the top is set here exactly. The whole trip is 80 waits of 0.02 s,
  // at least 1.6 s.
  SetY(RaisedY);
  co_await WaitRealSeconds(StepSeconds);
  for (y = RaisedY - StepY; y > LoweredY; y -= StepY) {
    SetY(y);
    co_await WaitRealSeconds(StepSeconds);
  }
  if (Entity* shown = banner.Get()) shown->SetActive(false);
}

// Moves the holder's entity, not the banner's, and keeps its x and z.
void HelpBanners::SetY(float y) {
  Vec3 position = GetEntity()->LocalPosition();
  position.y = y;
  GetEntity()->SetLocalPosition(position);
}

void HelpBanners::Reset() { _instance = nullptr; }

TW_STATIC_RESET(HelpBanners::Reset)

}  // namespace tw::game
