#include "engine/platform/web/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <memory>

namespace tw {

namespace {

std::function<void()>& Frame() {
  static std::function<void()> frame;
  return frame;
}

void OnAnimationFrame() { Frame()(); }

std::function<std::string(const std::string&)>& Answer() {
  static std::function<std::string(const std::string&)> answer;
  return answer;
}

// clang-format off
EM_JS(void, TellPage, (const char* event, const char* detail), {
  var page = typeof window !== "undefined" ? window.tidewatchPage : undefined;
  if (page && typeof page.on === "function") page.on(UTF8ToString(event), UTF8ToString(detail));
});
// clang-format on

}  // namespace

void WebPage::RunFrames(std::function<void()> frame) {
  Frame() = std::move(frame);
  // 0: at the browser's own animation frames (requestAnimationFrame), not on a timer.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
  __builtin_unreachable();
}

double WebPage::NowMilliseconds() { return emscripten_get_now(); }

void WebPage::Tell(const std::string& event, const std::string& detail) { TellPage(event.c_str(), detail.c_str()); }

void WebPage::AnswerQuestions(std::function<std::string(const std::string&)> answer) { Answer() = std::move(answer); }

std::size_t WebPage::HeapBytes() { return emscripten_get_heap_size(); }

}  // namespace tw

extern "C" EMSCRIPTEN_KEEPALIVE const char* tidewatch_ask(const char* question) {
  static std::string answer;  // kept until the next question: the page copies it out at once
  answer = tw::Answer() ? tw::Answer()(question) : std::string("{\"error\":\"the game is not running yet\"}");
  return answer.c_str();
}
