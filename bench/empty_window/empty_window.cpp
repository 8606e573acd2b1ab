// The floor under the game's window start-up and memory: SDL alone opens a window the way the game
// does, makes the same accelerated renderer, draws one frame and exits. Timed and measured from
// outside exactly as the game is (make bench), it shows what of a window run is the platform's (the
// display server, the GL driver) and what is the game's. Prints the renderer it got, so a run that
// fell back to software is not taken for the driver's cost, and the milliseconds of each step from
// main on (what came before main, loading the libraries, is the rest of the whole-process time).
//
//   tidewatch_empty_window [--size WxH] [--texture] [--frames N]
//
// Exits 0, 2 on a wrong command line or no display, 3 when there is no accelerated renderer.
//
// --texture also draws one blended texture, as every frame of the game does: the GL driver builds
// its texture shader at the first such draw. --frames N presents N frames (default 1), paced by
// vsync as the game's are, for the floor under a long window run: the driver's buffers for the
// window's pictures come as frames are presented, not all at the first. It then also prints the
// cores the whole process kept busy (its CPU time over the wall-clock time, every thread) over the
// frames after the first 60 (after the first, with 120 frames or fewer), the floor under a long
// run's CPU. The first present's time on the monotonic clock (the clock another process reads as
// CLOCK_MONOTONIC) is printed too, for a start-up measured from outside.
#include <SDL.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point Start = Clock::now();
double SinceStart() { return std::chrono::duration<double, std::milli>(Clock::now() - Start).count(); }
double Monotonic() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }
double ProcessCpu() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}
}  // namespace

int main(int argc, char** argv) {
  int width = 2400;
  int height = 1080;
  bool texture = false;
  int frames = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 &&
        width > 0 && height > 0) {
      ++i;
    } else if (std::strcmp(argv[i], "--texture") == 0) {
      texture = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc && std::sscanf(argv[i + 1], "%d", &frames) == 1 &&
               frames > 0) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: %s [--size WxH] [--texture] [--frames N]\n", argv[0]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tidewatch_empty_window: no display (%s)\n", SDL_GetError());
    return 2;
  }
  const double video = SinceStart();
  SDL_Window* window = SDL_CreateWindow("Tidewatch empty window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  const double opened = SinceStart();
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "tidewatch_empty_window: no accelerated renderer (%s)\n", SDL_GetError());
    SDL_Quit();
    return 3;
  }
  const double made = SinceStart();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);

  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_Texture* pixel = nullptr;
  if (texture) {
    const Uint32 white = 0xffffffff;
    pixel = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (pixel) {
      SDL_UpdateTexture(pixel, nullptr, &white, sizeof white);
      SDL_SetTextureBlendMode(pixel, SDL_BLENDMODE_BLEND);
    }
  }
  double presented = 0, presentedMonotonic = 0;
  const int measuredFrom = frames > 120 ? 60 : 1;
  double wallFrom = 0, cpuFrom = 0;
  for (int frame = 0; frame < frames; ++frame) {
    if (frame == measuredFrom) {
      wallFrom = Monotonic();
      cpuFrom = ProcessCpu();
    }
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (pixel) {
      // Moving, so no frame is the same as the one before.
      const SDL_Rect quad{width / 4 + frame % 64, height / 4, width / 2, height / 2};
      SDL_RenderCopy(renderer, pixel, nullptr, &quad);
    }
    SDL_RenderPresent(renderer);
    if (frame == 0) {
      presented = SinceStart();
      presentedMonotonic = Monotonic();
    }
  }
  const double wall = Monotonic() - wallFrom, cpu = ProcessCpu() - cpuFrom;
  if (pixel) SDL_DestroyTexture(pixel);
  std::printf("renderer %s video %.1f window %.1f renderer %.1f frame %.1f ms", info.name, video, opened - video,
              made - opened, presented - made);
  std::printf(" first-present-monotonic %.3f ms", presentedMonotonic);
  if (frames > 1) std::printf(" cores %.3f over frames %d to %d", cpu / wall, measuredFrom + 1, frames);
  std::printf("\n");
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
