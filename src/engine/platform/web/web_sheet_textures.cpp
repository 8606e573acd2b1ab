#include "engine/platform/web/web_sheet_textures.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <stb_image.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace tw {

namespace {

// The pages the browser decodes, by file: state 1 while decoding, 2 decoded (its bitmap held until
// uploaded), 3 failed. Decoding a Blob goes off the page's thread.
// clang-format off
EM_JS(void, StartDecoding, (const char* fileText), {
  var pages = Module.tidewatchPages || (Module.tidewatchPages = {});
  var file = UTF8ToString(fileText);
  if (pages[file]) return;
  var page = pages[file] = {state: 1, bitmap: null};
  try {
    var bytes = FS.readFile(file);
    createImageBitmap(new Blob([bytes], {type: "image/png"}), {premultiplyAlpha: "none", colorSpaceConversion: "none"})
      .then(function(bitmap) {
        if (pages[file] !== page) { bitmap.close(); return; }
        page.bitmap = bitmap;
        page.state = 2;
      }, function() { page.state = 3; });
  } catch (error) {
    page.state = 3;
  }
});

EM_JS(int, DecodingState, (const char* fileText), {
  var page = Module.tidewatchPages && Module.tidewatchPages[UTF8ToString(fileText)];
  return page ? page.state : 0;
});

// Uploads the decoded page into the bound texture and lets the bitmap go; writes its size.
EM_JS(int, UploadDecoded, (const char* fileText, int* size), {
  var pages = Module.tidewatchPages;
  var file = UTF8ToString(fileText);
  var page = pages && pages[file];
  if (!page || !page.bitmap) return 0;
  GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA8, GLctx.RGBA, GLctx.UNSIGNED_BYTE, page.bitmap);
  HEAP32[size >> 2] = page.bitmap.width;
  HEAP32[(size >> 2) + 1] = page.bitmap.height;
  page.bitmap.close();
  delete pages[file];
  return 1;
});

// A page decoded with stb_image after all: the browser's copy, now or when it comes, is dropped.
EM_JS(void, ForgetDecoding, (const char* fileText), {
  var pages = Module.tidewatchPages;
  var file = UTF8ToString(fileText);
  if (!pages || !pages[file]) return;
  if (pages[file].bitmap) pages[file].bitmap.close();
  delete pages[file];
});
// clang-format on

constexpr int Decoding = 1;

unsigned NewPageTexture() {
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Scaled smoothly, as the window build draws its pages.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

void WebSheetTextures::DecodeAhead(const std::vector<std::string>& files) {
  for (const std::string& file : files) StartDecoding(file.c_str());
}

bool WebSheetTextures::Decoded(const std::vector<std::string>& files) {
  return std::none_of(files.begin(), files.end(),
                      [](const std::string& file) { return DecodingState(file.c_str()) == Decoding; });
}

WebSheetTextures::~WebSheetTextures() {
  for (auto& [file, page] : _pages) {
    if (page.texture) glDeleteTextures(1, &page.texture);
  }
}

WebSheetTextures::Page WebSheetTextures::Load(const SpriteSheet& sheet, const std::string& neededBy) const {
  const std::string file = sheet.image.string();
  {
    // Decoded by the browser already: only the upload is left. No error check here, whose wait
    // for the GPU's side would cost the frame the whole upload.
    const unsigned texture = NewPageTexture();
    int size[2] = {0, 0};
    if (UploadDecoded(file.c_str(), size)) {
      return Page{texture, static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) * 4};
    }
    glDeleteTextures(1, &texture);
    ForgetDecoding(file.c_str());
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::Error("sprite sheet '" + sheet.id + "' (" + neededBy + "): cannot read its image '" + file +
               "': " + stbi_failure_reason() + "; its sprites are not drawn");
    return {};
  }
  Page page;
  page.texture = NewPageTexture();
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
  std::vector<std::string> files;
  for (const SpriteSheet* sheet : sheets) {
    if (_pages.count(sheet->image.string())) continue;
    _waiting.push_back(sheet);
    files.push_back(sheet->image.string());
  }
  DecodeAhead(files);
}

void WebSheetTextures::LoadOne() {
  // The next page the browser is done with; none while all are still decoding.
  const auto done = std::find_if(_waiting.begin(), _waiting.end(), [](const SpriteSheet* sheet) {
    return DecodingState(sheet->image.string().c_str()) != Decoding;
  });
  if (done == _waiting.end()) return;
  const SpriteSheet* sheet = *done;
  _waiting.erase(done);
  const std::string file = sheet->image.string();
  if (!_pages.count(file)) _pages[file] = Load(*sheet, "named by the scene");
}

std::size_t WebSheetTextures::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& [file, page] : _pages) bytes += page.bytes;
  return bytes;
}

}  // namespace tw
