/*
 * Hooks the engine's own parts into shared registries: a lint rule, a way to list the sprites
 * inside an animation set, and the behaviour types. LintRules::Reset empties the rule list, so the
 * lint rule has to be registered again after a reset before LintRules::Run can apply it.
 */
#include "engine/engine_types.h"

#include "engine/anim/animation_set.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/type_info.h"
#include "engine/data/lint_rules.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/camera.h"
#include "engine/render/sheet_use.h"
#include "engine/render/sheets_while_shown.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/see_through_lint.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"

namespace tw {

void RegisterEngineTypes() {
  LintRules::Add(LintSeeThroughOverlays);
  // An animator shows the frames of its set's clips, so a scene needs their sheets too.
  SheetUse::AddSpriteSource(typeid(AnimationSet), [](const void* asset, const std::function<void(const Sprite&)>& found) {
    // The asset comes as an untyped pointer, so this cast must name the same type as the typeid it
    // is registered under.
    for (const AnimationState& state : static_cast<const AnimationSet*>(asset)->states) {
      for (const AnimationTrack& track : state.clip.tracks) {
        for (const AnimationKey& key : track.keys) {
          // A key may have no sprite. One shared by several keys is passed on once for each of
          // them.
          if (key.sprite) found(*key.sprite);
        }
      }
    }
  });
  TypeRegistry::Add<CircleTrigger>();
  TypeRegistry::Add<BoxTrigger>();
  TypeRegistry::Add<Camera>();
  TypeRegistry::Add<SpriteRenderer>();
  TypeRegistry::Add<SheetsWhileShown>();
  TypeRegistry::Add<AudioSource>();
  TypeRegistry::Add<Animator>();
  TypeRegistry::Add<UIRect>();
  TypeRegistry::Add<UIImage>();
  TypeRegistry::Add<UILabel>();
  TypeRegistry::Add<UIButton>();
}

}  // namespace tw
