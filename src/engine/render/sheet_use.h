#pragma once

#include <functional>
#include <typeindex>
#include <vector>

namespace tw {

class Entity;
class Scene;
struct Sprite;
struct SpriteSheet;

// The sprite sheet pages an entity tree can ever draw: the sprites its fields name and those of
// every template it can copy, followed through. A scene gets its pages ready before its first
// frame from this, instead of decoding a page in the middle of play when a sprite first shows.
// A hidden screen marked SheetsWhileShown counts for nothing until it is shown.
class SheetUse {
 public:
  // An asset kind other than sprites that holds sprites (an animation set's frames), keyed by
  // its C++ type; it reports each sprite of the asset.
  using SpriteSource = std::function<void(const void* asset, const std::function<void(const Sprite&)>& found)>;
  static void AddSpriteSource(std::type_index kind, SpriteSource source);

  // Each page once, ordered by id; `roots` are a scene's entities, live or as its data reads.
  static std::vector<const SpriteSheet*> Of(const std::vector<const Entity*>& roots);
  // What the scene's live entities, persistent ones included, can draw.
  static std::vector<const SpriteSheet*> OfScene(const Scene& scene);

  static void Reset();
};

}  // namespace tw
