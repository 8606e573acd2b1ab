#include "engine/platform/sdl/sdl_page_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace tw {

SdlPageDecoder::SdlPageDecoder(std::vector<std::string> files) {
  _pages.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) _pages[i].file = std::move(files[i]);
  if (_pages.empty()) return;
  // The PNG loader starts here, once, not racing in the workers. It is never quit: on-demand
  // loads and other decoders share it.
  IMG_Init(IMG_INIT_PNG);
  // One core is the caller's; the pages are few and large.
  const std::size_t cores = static_cast<std::size_t>(std::max(2, SDL_GetCPUCount()));
  const std::size_t workers = std::min<std::size_t>({_pages.size(), cores - 1, 4});
  for (std::size_t i = 0; i < workers; ++i) {
    if (SDL_Thread* worker = SDL_CreateThread(&SdlPageDecoder::Work, "page decoder", this)) _workers.push_back(worker);
  }
  // No thread at all (out of threads): decode here, so every page is still there to take.
  if (_workers.empty()) Work(this);
}

SdlPageDecoder::~SdlPageDecoder() {
  _stop = true;
  for (SDL_Thread* worker : _workers) SDL_WaitThread(worker, nullptr);
  for (Page& page : _pages) {
    if (page.surface) SDL_FreeSurface(page.surface);
  }
}

int SdlPageDecoder::Work(void* decoder) {
  static_cast<SdlPageDecoder*>(decoder)->DecodePages();
  return 0;
}

void SdlPageDecoder::DecodePages() {
  while (!_stop) {
    const std::size_t index = _next++;
    if (index >= _pages.size()) return;
    Page& page = _pages[index];
    SDL_Surface* surface = IMG_Load(page.file.c_str());
    const std::string error = surface ? std::string() : std::string(IMG_GetError());  // SDL keeps errors per thread
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      page.surface = surface;
      page.error = error;
      page.done = true;
    }
    _decoded.notify_all();
  }
}

bool SdlPageDecoder::Holds(const std::string& file) const {
  return std::any_of(_pages.begin(), _pages.end(), [&](const Page& page) { return page.file == file && !page.taken; });
}

bool SdlPageDecoder::Ready(const std::string& file) {
  auto page = std::find_if(_pages.begin(), _pages.end(), [&](const Page& p) { return p.file == file && !p.taken; });
  if (page == _pages.end()) return true;  // Take answers at once
  const std::lock_guard<std::mutex> lock(_mutex);
  return page->done;
}

SDL_Surface* SdlPageDecoder::Take(const std::string& file, std::string& error) {
  auto page = std::find_if(_pages.begin(), _pages.end(), [&](const Page& p) { return p.file == file && !p.taken; });
  if (page == _pages.end()) {
    error = "not among the pages being decoded";
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(_mutex);
  _decoded.wait(lock, [&] { return page->done; });
  page->taken = true;
  error = page->error;
  SDL_Surface* surface = page->surface;
  page->surface = nullptr;
  return surface;
}

}  // namespace tw
