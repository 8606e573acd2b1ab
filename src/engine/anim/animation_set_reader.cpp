/*
 * Turns one parsed animation JSON file into an AnimationSet, or into a list of placed problems.
 * Reader::Read runs the sections in a fixed order: parameters and states come first, because the
 * default state and the transitions refer to them by name and are stored as indices. Each state's
 * clip is read down through its tracks, keys and events. A mistake is recorded and reading goes on
 * where it can, so one pass reports many problems. The result is handed out only if the pass added
 * none.
 */
#include "engine/anim/animation_set_reader.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>

#include "engine/core/field_codec.h"
#include "engine/render/sprite.h"

namespace tw {

namespace {

using Json = nlohmann::json;

// Colours and whole numbers are read with the level data's own codecs, which never resolve anything.
class NoReferences final : public FieldResolver {
 public:
  // Both overrides refuse with a message and a null result, so a codec that asks for a reference
  // gets an error to report.
  Entity* ResolveEntity(std::string_view, std::string& error) override {
    error = "animation files cannot refer to entities";
    return nullptr;
  }
  const Template* ResolveTemplate(std::string_view, std::string& error) override {
    error = "animation files cannot refer to templates";
    return nullptr;
  }
};

std::string Shown(const Json& value) { return detail::Shown(value); }

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

std::string Listed(std::initializer_list<std::string_view> keys) {
  std::string list;
  for (std::string_view key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
  return list;
}

// %g keeps six significant digits, so a float read from 0.1 is shown as 0.1 and not as
// 0.100000001.
std::string NumberText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Reads one file. The methods that return bool and take a `where` path report the problem
// themselves before returning false, so callers must not report it again. PropertyFromName and
// ValidPath only answer the question and leave the message to the caller. A true result does not
// mean that nothing was reported: an unknown key is recorded without changing it.
class Reader {
 public:
  // Only references are kept, so the file and the problem list must outlive the reader.
  Reader(const JsonFile& json, DataErrors& problems) : _json(json), _problems(problems) {}

  std::unique_ptr<AnimationSet> Read(std::string id) {
    const Json& document = _json.Root();
    auto set = std::make_unique<AnimationSet>();
    set->id = std::move(id);
    // The list may already hold problems from other files, as it does when the lint reads every
    // file into one list. Success is therefore judged by whether the list grew, not by whether it
    // is empty.
    const std::size_t before = _problems.size();
    if (!document.is_object()) {
      Problem(document, "",
              "expected an object with \"states\" (and optionally \"parameters\", \"defaultState\", "
              "\"transitions\"), got " +
                  Shown(document));
      return nullptr;
    }
    CheckKeys(document, "", {"parameters", "defaultState", "states", "transitions"});
    if (document.contains("parameters")) ReadParameters(*set, document["parameters"]);
    ReadStates(*set, document);
    ReadDefaultState(*set, document);
    if (document.contains("transitions")) ReadTransitions(*set, document["transitions"]);
    // Even a lone unknown key refuses the whole set. This is also why the section readers may
    // leave half-read states or default values behind: such a set never gets out.
    if (_problems.size() != before) return nullptr;
    return set;
  }

 private:
  // `where` is the path to the problem inside the file, such as "state 'Swim': clip: length"; it
  // leads the message, since an animation file has no entities or behaviours to name.
  void Problem(JsonPlace place, const std::string& where, const std::string& what) {
    _problems.push_back(
        DataError{_json.File(), "", "", "", where.empty() ? what : where + ": " + what, place.line, place.column});
  }
  void Problem(const Json& at, const std::string& where, const std::string& what) {
    Problem(_json.PlaceOf(at), where, what);
  }
  // Points at the member's name and not its value, for mistakes that lie in the name, such as an
  // unknown track property.
  void ProblemAtKey(const Json& at, const std::string& where, const std::string& what) {
    Problem(_json.KeyPlaceOf(at), where, what);
  }

  // The member if the object has it, else the object: where to point at a value that is wrong or missing.
  static const Json& Member(const Json& object, const char* key) {
    // Json::value() gives callers a copy, so they come here for the element inside the document
    // itself, which is what a problem's place is looked up with.
    const auto found = object.find(key);
    return found == object.end() ? object : *found;
  }

  // Every key of `object` must be one of `allowed`.
  void CheckKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
    // An unknown key does not stop the reading of its object; the known members are still checked
    // in the same pass.
    for (const JsonKey& key : _json.UnknownKeys(object, allowed)) {
      Problem(key.place, where, "unknown key \"" + key.name + "\" (expected " + Listed(allowed) + ")");
    }
  }

  // `expected` is worded to follow "expected " in the message. Only the type is checked here;
  // limits such as "0 or more" are up to the caller.
  bool ReadFloat(const Json& value, float& out, const std::string& where, const char* expected) {
    if (detail::ReadNumber(value, out)) return true;
    Problem(value, where, std::string("expected ") + expected + ", got " + Shown(value));
    return false;
  }

  bool ReadInt(const Json& value, int& out, const std::string& where) {
    // The message comes from the codec, so unlike ReadFloat this takes no text for what was
    // expected.
    std::string error;
    if (FieldCodec<int>::Read(out, value, _noReferences, error)) return true;
    Problem(value, where, error);
    return false;
  }

  // --- Parameters ----------------------------------------------------------------------------
  void ReadParameters(AnimationSet& set, const Json& parameters) {
    if (!parameters.is_object()) {
      Problem(
          parameters, "parameters",
          "expected an object of parameters by name, such as {\"Moving\": {\"type\": \"bool\"}}, got " + Shown(parameters));
      return;
    }
    // Json objects iterate in name order, not file order, so a parameter's index follows the
    // alphabet. Conditions store that index, and the vector must not be reordered once transitions
    // have been read.
    for (const auto& [name, value] : parameters.items()) {
      const std::string where = "parameter " + Quoted(name);
      if (!value.is_object()) {
        Problem(value, where, "expected {\"type\": \"bool\" or \"int\", \"default\": value}, got " + Shown(value));
        continue;
      }
      CheckKeys(value, where, {"type", "default"});
      AnimationParameter parameter;
      parameter.name = name;
      // A missing type comes back as null, which equals neither name below, so missing and wrong
      // types end in the same branch and differ only in the "nothing" of the message.
      const Json type = value.value("type", Json());
      if (type == "bool") {
        parameter.kind = ParameterKind::Bool;
      } else if (type == "int") {
        parameter.kind = ParameterKind::Int;
      } else {
        Problem(Member(value, "type"), where + ": type",
                "expected \"bool\" or \"int\", got " + (type.is_null() ? "nothing" : Shown(type)));
        continue;
      }
      if (value.contains("default")) {
        const Json& given = value["default"];
        if (parameter.kind == ParameterKind::Bool) {
          if (!given.is_boolean()) {
            Problem(given, where + ": default", "expected true or false for a bool parameter, got " + Shown(given));
            continue;
          }
          // Bools share the int storage as 0 and 1, which AnimationCondition::Holds tests against
          // zero.
          parameter.defaultValue = given.get<bool>() ? 1 : 0;
        } else if (!ReadInt(given, parameter.defaultValue, where + ": default")) {
          continue;
        }
      }
      // Reached only when the value, type and default could be read. A parameter that fails one of
      // these is left out, so a condition that names it is reported too, unlike transitions to a
      // broken state.
      set.parameters.push_back(std::move(parameter));
    }
  }

  // --- States --------------------------------------------------------------------------------
  void ReadStates(AnimationSet& set, const Json& document) {
    if (!document.contains("states")) {
      Problem(document, "states", "missing: expected an object of states by name, such as {\"Swim\": {\"clip\": {...}}}");
      return;
    }
    const Json& states = document["states"];
    // An empty object is refused as well, so a set that is handed out has at least one state and
    // index 0 is valid.
    if (!states.is_object() || states.empty()) {
      Problem(
          states, "states",
          "expected an object with at least one state by name, such as {\"Swim\": {\"clip\": {...}}}, got " + Shown(states));
      return;
    }
    // States are numbered in name order: a file that lists Swim and then Hurt gives Hurt index 0
    // and Swim index 1. Code that needs a certain state must look it up by name.
    for (const auto& [name, value] : states.items()) {
      const std::string where = "state " + Quoted(name);
      AnimationState state;
      state.name = name;
      // ReadTransitions compares "from" with "any" before it searches the states, so a state of
      // this name could not be named as the start of a transition.
      if (name == "any")
        ProblemAtKey(value, where, "\"any\" is reserved for transitions that leave every state; rename the state");
      if (!value.is_object()) {
        Problem(value, where, "expected {\"clip\": {...}, \"speed\": number}, got " + Shown(value));
      } else {
        CheckKeys(value, where, {"clip", "speed"});
        if (value.contains("speed")) {
          // The sign is tested only after a successful read, so a wrong type gives one problem and
          // not two. Zero is allowed, and a missing speed keeps the default of 1.
          if (ReadFloat(value["speed"], state.speed, where + ": speed", "a number of 0 or more (1 is normal speed)") &&
              state.speed < 0) {
            Problem(value["speed"], where + ": speed",
                    "expected a number of 0 or more (1 is normal speed), got " + Shown(value["speed"]));
          }
        }
        if (!value.contains("clip")) {
          Problem(value, where + ": clip",
                  "missing: expected {\"length\": seconds, \"loop\": bool, \"tracks\": {...}, \"events\": [...]}");
        } else {
          ReadClip(state.clip, value["clip"], where + ": clip");
        }
      }
      // Kept even when broken so transitions that name it do not report a second, false problem.
      set.states.push_back(std::move(state));
    }
  }

  void ReadDefaultState(AnimationSet& set, const Json& document) {
    if (!document.contains("defaultState")) {
      // With a single state there is no choice, so index 0 is taken without a word. With no states
      // at all ReadStates has already reported it, so that case adds nothing here.
      if (set.states.size() > 1) {
        Problem(document, "defaultState",
                "missing: expected the name of the state to start in (one of " + StateNames(set) + ")");
      }
      set.defaultState = 0;
      return;
    }
    const Json& value = document["defaultState"];
    // A value that is not a string becomes -1, the same as an unknown name, because
    // get<std::string>() throws on other types.
    const int index = value.is_string() ? set.FindState(value.get<std::string>()) : -1;
    if (index < 0) {
      Problem(value, "defaultState", "expected the name of a state (one of " + StateNames(set) + "), got " + Shown(value));
      return;
    }
    set.defaultState = index;
  }

  static std::string StateNames(const AnimationSet& set) {
    std::string list;
    for (const AnimationState& state : set.states) list += (list.empty() ? "" : ", ") + state.name;
    return list.empty() ? "none" : list;
  }

  // --- Clips ---------------------------------------------------------------------------------
  void ReadClip(AnimationClip& clip, const Json& value, const std::string& where) {
    if (!value.is_object()) {
      Problem(value, where,
              "expected {\"length\": seconds, \"loop\": bool, \"tracks\": {...}, \"events\": [...]}, got " + Shown(value));
      return;
    }
    CheckKeys(value, where, {"length", "loop", "tracks", "events"});
    if (!value.contains("length")) {
      Problem(value, where + ": length", "missing: expected the clip's length in seconds, above 0");
      return;  // keys and events are checked against the length
    }
    if (!ReadFloat(value["length"], clip.length, where + ": length", "a length in seconds above 0")) return;
    if (clip.length <= 0) {
      Problem(value["length"], where + ": length", "expected a length in seconds above 0, got " + Shown(value["length"]));
      return;
    }
    if (value.contains("loop")) {
      // A wrong loop does not end the clip: tracks and events depend on the length alone, so they
      // are still checked.
      if (value["loop"].is_boolean()) {
        clip.loop = value["loop"].get<bool>();
      } else {
        Problem(value["loop"], where + ": loop", "expected true or false, got " + Shown(value["loop"]));
      }
    }
    if (value.contains("tracks")) ReadTracks(clip, value["tracks"], where + ": tracks");
    if (value.contains("events")) ReadEvents(clip, value["events"], where + ": events");
  }

  bool ReadTime(const Json& key, const AnimationClip& clip, float& out, const std::string& where) {
    // Built from the clip's length, so the length must be read and found valid before any key or
    // event.
    const std::string expected = "seconds from 0 to the clip's length " + NumberText(clip.length);
    if (!key.contains("time")) {
      Problem(key, where + ": time", "missing: expected " + expected);
      return false;
    }
    if (!ReadFloat(key["time"], out, where + ": time", expected.c_str())) return false;
    // Both ends count as inside: with a length of 2, times 0 and 2 pass and 2.5 is refused. Time
    // and length are both compared as floats, so a key written with the same digits as the length
    // is not refused by rounding.
    if (out < 0 || out > clip.length) {
      Problem(key["time"], where + ": time", "expected " + expected + ", got " + Shown(key["time"]));
      return false;
    }
    return true;
  }

  void ReadTracks(AnimationClip& clip, const Json& tracks, const std::string& where) {
    if (!tracks.is_object()) {
      Problem(tracks, where,
              "expected an object of tracks by property, such as {\"sprite\": [...], \"Cannon/rotation\": [...]}, got " +
                  Shown(tracks));
      return;
    }
    // The key is the child path with the property, after both ways of writing a track have been
    // brought to the same form. "Cannon/rotation" and a "rotation" track with the path "Cannon"
    // therefore count as the same track, and the second one met is refused.
    std::set<std::pair<std::string, AnimatedProperty>> seen;
    for (const auto& [name, value] : tracks.items()) {
      const std::string here = where + ": " + name;
      AnimationTrack track;
      // "Cannon/rotation": the last part is the property, what comes before it the child's path.
      const std::size_t slash = name.rfind('/');
      // Splitting at the last slash keeps nested paths whole: "Turret/Cannon/rotation" gives the
      // property "rotation" and the path "Turret/Cannon". A name without a slash is all property
      // and leaves the path empty.
      const std::string propertyName = slash == std::string::npos ? name : name.substr(slash + 1);
      if (slash != std::string::npos) track.path = name.substr(0, slash);
      if (!PropertyFromName(propertyName, track.property)) {
        ProblemAtKey(value, here,
                     "unknown property \"" + propertyName +
                         "\" (expected sprite, position, scale, rotation or color, after an optional child path as in "
                         "\"Cannon/rotation\")");
        continue;
      }
      // A track is either the array of keys itself or an object with "keys" and an optional
      // "path". The pointer ends up at the keys inside the document in both forms; a value that is
      // neither array nor object passes through and is refused by ReadKeys.
      const Json* keys = &value;
      if (value.is_object()) {
        CheckKeys(value, here, {"path", "keys"});
        if (value.contains("path")) {
          // The child may come from the name or from "path", never from both, even if the two
          // agree.
          if (!track.path.empty()) {
            Problem(value["path"], here + ": path",
                    "the track's name already gives the child '" + track.path + "'; give it only once");
            continue;
          }
          if (!value["path"].is_string()) {
            Problem(value["path"], here + ": path",
                    "expected the path of a child such as \"Cannon\" or \"Turret/Cannon\", got " + Shown(value["path"]));
            continue;
          }
          track.path = value["path"].get<std::string>();
        }
        if (!value.contains("keys")) {
          Problem(value, here + ": keys", "missing: expected an array of keys");
          continue;
        }
        keys = &value["keys"];
      }
      // Checked only now, so that one test covers a path from either source.
      if (!ValidPath(track.path)) {
        ProblemAtKey(value, here,
                     "expected a child path such as \"Cannon\" or \"Turret/Cannon\", got \"" + track.path + "\"");
        continue;
      }
      // The place is claimed before the keys are read, so a second track for the same target is
      // reported even when the first one's keys turn out to be wrong.
      if (!seen.emplace(track.path, track.property).second) {
        ProblemAtKey(value, here,
                     std::string("a second ") + AnimatedPropertyName(track.property) + " track for " +
                         (track.path.empty() ? "the entity itself" : "child '" + track.path + "'"));
        continue;
      }
      if (ReadKeys(track, *keys, clip, here)) clip.tracks.push_back(std::move(track));
    }
  }

  static bool PropertyFromName(std::string_view name, AnimatedProperty& out) {
    // Matches against the names AnimatedPropertyName gives, so files and messages share one
    // spelling. A new property must be added to this list as well as to that function, or no file
    // can name it. `out` is left alone when nothing matches.
    for (AnimatedProperty p : {AnimatedProperty::Sprite, AnimatedProperty::Position, AnimatedProperty::Scale,
                               AnimatedProperty::Rotation, AnimatedProperty::Color}) {
      if (name == AnimatedPropertyName(p)) return out = p, true;
    }
    return false;
  }

  static bool ValidPath(const std::string& path) {
    // An empty path means the entity itself. Otherwise no part may be empty, so "/Cannon",
    // "Cannon/" and "Turret//Cannon" fail. Whether such a child exists is not checked here.
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) return false;
    return true;
  }

  bool ReadKeys(AnimationTrack& track, const Json& keys, const AnimationClip& clip, const std::string& where) {
    const bool isSprite = track.property == AnimatedProperty::Sprite;
    // Sprite tracks carry their value under a different name, and the unknown-key check below uses
    // it too, so a "value" in a sprite key is reported.
    const char* valueKey = isSprite ? "sprite" : "value";
    // At least one key is required, so the lookups on a track that was read find something to
    // return.
    if (!keys.is_array() || keys.empty()) {
      Problem(keys, where,
              std::string("expected an array of at least one key such as [{\"time\": 0, \"") + valueKey + "\": ...}], got " +
                  Shown(keys));
      return false;
    }
    // Remembers any failure while the loop goes on to the remaining keys. One bad key makes the
    // caller drop the whole track.
    bool ok = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string here = where + ": keys[" + std::to_string(i) + "]";
      const Json& key = keys[i];
      if (!key.is_object()) {
        Problem(key, here, std::string("expected {\"time\": seconds, \"") + valueKey + "\": ...}, got " + Shown(key));
        ok = false;
        continue;
      }
      CheckKeys(key, here, {"time", valueKey});
      AnimationKey read;
      if (!ReadTime(key, clip, read.time, here)) {
        ok = false;
        continue;
      }
      // Order is checked, not repaired, against the last key that was accepted. Equal times are
      // allowed and make a jump: with values 0 at 0 s, then 10 and 50 both at 1 s, ValueAt climbs
      // to nearly 10 and gives 50 from 1 s on, because the lookup takes the last key of equal
      // time.
      if (!track.keys.empty() && read.time < track.keys.back().time) {
        Problem(
            key["time"], here + ": time",
            "keys must be in time order, but " + Shown(key["time"]) + " comes after " + NumberText(track.keys.back().time));
        ok = false;
        continue;
      }
      if (!key.contains(valueKey)) {
        Problem(key, here + ": " + valueKey, std::string("missing: expected ") + ExpectedValue(track.property));
        ok = false;
        continue;
      }
      if (!ReadKeyValue(track, key[valueKey], read, here + ": " + valueKey)) {
        ok = false;
        continue;
      }
      track.keys.push_back(read);
    }
    return ok;
  }

  static std::string ExpectedValue(AnimatedProperty property) {
    switch (property) {
      case AnimatedProperty::Sprite: return "a sprite id such as \"showcase/fish_0\"";
      case AnimatedProperty::Position: return "[x, y] or [x, y, z]";
      case AnimatedProperty::Scale: return "a number, [x, y] or [x, y, z]";
      case AnimatedProperty::Rotation: return "an angle in degrees";
      case AnimatedProperty::Color: return "a colour as [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\" / \"#rrggbbaa\"";
    }
    return "";
  }

  // Fills the key's value or sprite and keeps the track's component count in step. On failure the
  // key may be partly filled, so the caller must discard it, as ReadKeys does.
  bool ReadKeyValue(AnimationTrack& track, const Json& value, AnimationKey& key, const std::string& where) {
    // Stays 0 until a numeric value has been read in full, so a `break` without setting it leads
    // to the shared "expected" message after the switch.
    int components = 0;
    switch (track.property) {
      case AnimatedProperty::Sprite: {
        if (!value.is_string()) {
          Problem(value, where, "expected " + ExpectedValue(track.property) + ", got " + Shown(value));
          return false;
        }
        std::string error;
        // The key keeps a bare pointer and owns nothing, so the sprite must live as long as the
        // set is used.
        key.sprite = AssetLibrary<Sprite>::Find(value.get<std::string>(), error);
        if (!key.sprite) {
          Problem(value, where, error);
          return false;
        }
        // Sprite keys return before the component checks, so a sprite track keeps components at 0.
        return true;
      }
      case AnimatedProperty::Rotation:
        if (!detail::ReadNumber(value, key.value[0])) break;
        components = 1;
        break;
      case AnimatedProperty::Position:
      case AnimatedProperty::Scale:
        // A single number is accepted for scale only; for position the test fails at once and the
        // array form decides. A scale of 1.5 becomes 1.5, 1.5 with two components, so it can share
        // a track with [x, y] keys but not with [x, y, z] ones.
        if (track.property == AnimatedProperty::Scale && detail::ReadNumber(value, key.value[0])) {
          key.value[1] = key.value[0];  // one number scales x and y alike
          components = 2;
        } else if (value.is_array() && (value.size() == 2 || value.size() == 3)) {
          bool numbers = true;
          // Once one element is not a number the rest are skipped, and components stays 0.
          for (std::size_t c = 0; c < value.size(); ++c) numbers = numbers && detail::ReadNumber(value[c], key.value[c]);
          if (numbers) components = static_cast<int>(value.size());
        }
        break;
      case AnimatedProperty::Color: {
        Color color;
        std::string error;
        // The codec's own message is dropped in favour of the general one below, which lists every
        // accepted form.
        if (!FieldCodec<Color>::Read(color, value, _noReferences, error)) break;
        key.value = {color.r, color.g, color.b, color.a};
        // A colour counts as four components however it was written, so keys with and without
        // alpha can be mixed in one track.
        components = 4;
        break;
      }
    }
    if (components == 0) {
      Problem(value, where, "expected " + ExpectedValue(track.property) + ", got " + Shown(value));
      return false;
    }
    // The first accepted value sets the count for the track. ValueAt blends all four slots and
    // unused ones are 0, so a track going from [1, 1, 4] to [2, 2] would drag its third number
    // down to 0.
    if (track.components != 0 && track.components != components) {
      Problem(value, where,
              "every key of a track needs the same number of components: the first has " + std::to_string(track.components) +
                  ", this one " + std::to_string(components));
      return false;
    }
    track.components = components;
    return true;
  }

  void ReadEvents(AnimationClip& clip, const Json& events, const std::string& where) {
    // The events' operation names are not checked against the behaviour types here; CheckEvents
    // does that once the set has been read.
    if (!events.is_array()) {
      Problem(events, where,
              "expected an array of events such as [{\"time\": 0.2, \"operation\": \"OnStroke\"}], got " + Shown(events));
      return;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
      const std::string here = where + "[" + std::to_string(i) + "]";
      const Json& value = events[i];
      if (!value.is_object()) {
        Problem(value, here, "expected {\"time\": seconds, \"operation\": name, \"argument\": value}, got " + Shown(value));
        continue;
      }
      CheckKeys(value, here, {"time", "operation", "argument"});
      AnimationEvent event;
      if (!ReadTime(value, clip, event.time, here)) continue;
      if (!value.contains("operation") || !value["operation"].is_string() || value["operation"].get<std::string>().empty()) {
        // A missing operation is placed at its event; reading value["operation"] would not exist.
        Problem(value.contains("operation") ? value["operation"] : value, here + ": operation",
                "expected the name of an operation of the entity's behaviours, got " +
                    (value.contains("operation") ? Shown(value["operation"]) : std::string("nothing")));
        continue;
      }
      event.operation = value["operation"].get<std::string>();
      // Without an "argument" the event keeps its default, which stands for none. With a bad one
      // the event is dropped after ReadArgument has reported it.
      if (value.contains("argument") && !ReadArgument(value["argument"], event.argument, here + ": argument")) continue;
      clip.events.push_back(std::move(event));
    }
    // Unlike keys, events may be written in any order. The sort must be stable to keep the file's
    // order at equal times: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }

  bool ReadArgument(const Json& value, OperationArgument& out, const std::string& where) {
    if (value.is_boolean()) {
      out = value.get<bool>();
    } else if (value.is_number_integer()) {
      int number = 0;
      if (!ReadInt(value, number, where)) return false;
      out = number;
    } else if (value.is_number_float()) {
      float number = 0;
      if (!ReadFloat(value, number, where, "a number")) return false;
      out = number;
    } else if (value.is_string()) {
      out = value.get<std::string>();
    } else {
      // Null, arrays and objects end here; an event without an argument must leave the member out.
      Problem(value, where, "expected one number, true/false or a string, got " + Shown(value));
      return false;
    }
    return true;
  }

  // --- Transitions ---------------------------------------------------------------------------
  void ReadTransitions(AnimationSet& set, const Json& transitions) {
    if (!transitions.is_array()) {
      Problem(transitions, "transitions",
              "expected an array of transitions such as [{\"from\": \"Swim\", \"to\": \"Hurt\", ...}], got " +
                  Shown(transitions));
      return;
    }
    // Collected apart so that the "any" transitions can go first while each group keeps its file
    // order. Swim to Hurt, any to Dead, Hurt to Swim is stored as any to Dead, Swim to Hurt, Hurt
    // to Swim.
    std::vector<AnimationTransition> fromAny, fromState;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      const Json& value = transitions[i];
      std::string here = "transitions[" + std::to_string(i) + "]";
      if (!value.is_object()) {
        Problem(value, here,
                "expected {\"from\": state or \"any\", \"to\": state, \"conditions\": [...], \"exitTime\": number, "
                "\"duration\": seconds}, got " +
                    Shown(value));
        continue;
      }
      // The names are added to the path only when both are strings, since get<std::string>()
      // throws on anything else. Without them the index alone marks the transition.
      if (value.contains("from") && value.contains("to") && value["from"].is_string() && value["to"].is_string()) {
        here += " (" + value["from"].get<std::string>() + " -> " + value["to"].get<std::string>() + ")";
      }
      CheckKeys(value, here, {"from", "to", "conditions", "exitTime", "duration"});
      AnimationTransition transition;
      // A failure clears this flag instead of leaving the loop, so the other members of the same
      // transition are still checked and reported.
      bool ok = true;
      const Json from = value.value("from", Json());
      // Must come before the state search, as "any" is stored as AnyState and not as an index.
      if (from == "any") {
        transition.from = AnimationTransition::AnyState;
      } else if (from.is_string() && set.FindState(from.get<std::string>()) >= 0) {
        transition.from = set.FindState(from.get<std::string>());
      } else {
        Problem(Member(value, "from"), here + ": from",
                "expected \"any\" or a state (one of " + StateNames(set) + "), got " +
                    (from.is_null() ? "nothing" : Shown(from)));
        ok = false;
      }
      const Json to = value.value("to", Json());
      // "any" has no special meaning as a target; the name is looked up like every other.
      if (to.is_string() && set.FindState(to.get<std::string>()) >= 0) {
        transition.to = set.FindState(to.get<std::string>());
      } else {
        Problem(Member(value, "to"), here + ": to",
                "expected a state (one of " + StateNames(set) + "), got " + (to.is_null() ? "nothing" : Shown(to)));
        ok = false;
      }
      // The call stands to the left of && so that it runs, and reports its problems, even when
      // `ok` is already false.
      if (value.contains("conditions"))
        ok = ReadConditions(set, transition, value["conditions"], here + ": conditions") && ok;
      if (value.contains("exitTime")) {
        float exitTime = 0;
        if (ReadFloat(value["exitTime"], exitTime, here + ": exitTime",
                      "a normalised time of 0 or more (1 = the end of the clip)") &&
            exitTime >= 0) {
          // An exitTime of 0 is stored too and differs from a missing one: it satisfies the rule
          // below that a transition needs conditions or an exitTime.
          transition.exitTime = exitTime;
        } else {
          // ReadFloat has reported a value of the wrong type itself; this adds the message for a
          // number that was read but is negative.
          if (exitTime < 0)
            Problem(value["exitTime"], here + ": exitTime",
                    "expected a normalised time of 0 or more (1 = the end of the clip), got " + Shown(value["exitTime"]));
          ok = false;
        }
      }
      if (value.contains("duration")) {
        if (!ReadFloat(value["duration"], transition.duration, here + ": duration", "seconds, 0 or more")) {
          ok = false;
        } else if (transition.duration < 0) {
          Problem(value["duration"], here + ": duration", "expected seconds, 0 or more, got " + Shown(value["duration"]));
          ok = false;
        }
      }
      // Tested only while `ok` holds, because a condition that failed also leaves the list empty
      // and would bring a misleading second problem. An empty "conditions" array without an
      // exitTime is caught here.
      if (ok && transition.conditions.empty() && !transition.exitTime) {
        Problem(value, here, "needs \"conditions\" or an \"exitTime\"; without either it would fire at once");
        ok = false;
      }
      if (!ok) continue;
      (transition.from == AnimationTransition::AnyState ? fromAny : fromState).push_back(std::move(transition));
    }
    set.transitions = std::move(fromAny);
    set.transitions.insert(set.transitions.end(), fromState.begin(), fromState.end());
  }

  bool ReadConditions(const AnimationSet& set, AnimationTransition& transition, const Json& conditions,
                      const std::string& where) {
    if (!conditions.is_array()) {
      Problem(conditions, where,
              "expected an array of conditions such as [{\"parameter\": \"Health\", \"op\": \"less\", \"value\": 3}], got " +
                  Shown(conditions));
      return false;
    }
    // All conditions are read even after one fails. An empty array counts as success; the caller
    // decides whether the transition can do without.
    bool ok = true;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      const std::string here = where + "[" + std::to_string(i) + "]";
      if (!ReadCondition(set, transition, conditions[i], here)) ok = false;
    }
    return ok;
  }

  bool ReadCondition(const AnimationSet& set, AnimationTransition& transition, const Json& value, const std::string& where) {
    if (!value.is_object()) {
      Problem(value, where, "expected {\"parameter\": name, \"op\": ..., \"value\": number}, got " + Shown(value));
      return false;
    }
    CheckKeys(value, where, {"parameter", "op", "value"});
    const Json name = value.value("parameter", Json());
    // The parameter has to be found first, because its kind decides which operators and values are
    // valid below.
    const int parameter = name.is_string() ? set.FindParameter(name.get<std::string>()) : -1;
    if (parameter < 0) {
      std::string names;
      for (const AnimationParameter& p : set.parameters) names += (names.empty() ? "" : ", ") + p.name;
      Problem(Member(value, "parameter"), where + ": parameter",
              "expected a parameter of this set (" + (names.empty() ? "it has none" : "one of " + names) + "), got " +
                  (name.is_null() ? "nothing" : Shown(name)));
      return false;
    }
    AnimationCondition condition;
    condition.parameter = parameter;
    const AnimationParameter& declared = set.parameters[static_cast<std::size_t>(parameter)];
    const Json op = value.value("op", Json());
    const std::string opText = op.is_string() ? op.get<std::string>() : "";
    const std::string shownOp = op.is_null() ? "nothing" : Shown(op);
    if (declared.kind == ParameterKind::Bool) {
      if (opText == "true") {
        condition.op = ConditionOp::True;
      } else if (opText == "false") {
        condition.op = ConditionOp::False;
      } else {
        Problem(Member(value, "op"), where + ": op",
                "'" + declared.name + "' is a bool parameter: expected \"true\" or \"false\", got " + shownOp);
        return false;
      }
      // Refused instead of ignored: Holds never looks at the value for True and False, so a number
      // here would have no effect.
      if (value.contains("value")) {
        Problem(value["value"], where + ": value", "a bool condition takes no value: \"op\" says \"true\" or \"false\"");
        return false;
      }
    } else {
      // These are the operators a file can use on an int parameter; "true" and "false" are kept
      // for bools. A new one needs an entry here, a case in AnimationCondition::Holds and a place
      // in the message below.
      static const std::pair<const char*, ConditionOp> intOps[] = {{"equals", ConditionOp::Equals},
                                                                   {"notEquals", ConditionOp::NotEquals},
                                                                   {"greater", ConditionOp::Greater},
                                                                   {"less", ConditionOp::Less}};
      const auto found =
          std::find_if(std::begin(intOps), std::end(intOps), [&](const auto& e) { return opText == e.first; });
      if (found == std::end(intOps)) {
        Problem(Member(value, "op"), where + ": op",
                "'" + declared.name +
                    "' is an int parameter: expected \"equals\", \"notEquals\", \"greater\" or \"less\", got " + shownOp);
        return false;
      }
      condition.op = found->second;
      if (!value.contains("value")) {
        Problem(value, where + ": value", "missing: expected the whole number to compare '" + declared.name + "' with");
        return false;
      }
      // Only whole numbers fit, since parameters are held as ints.
      if (!ReadInt(value["value"], condition.value, where + ": value")) return false;
    }
    // Added only after every check has passed, so a refused condition never reaches the transition
    // half filled.
    transition.conditions.push_back(condition);
    return true;
  }

  const JsonFile& _json;
  DataErrors& _problems;
  NoReferences _noReferences;
};

}  // namespace

// Problems are appended and the list is never cleared. The returned set has its own copies of
// names and values, so it does not need the JsonFile afterwards.
std::unique_ptr<AnimationSet> ReadAnimationSet(std::string id, const JsonFile& file, DataErrors& problems) {
  return Reader(file, problems).Read(std::move(id));
}

}  // namespace tw
