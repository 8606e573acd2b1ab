#include "engine/engine_types.h"

#include "engine/anim/animation_set.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/type_info.h"
#include "engine/data/lint_context.h"
#include "engine/data/lint_rules.h"
#include "engine/data/range_lint.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/camera.h"
#include "engine/render/sheet_use.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/see_through_lint.h"
#include "engine/ui/ui_rect.h"

namespace tw {

namespace {
// Numbers that read fine but that no behaviour can use: a negative radius or size, a volume
// outside 0 to 1, a font size no text could be drawn at.
void LintEngineRanges(const Template& prototype, bool isScene, DataErrors& errors) {
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const CircleTrigger* circle : entity.GetBehaviours<CircleTrigger>()) {
      if (!(circle->Radius() >= 0)) {
        lint.Error(*circle, "_radius", "expected a radius of 0 or more, got " + LintContext::FieldValue(*circle, "_radius").dump());
      }
    }
    for (const AudioSource* source : entity.GetBehaviours<AudioSource>()) {
      if (!(source->Volume() >= 0 && source->Volume() <= 1)) {
        lint.Error(*source, "_volume", "expected a volume from 0 to 1, got " + LintContext::FieldValue(*source, "_volume").dump());
      }
    }
    for (const BoxTrigger* box : entity.GetBehaviours<BoxTrigger>()) RequireAtLeast(lint, *box, "_size", 0, "a width and a height");
    for (const UIRect* rect : entity.GetBehaviours<UIRect>()) RequireAtLeast(lint, *rect, "_size", 0, "a width and a height");
    // A glyph atlas is made for each size: beyond the canvas's height no text fits, and the atlas
    // of such a size would be huge.
    for (const UILabel* label : entity.GetBehaviours<UILabel>()) {
      RequireWithin(lint, *label, "_fontSize", 1, 1080, "a size in reference pixels");
    }
  });
}
}  // namespace

void RegisterEngineTypes() {
  LintRules::Add(LintEngineRanges);
  LintRules::Add(LintSeeThroughOverlays);
  // An animator shows the frames of its set's clips, so a scene needs their sheets too.
  SheetUse::AddSpriteSource(typeid(AnimationSet), [](const void* asset, const std::function<void(const Sprite&)>& found) {
    for (const AnimationState& state : static_cast<const AnimationSet*>(asset)->states) {
      for (const AnimationTrack& track : state.clip.tracks) {
        for (const AnimationKey& key : track.keys) {
          if (key.sprite) found(*key.sprite);
        }
      }
    }
  });
  TypeRegistry::Add<CircleTrigger>();
  TypeRegistry::Add<BoxTrigger>();
  TypeRegistry::Add<Camera>();
  TypeRegistry::Add<SpriteRenderer>();
  TypeRegistry::Add<AudioSource>();
  TypeRegistry::Add<Animator>();
  TypeRegistry::Add<UIRect>();
  TypeRegistry::Add<UIImage>();
  TypeRegistry::Add<UILabel>();
  TypeRegistry::Add<UIButton>();
}

}  // namespace tw
