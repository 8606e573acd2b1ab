#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Every loaded asset of one kind (sprites, sound clips, animation sets, fonts) by id. A kind whose
// assets live in the level data installs a loader that reads one on first use; the others are
// filled at start from the built asset folder. Assets live until the library is reset.
template <class T> class AssetLibrary {
 public:
  using Loader = std::function<std::unique_ptr<T>(std::string_view id, std::string& error)>;

  static const T* Add(std::string id, std::unique_ptr<T> asset) {
    auto& slot = Assets()[std::move(id)];
    slot = std::move(asset);
    return slot.get();
  }

  // nullptr with `error` saying what is wrong when there is no such asset.
  static const T* Find(std::string_view id, std::string& error) {
    auto& assets = Assets();
    if (auto it = assets.find(id); it != assets.end()) return it->second.get();
    if (Load()) {
      std::unique_ptr<T> loaded = Load()(id, error);
      if (!loaded) return nullptr;
      return Add(std::string(id), std::move(loaded));
    }
    error = "no " + std::string(T::AssetKind) + " '" + std::string(id) + "'";
    return nullptr;
  }

  static const T* Find(std::string_view id) {
    std::string ignored;
    return Find(id, ignored);
  }

  static std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const auto& [id, asset] : Assets()) ids.push_back(id);
    return ids;
  }

  static void SetLoader(Loader loader) { Load() = std::move(loader); }

  static void Clear() {
    Assets().clear();
    Load() = nullptr;
  }

 private:
  static std::map<std::string, std::unique_ptr<T>, std::less<>>& Assets() {
    static std::map<std::string, std::unique_ptr<T>, std::less<>> assets;
    return assets;
  }
  static Loader& Load() {
    static Loader loader;
    return loader;
  }
};

// A level-data field that names an asset: a sprite ("ui/pause"), a clip, an animation set, a font.
template <class T> class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(const T* asset) : _asset(asset) {}
  const T* Get() const { return _asset; }
  explicit operator bool() const { return _asset != nullptr; }
  const T* operator->() const { return _asset; }
  const T& operator*() const { return *_asset; }
  friend bool operator==(const AssetRef&, const AssetRef&) = default;

 private:
  const T* _asset = nullptr;
};

}  // namespace tw
