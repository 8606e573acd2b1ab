#include "engine/render/sheet_use.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/render/sheets_while_shown.h"
#include "engine/render/sprite.h"

namespace tw {

namespace {

std::map<std::type_index, SheetUse::SpriteSource>& Sources() {
  static std::map<std::type_index, SheetUse::SpriteSource> sources;
  return sources;
}

class Walk {
 public:
  // `screens`: a scene's tree (live or as its data reads), whose hidden screens draw nothing
  // until shown; `shown`, whether everything above the entity is active. A template a field names
  // is walked whole, since whatever copies it may show any of it.
  void Tree(const Entity& entity, bool screens, bool shown) {
    shown = shown && entity.ActiveSelf();
    if (screens && !shown && entity.GetBehaviour<SheetsWhileShown>()) return;
    for (const auto& behaviour : entity.Behaviours()) {
      for (const FieldInfo& field : behaviour->Type().Fields()) {
        if (field.uses) field.uses(*behaviour, _uses);
      }
    }
    for (const Entity* child : entity.Children()) Tree(*child, screens, shown);
  }

  std::vector<const SpriteSheet*> Sheets() const {
    std::vector<const SpriteSheet*> sheets(_sheets.begin(), _sheets.end());
    std::sort(sheets.begin(), sheets.end(), [](const SpriteSheet* a, const SpriteSheet* b) { return a->id < b->id; });
    return sheets;
  }

 private:
  void OnTemplate(const Template& used) {
    // Each template once: templates may name each other (a tower and its upgrade) in a loop.
    if (!_templates.insert(&used).second || !used.Root()) return;
    Tree(*used.Root(), false, true);
  }
  void OnAsset(std::type_index kind, const void* asset) {
    if (kind == std::type_index(typeid(Sprite))) {
      OnSprite(*static_cast<const Sprite*>(asset));
    } else if (auto source = Sources().find(kind); source != Sources().end()) {
      source->second(asset, [this](const Sprite& sprite) { OnSprite(sprite); });
    }
  }
  void OnSprite(const Sprite& sprite) {
    if (sprite.sheet) _sheets.insert(sprite.sheet);
  }

  FieldUses _uses{[this](const Template& used) { OnTemplate(used); },
                  [this](std::type_index kind, const void* asset) { OnAsset(kind, asset); }};
  std::set<const Template*> _templates;
  std::set<const SpriteSheet*> _sheets;
};

}  // namespace

void SheetUse::AddSpriteSource(std::type_index kind, SpriteSource source) { Sources()[kind] = std::move(source); }

std::vector<const SpriteSheet*> SheetUse::Of(const std::vector<const Entity*>& roots) {
  Walk walk;
  for (const Entity* root : roots) {
    if (root) walk.Tree(*root, true, true);
  }
  return walk.Sheets();
}

std::vector<const SpriteSheet*> SheetUse::OfScene(const Scene& scene) {
  const std::vector<Entity*> roots = scene.Roots();
  return Of(std::vector<const Entity*>(roots.begin(), roots.end()));
}

void SheetUse::Reset() { Sources().clear(); }

TW_STATIC_RESET(SheetUse::Reset)

}  // namespace tw
