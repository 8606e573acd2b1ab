#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

// "+N" where a fish was killed, in the glyphs of `_glyphs` ("+", then "0" to "9"), one child
// sprite a character, centred on the entity. It rises `_riseSpeed` world units a second and fades
// over `_seconds` of game time, then goes.
class RewardPop final : public Behaviour {
  TW_BEHAVIOUR(RewardPop)

 public:
  static constexpr int GlyphCount = 11;

  static void Describe(TypeBuilder<RewardPop>& type);

  // Spells "+amount" (a negative amount is shown as 0).
  void Show(int amount);

  const std::string& Text() const { return _text; }

 protected:
  void OnTick() override;

 private:
  const Sprite* GlyphOf(char c) const;
  void SetAlpha(float alpha);

  // Level data: _glyphs, _advance, _riseSpeed, _seconds, _sortingOrder. The rest is state.
  std::vector<SpriteRef> _glyphs;
  float _advance = 0.2f;  // world units from one character to the next
  float _riseSpeed = 0.8f;
  float _seconds = 0.9f;
  int _sortingOrder = 20;  // above the fish and the towers
  std::string _text;
  float _age = 0;
  std::vector<Ref<SpriteRenderer>> _shown;
};

}  // namespace tw::game
