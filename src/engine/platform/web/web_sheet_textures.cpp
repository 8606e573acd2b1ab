#include "engine/platform/web/web_sheet_textures.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace tw {

WebSheetTextures::~WebSheetTextures() {
  for (auto& [file, page] : _pages) {
    if (page.texture) glDeleteTextures(1, &page.texture);
  }
}

WebSheetTextures::Page WebSheetTextures::Load(const SpriteSheet& sheet, const std::string& neededBy) const {
  const std::string file = sheet.image.string();
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::Error("sprite sheet '" + sheet.id + "' (" + neededBy + "): cannot read its image '" + file +
               "': " + stbi_failure_reason() + "; its sprites are not drawn");
    return {};
  }
  Page page;
  glGenTextures(1, &page.texture);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  // Scaled smoothly, as the window build draws its pages.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);  // the texture has its own copy: the decoded page is not kept
  if (glGetError() != GL_NO_ERROR) {
    Log::Error("sprite sheet '" + sheet.id + "': cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " texture of '" + file + "'; its sprites are not drawn");
    glDeleteTextures(1, &page.texture);
    return {};
  }
  page.bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  return page;
}

unsigned WebSheetTextures::Get(const SpriteSheet& sheet, const std::string& neededBy) {
  const std::string file = sheet.image.string();
  if (auto it = _pages.find(file); it != _pages.end()) return it->second.texture;
  _waiting.erase(std::remove(_waiting.begin(), _waiting.end(), &sheet), _waiting.end());
  return (_pages[file] = Load(sheet, neededBy)).texture;
}

void WebSheetTextures::Use(const std::vector<const SpriteSheet*>& sheets) {
  std::set<std::string> wanted;
  for (const SpriteSheet* sheet : sheets) wanted.insert(sheet->image.string());
  for (auto it = _pages.begin(); it != _pages.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.texture) glDeleteTextures(1, &it->second.texture);
    it = _pages.erase(it);
  }
  _waiting.clear();
  for (const SpriteSheet* sheet : sheets) {
    if (!_pages.count(sheet->image.string())) _waiting.push_back(sheet);
  }
}

void WebSheetTextures::LoadOne() {
  if (_waiting.empty()) return;
  const SpriteSheet* sheet = _waiting.front();
  _waiting.erase(_waiting.begin());
  const std::string file = sheet->image.string();
  if (!_pages.count(file)) _pages[file] = Load(*sheet, "named by the scene");
}

std::size_t WebSheetTextures::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& [file, page] : _pages) bytes += page.bytes;
  return bytes;
}

}  // namespace tw
