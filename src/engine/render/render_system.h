#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/render/draw_list.h"

namespace tw {

class RenderDevice;
class Scene;

// Something besides sprite renderers that puts items in the frame (the user interface).
class DrawContributor {
 public:
  virtual ~DrawContributor() = default;
  virtual void Contribute(DrawList& frame) = 0;
};

// Builds the frame from the scene's sprite renderers and the contributors, and hands it to the
// device in the Drawing phase. Without a device (headless) nothing is built until a screenshot
// asks for a frame.
class RenderSystem final : public SceneSystem {
 public:
  explicit RenderSystem(Scene& scene) : _scene(scene) {}

  void RunPhase(TickPhase phase) override;
  // The frame as it stands now, sorted.
  void BuildFrame(DrawList& frame);

  void AddContributor(DrawContributor* contributor) { _contributors.push_back(contributor); }

  // The device every scene draws to; null when nothing is shown.
  static void SetDevice(RenderDevice* device) { _device = device; }
  static RenderDevice* Device() { return _device; }
  static void Reset() {
    _device = nullptr;
    _framesSkipped = 0;
    _lastBuildSeconds = 0;
  }
  // Frames not presented because the device still showed them (an idle screen), since the start.
  static std::uint64_t FramesSkipped() { return _framesSkipped; }
  // Seconds the last Drawing phase spent building and sorting the frame (for frame statistics).
  static double LastBuildSeconds() { return _lastBuildSeconds; }

 private:
  Scene& _scene;
  DrawList _frame;
  std::vector<DrawContributor*> _contributors;
  // The device last told which sheets the scene uses, and for which scene.
  RenderDevice* _sheetsToldTo = nullptr;
  std::string _sheetsScene;
  std::uint64_t _sheetsScreens = 0;  // SheetsWhileShown::Changes() when last told
  static RenderDevice* _device;
  static std::uint64_t _framesSkipped;
  static double _lastBuildSeconds;
};

}  // namespace tw
