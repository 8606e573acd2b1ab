#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/engine_types.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace tw;

class BenchTarget : public Behaviour {
  TW_BEHAVIOUR(BenchTarget)

 public:
  static void Describe(TypeBuilder<BenchTarget>& type) { type.Operation("Pick", &BenchTarget::Pick); }
  void Pick() { ++_picked; }

 private:
  int _picked = 0;
};

// A level's interface: a canvas with panels of buttons (image, label, button each), beside a
// wave's worth of fish at the scene root that the interface must not pay for.
struct Hud {
  std::unique_ptr<Scene> scene;
  InputFrame frame;
  Font font;

  Hud(int panels, int buttonsPerPanel, int fish) {
    StaticState::ResetAll();
    RegisterEngineTypes();
    TypeRegistry::Add<BenchTarget>();
    scene = std::make_unique<Scene>();
    scene->SetInputPhase([this] { Input::BeginTick(frame); });
    for (int i = 0; i < fish; ++i) scene->CreateEntity("Fish");
    Entity* canvas = scene->CreateEntity("UI");
    canvas->AddBehaviour<UIRect>()->SetSize({1920, 1080});
    for (int p = 0; p < panels; ++p) {
      Entity* panel = scene->CreateEntity("Panel", canvas);
      auto* rect = panel->AddBehaviour<UIRect>();
      rect->SetAnchor(HorizontalAnchor::Left);
      rect->SetInset({20.0f + 200.0f * static_cast<float>(p), 20});
      rect->SetSize({180, 1000});
      panel->AddBehaviour<UIImage>();
      for (int b = 0; b < buttonsPerPanel; ++b) {
        Entity* entity = scene->CreateEntity("Button", panel);
        auto* buttonRect = entity->AddBehaviour<UIRect>();
        buttonRect->SetVerticalAnchor(VerticalAnchor::Top);
        buttonRect->SetInset({0, 10.0f + 60.0f * static_cast<float>(b)});
        buttonRect->SetSize({160, 50});
        entity->AddBehaviour<UIImage>();
        auto* label = entity->AddBehaviour<UILabel>();
        label->SetFont(&font);
        label->SetText("Tower");
        entity->AddBehaviour<UIButton>()->SetOperation("Pick");
        entity->AddBehaviour<BenchTarget>();
      }
    }
  }
  ~Hud() {
    scene.reset();
    StaticState::ResetAll();
  }
};

// One tick with the pointer sweeping over the buttons: layout, hit tests, pressed looks.
void BM_UITickWithPointer(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)), 15, 3000);
  int step = 0;
  for (auto _ : state) {
    hud.frame.pointerHeld = (step / 10) % 2 == 0;
    hud.frame.pointerScreen = {static_cast<float>(step % 1280), static_cast<float>((step * 7) % 720)};
    hud.scene->Tick(1.0 / 60);
    ++step;
  }
}
BENCHMARK(BM_UITickWithPointer)->Arg(1)->Arg(4)->Arg(9)->Unit(benchmark::kMicrosecond);

// The interface's part of a frame: layout again, then an image and a label for every button.
void BM_UIFrame(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)), 15, 3000);
  DrawList frame;
  for (auto _ : state) {
    hud.scene->System<RenderSystem>().BuildFrame(frame);
    benchmark::DoNotOptimize(frame.Items().data());
  }
  state.counters["items"] = static_cast<double>(frame.Items().size());
}
BENCHMARK(BM_UIFrame)->Arg(1)->Arg(4)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
