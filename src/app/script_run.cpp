/*
 * Carries one scripted run from attaching a local scene to detaching it, with the runner alive
 * only in between.
 */
#include "app/script_run.h"

#include <string>

#include "app/command_line.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace tw {

int RunScript(const CommandLine& options, SceneSource& data, TraceWriter* trace, HeadlessRunner::Options run) {
  Scene scene;
  Application::Attach(&scene, &data);
  // In a window the scene draws every tick even if nothing in it asks for the renderer.
  if (RenderSystem::Device()) scene.System<RenderSystem>();
  // Stays 1 when no scene is named or the load fails; only the runner's own result replaces it.
  int exitCode = 1;
  {
    HeadlessRunner runner(scene, trace, std::move(run));
    std::string first = options.scene;
    if (first.empty()) {
      const auto& order = Application::BuildOrder();
      if (!order.empty()) first = order.front();
    }
    if (first.empty()) {
      Log::Error("no scene to start: give --scene NAME or list scenes in build.json");
    } else if (Application::LoadScene(first)) {
      exitCode = runner.Run();
    }
    if (exitCode != 0 && trace) trace->Flush();
  }
  // Detached while the scene still exists, so the application is not left pointing at a destroyed
  // local.
  Application::Attach(nullptr, nullptr);
  return exitCode;
}

}  // namespace tw
