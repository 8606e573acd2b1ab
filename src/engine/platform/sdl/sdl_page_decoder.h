#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Thread;

namespace tw {

// Decodes PNG pages into surfaces on worker threads, starting at once; the upload of a surface to
// a texture stays on the thread that owns the renderer. Decoding is most of what a page costs, so
// pages decode side by side, and the first scene's while the window's renderer is being made.
class SdlPageDecoder {
 public:
  explicit SdlPageDecoder(std::vector<std::string> files);
  // Waits for the workers (each finishes the page in hand) and frees what was never taken.
  ~SdlPageDecoder();
  SdlPageDecoder(const SdlPageDecoder&) = delete;
  SdlPageDecoder& operator=(const SdlPageDecoder&) = delete;

  bool Holds(const std::string& file) const;
  // Whether the page is decoded (or failed), so that Take would not wait.
  bool Ready(const std::string& file);
  // The decoded page, waiting for it if need be; the caller frees it. Null with `error` when the
  // file would not decode, or was not given or was taken already.
  SDL_Surface* Take(const std::string& file, std::string& error);

 private:
  struct Page {
    std::string file;
    SDL_Surface* surface = nullptr;
    std::string error;
    bool done = false;
    bool taken = false;
  };
  static int Work(void* decoder);
  void DecodePages();

  std::vector<Page> _pages;
  std::atomic<std::size_t> _next{0};
  std::atomic<bool> _stop{false};
  std::mutex _mutex;
  std::condition_variable _decoded;
  // SDL's threads, not std::thread: SDL frees a thread's error text when its own threads end.
  std::vector<SDL_Thread*> _workers;
};

}  // namespace tw
