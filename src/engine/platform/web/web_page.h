#pragma once

#include <functional>
#include <string>

namespace tw {

// The page the game runs in: the browser's animation frames, the clock, and what the game tells
// the page's own script (index.html), which shows the loading bar, the messages and the fault.
class WebPage {
 public:
  // Calls `frame` at every animation frame the browser gives, for good: never returns. A page out
  // of sight gets no frames, which stops the game there.
  [[noreturn]] static void RunFrames(std::function<void()> frame);
  // Milliseconds since the page started loading, as the page's own clock counts them.
  static double NowMilliseconds();
  // Tells the page's script that something happened: `tidewatchPage.on(event, detail)`, when the
  // page has that object; ignored otherwise.
  static void Tell(const std::string& event, const std::string& detail = "");
  // Answers the page's questions about the running game: `Module.ccall("tidewatch_ask", "string",
  // ["string"], [question])` returns `answer(question)`. The browser test reads the game this way.
  static void AnswerQuestions(std::function<std::string(const std::string&)> answer);
  // Bytes of memory the program holds now (the wasm heap; it grows and never shrinks).
  static std::size_t HeapBytes();
};

}  // namespace tw
