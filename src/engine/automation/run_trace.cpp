/*
 * Feeds log lines, scene loads and sound events into one trace, each stamped with the current game
 * time and tick. The callbacks installed here all end in State::Write, which is where a missing
 * writer is tolerated. The log sink also marks which watched texts have turned up, and
 * LogContained later reads those marks.
 */
#include "engine/automation/run_trace.h"

#include "engine/automation/scene_dump.h"
#include "engine/automation/trace_writer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace tw {

using OrderedJson = nlohmann::ordered_json;

namespace {
OrderedJson AudioFields(const AudioEvent& event) {
  const bool start = event.kind == AudioEvent::Kind::Start;
  OrderedJson fields{{"event", start ? "start" : "stop"},
                     {"clip", event.clip},
                     {"voice", event.voice},
                     {"loop", event.loop},
                     {"volume", RoundFloats(OrderedJson(event.volume))}};
  if (event.position) {
    fields["position"] = RoundFloats(OrderedJson::array({event.position->x, event.position->y, event.position->z}));
  }
  // Only a stop carries a reason, so a start line has no such key at all.
  if (!start) fields["reason"] = event.reason;
  return fields;
}
}  // namespace

void RunTrace::State::Write(std::string_view kind, const OrderedJson& fields) {
  if (writer) writer->Write(Time::Clock(), Time::TickNumber(), kind, fields);
}

RunTrace::RunTrace(TraceWriter* writer) : _state(std::make_shared<State>()) {
  _state->writer = writer;
  State* state = _state.get();
  // The sink holds a bare pointer to the state, which is sound only because the destructor removes
  // the sink before _state is released.
  Log::SetSink([state](LogLevel level, std::string_view line) {
    // Once a text is seen it stays seen, and later lines skip the search for it.
    for (auto& [text, seen] : state->watched) seen = seen || line.find(text) != std::string_view::npos;
    state->Write("log", OrderedJson{{"level", level == LogLevel::Error ? "error" : "normal"}, {"text", std::string(line)}});
  });
  Application::AddSceneLoadedListener([weak = std::weak_ptr<State>(_state)](const std::string& name) {
    if (auto state = weak.lock()) state->Write("scene", OrderedJson{{"name", name}});
  });
}

RunTrace::~RunTrace() { Log::SetSink(nullptr); }

void RunTrace::WatchLogFor(const std::vector<std::string>& texts) {
  // emplace leaves an existing entry alone, so watching a text again does not forget that it was
  // seen.
  for (const std::string& text : texts) _state->watched.emplace(text, false);
}

// A text that was never watched gives false, even if some line did contain it.
bool RunTrace::LogContained(std::string_view text) const {
  const auto found = _state->watched.find(text);
  return found != _state->watched.end() && found->second;
}

void RunTrace::Write(std::string_view kind, const OrderedJson& fields) { _state->Write(kind, fields); }

AudioEventListener RunTrace::AudioListener() {
  return [weak = std::weak_ptr<State>(_state)](const AudioEvent& event) {
    if (auto state = weak.lock()) state->Write("audio", AudioFields(event));
  };
}

}  // namespace tw
