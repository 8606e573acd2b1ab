#include "game/frontend/enable_ceremony.h"

#include "engine/core/entity.h"

namespace tw::game {

namespace {
constexpr double StepSeconds = 0.03;  // real time
}  // namespace

void EnableCeremony::Describe(TypeBuilder<EnableCeremony>& type) {
  type.Field("_unscaled", &EnableCeremony::_unscaled);
  type.StateField("_originalScale", &EnableCeremony::_originalScale);
}

void EnableCeremony::OnEnable() {
  // Hidden midway, the element keeps its reduced scale; without _unscaled that becomes the
  // resting scale of the next pop-in.
  _originalScale = _unscaled ? Vec3{1, 1, 1} : GetEntity()->LocalScale();
  StartRoutine(DoCeremony());
}

Routine EnableCeremony::DoCeremony() {
  for (const Vec3& step : _scales) {
    GetEntity()->SetLocalScale({_originalScale.x * step.x, _originalScale.y * step.y, _originalScale.z * step.z});
    co_await WaitRealSeconds(StepSeconds);
  }
}

}  // namespace tw::game
