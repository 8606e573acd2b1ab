#pragma once

#include <functional>
#include <typeindex>

namespace tw {

class Template;

// What a field names outside its own entity tree: templates that may be copied, and assets (a
// sprite, a clip, an animation set) by their C++ type. Either callback may be empty.
struct FieldUses {
  std::function<void(const Template&)> onTemplate;
  std::function<void(std::type_index kind, const void* asset)> onAsset;
};

}  // namespace tw
