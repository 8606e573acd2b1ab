// The sprite sheet reader on a sheet list of any content, beside pictures whose headers say
// sizes a sheet might claim or disagree with: 8 x 8, 64 x 32, 65535 x 1, 20000 x 20000, and a
// file that is no PNG. No picture is ever decoded, so none may cost more than its header; a
// sheet that loads must agree with its picture and keep within 8192 a side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/data/data_error.h"
#include "engine/render/png_header.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "fuzz_folder.h"

namespace {

std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (const std::uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((side >> shift) & 0xFF);
  }
  return bytes + std::string("\x08\x06\0\0\0", 5);
}

void WriteText(const char* name, const std::string& text) {
  tw::fuzz::WriteInput(tw::fuzz::FuzzFolder() / "sprites" / name, reinterpret_cast<const std::uint8_t*>(text.data()),
                       text.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::StaticState::ResetAll();
  tw::Log::SetEchoToStderr(false);
  tw::Log::SetSink([](tw::LogLevel, std::string_view) {});
  WriteText("small.png", PngHeader(8, 8));
  WriteText("page.png", PngHeader(64, 32));
  WriteText("wide.png", PngHeader(65535, 1));
  WriteText("huge.png", PngHeader(20000, 20000));
  WriteText("text.png", "not a picture at all, only words");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = tw::fuzz::FuzzFolder() / "sprites" / "s.json";
  tw::fuzz::WriteInput(file, data, size);
  tw::DataErrors errors;
  const bool loaded = tw::LoadSpriteAtlas(file, errors);
  if (loaded != errors.empty()) std::abort();  // a refusal says why; a load has nothing to say
  for (const std::string& id : tw::AssetLibrary<tw::SpriteSheet>::Ids()) {
    const tw::SpriteSheet* sheet = tw::AssetLibrary<tw::SpriteSheet>::Find(id);
    std::string error;
    const auto picture = tw::ReadPngSize(sheet->image, error);
    if (!picture || picture->width != sheet->width || picture->height != sheet->height || sheet->width > 8192 ||
        sheet->height > 8192) {
      std::abort();  // a sheet loaded that disagrees with its picture, or is too large to decode
    }
  }
  tw::StaticState::ResetAll();
  return 0;
}
