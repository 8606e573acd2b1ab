/*
 * Checks the audio behaviours of one scene or template before the game relies on them. The linter
 * walks the whole entity tree, and each problem becomes a DataError with file, path, behaviour and
 * field. Checking goes on after a problem, so one run reports them all.
 */
#include "game/audio/audio_lint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "game/audio/audio_controls.h"
#include "game/audio/music_controller.h"

namespace tw::game {
namespace {

class AudioLinter {
 public:
  // The errors are held by reference and appended to, so the caller's list must outlive the
  // linter, and entries already in it stay.
  AudioLinter(const Template& prototype, bool isScene, DataErrors& errors)
      : _file(prototype.File()), _root(prototype.Root()), _isScene(isScene), _errors(errors) {}

  void Walk(const Entity& entity) {
    for (MusicController* controller : entity.GetBehaviours<MusicController>()) Check(entity, *controller);
    for (AudioControls* controls : entity.GetBehaviours<AudioControls>()) Check(entity, *controls);
    // Children are visited whether or not this entity carried anything to check.
    for (const Entity* child : entity.Children()) Walk(*child);
  }

 private:
  // Paths as the level data writes them: a scene's root stands for the scene and is left out.
  std::string PathOf(const Entity& entity) const {
    if (!_isScene) return entity.Path();
    std::string path;
    // Names are put in front while climbing, so B under A under a scene's root gives "A/B". The
    // scene's root itself gives an empty path.
    for (const Entity* e = &entity; e && e != _root; e = e->Parent())
      path = path.empty() ? e->Name() : e->Name() + "/" + path;
    return path;
  }

  // The root of the tree that a scene load keeps when the controller marks itself persistent.
  const Entity* KeptTree(const Entity& entity) const {
    // In a scene, the climb stops just below the root: a source at Audio/Music/Boss belongs to the
    // tree Audio. A template is kept as a whole, so everything in it shares its root and the
    // comparison in CheckSource finds no difference.
    const Entity* top = &entity;
    while (top->Parent() && top->Parent() != _root) top = top->Parent();
    return _isScene ? top : _root;
  }

  void Error(const Entity& entity, const char* behaviour, const std::string& field, std::string message) {
    _errors.push_back(DataError{_file, PathOf(entity), behaviour, field, std::move(message)});
  }

  // `entry` names the array element ("entry 2: "), empty for a single field.
  void CheckSource(const Entity& entity, const std::string& field, const Ref<AudioSource>& source, const std::string& entry,
                   const char* what, bool mustLoop) {
    const AudioSource* found = source.Get();
    // Without a source there is no holder, tree or loop setting to look at, so the other checks
    // are left out.
    if (!found) {
      Error(entity, "MusicController", field,
            entry + "expected the path of an entity with an AudioSource (" + what + "), got none");
      return;
    }
    const Entity& holder = *found->GetEntity();
    // Trees are compared by the identity of their top entity, so a source may sit anywhere beside
    // or below the controller as long as both climb to the same one.
    if (KeptTree(holder) != KeptTree(entity)) {
      Error(entity, "MusicController", field,
            entry + "'" + PathOf(holder) + "' is outside '" + PathOf(*KeptTree(entity)) +
                "', the tree that survives scene loads with the controller: the first scene change would destroy it");
    }
    // Separate from the tree check: one source can be reported for both.
    if (mustLoop && !found->Loop()) {
      Error(entity, "MusicController", field,
            "expected a looping AudioSource (set _loop to true on '" + PathOf(holder) +
                "'): the noise is started once and sounds until it is stopped");
    }
  }

  // Id is the enum that names the entries. A short list gets one error for its length, and the
  // entries it does have are still checked one by one. Longer lists are allowed, but their extra
  // entries must hold a source too.
  template <class Id>
  void CheckList(const Entity& entity, const std::string& field, const std::vector<Ref<AudioSource>>& sources) {
    const auto least = static_cast<std::size_t>(CountOf<Id>());
    if (sources.size() < least) {
      Error(entity, "MusicController", field,
            "expected at least " + std::to_string(least) + " entries (" + Listed<Id>() + "), got " +
                std::to_string(sources.size()));
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
      CheckSource(entity, field, sources[i], "entry " + std::to_string(i) + ": ", What<Id>(i), false);
    }
  }

  // What entry i plays; an index past the named ones is an extra entry.
  template <class Id> static const char* What(std::size_t i) {
    // The index is clamped to the count, for which WhatPlays answers "an extra entry"; without the
    // clamp, a larger index would be cast to a value the enum does not name.
    return WhatPlays(static_cast<Id>(std::min(i, static_cast<std::size_t>(CountOf<Id>()))));
  }

  // Builds the "number name" pairs for the length errors, separated by commas, so the reader sees
  // which entry belongs at which index.
  template <class Id> static std::string Listed() {
    std::string text;
    for (int i = 0; i < CountOf<Id>(); ++i)
      text += (i ? ", " : "") + std::to_string(i) + " " + WhatPlays(static_cast<Id>(i));
    return text;
  }

  void Check(const Entity& entity, const MusicController& controller) {
    CheckList<MusicTrack>(entity, "_music", controller.Music());
    CheckList<InterfaceSound>(entity, "_sounds", controller.Sounds());
    const auto effects = static_cast<std::size_t>(CountOf<OneShotEffect>());
    if (controller.Effects().size() < effects) {
      Error(entity, "MusicController", "_effects",
            "expected at least " + std::to_string(effects) + " clips (" + Listed<OneShotEffect>() + "), got " +
                std::to_string(controller.Effects().size()));
    }
    // Effects are clips rather than sources in the tree, so an entry only has to be set; there is
    // no holder to compare.
    for (std::size_t i = 0; i < controller.Effects().size(); ++i) {
      if (!controller.Effects()[i]) {
        Error(entity, "MusicController", "_effects",
              "entry " + std::to_string(i) + ": expected a sound clip id (" + What<OneShotEffect>(i) + "), got none");
      }
    }
    CheckSource(entity, "_electricNoise", controller.ElectricNoise(), "", "the tesla towers' noise", true);
    CheckSource(entity, "_solarNoise", controller.SolarNoise(), "", "the laser beams' noise", true);
  }

  void Check(const Entity& entity, const AudioControls& controls) {
    // Both helpers capture the entity and differ only in what they tell the author to supply.
    auto image = [&](const char* field, const Ref<UIImage>& value) {
      if (!value) Error(entity, "AudioControls", field, "expected the path of an entity with a UIImage, got none");
    };
    auto picture = [&](const char* field, const SpriteRef& value) {
      if (!value) Error(entity, "AudioControls", field, "expected a sprite id, got none");
    };
    image("_soundImage", controls.SoundImage());
    picture("_soundEnabled", controls.SoundEnabled());
    picture("_soundDisabled", controls.SoundDisabled());
    image("_musicImage", controls.MusicImage());
    picture("_musicEnabled", controls.MusicEnabled());
    picture("_musicDisabled", controls.MusicDisabled());
  }

  std::string _file;
  const Entity* _root;
  bool _isScene;
  DataErrors& _errors;
};

}  // namespace

void LintAudio(const Template& prototype, bool isScene, DataErrors& errors) {
  // A template without a root has no entities, and the walk needs one to start from.
  if (!prototype.Root()) return;
  AudioLinter(prototype, isScene, errors).Walk(*prototype.Root());
}

}  // namespace tw::game
