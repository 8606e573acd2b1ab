/*
 * Spells a reward as a row of child sprites and animates it until it removes itself. Show builds
 * the glyphs and keeps their renderers in _shown; OnTick ages the pop, lifts the entity with its
 * children, and fades each kept renderer through SetAlpha.
 */
#include "game/enemies/reward_pop.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tw::game {

void RewardPop::Describe(TypeBuilder<RewardPop>& type) {
  type.Field("_glyphs", &RewardPop::_glyphs);
  type.Field("_advance", &RewardPop::_advance);
  type.Field("_riseSpeed", &RewardPop::_riseSpeed);
  type.Field("_seconds", &RewardPop::_seconds);
  type.Field("_sortingOrder", &RewardPop::_sortingOrder);
  type.StateField("_text", &RewardPop::_text);
  type.StateField("_age", &RewardPop::_age);
  type.StateField("_shown", &RewardPop::_shown);
}

// '+' gives index 0 and a digit its value plus one, so '7' gives 8. A list too short for the index
// yields null.
const Sprite* RewardPop::GlyphOf(char c) const {
  const std::size_t index = c == '+' ? 0 : static_cast<std::size_t>(c - '0') + 1;
  return index < _glyphs.size() ? _glyphs[index].Get() : nullptr;
}

void RewardPop::Show(int amount) {
  _text = "+" + std::to_string(std::max(amount, 0));
  _age = 0;
  Entity& self = *GetEntity();
  for (Entity* old : self.Children()) old->Destroy();
  _shown.clear();
  // Only the gaps count: "+25" at an advance of 0.2 is 0.4 wide, with glyphs at -0.2, 0 and 0.2.
  const float width = _advance * static_cast<float>(_text.size() - 1);
  for (std::size_t i = 0; i < _text.size(); ++i) {
    Entity* glyph = GetScene()->CreateEntity(std::string(1, _text[i]), &self);
    glyph->SetLocalPosition({-width / 2 + _advance * static_cast<float>(i), 0, 0});
    SpriteRenderer* renderer = glyph->AddBehaviour<SpriteRenderer>();
    renderer->SetSprite(GlyphOf(_text[i]));
    renderer->SetSortingOrder(_sortingOrder);
    _shown.emplace_back(renderer);
  }
}

void RewardPop::OnTick() {
  const float delta = Time::Delta();
  _age += delta;
  if (_age >= _seconds) {
    GetEntity()->Destroy();
    return;
  }
  Entity& self = *GetEntity();
  Vec3 at = self.WorldPosition();
  at.y += _riseSpeed * delta;
  self.SetWorldPosition(at);
  // Fully there for the first third, then fading out.
  const float fadeFrom = _seconds / 3;
  // With _seconds at 0.9 the fade starts at 0.3, and at age 0.6 alpha is 0.5.
  SetAlpha(std::clamp(1 - (_age - fadeFrom) / (_seconds - fadeFrom), 0.0f, 1.0f));
}

void RewardPop::SetAlpha(float alpha) {
  for (const Ref<SpriteRenderer>& shown : _shown) {
    if (SpriteRenderer* renderer = shown.Get()) {
      Color color = renderer->GetColor();
      color.a = alpha;
      renderer->SetColor(color);
    }
  }
}

}  // namespace tw::game
