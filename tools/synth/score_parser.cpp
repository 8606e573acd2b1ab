/*
 * Reads the score text line by line into a Score and gathers errors instead of stopping at the
 * first. Run splits each line into words and hands them to Top, InInstrument or InTrack, depending
 * on the block it is in; those fill in the last instrument or track added. In a track, a cursor
 * counted in beats places each note, and CloseRepeat copies the notes of a finished repeat. Finish
 * then checks what needs the whole score, such as tying tracks to instruments, so a track may come
 * before the instrument it plays.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "synth/score.h"

namespace tw::synth {

namespace {

// The whole text must be a number, so "1.5x" and "" are refused, as are "inf" and "nan". The
// leading '+' is skipped by hand because from_chars does not take one.
std::optional<double> ParseNumber(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "1.5" or a fraction such as "1/3" (triplets).
std::optional<double> ParseBeats(const std::string& text) {
  // "1/3" gives 0.333..., while "1/0" and "1/" give nullopt. Each side may itself be a decimal.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return ParseNumber(text);
  const auto top = ParseNumber(text.substr(0, slash));
  const auto bottom = ParseNumber(text.substr(slash + 1));
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return *top / *bottom;
}

// Keeps empty parts: "C4+" gives "C4" and "", and ParsePitch then refuses the empty one, so a
// stray '+' is an error rather than ignored.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Words an expectation for error messages: three words come out as "a, b or c".
std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += words[i];
  }
  return out;
}

// Serves both as the test for unknown words and as the list shown in the error, so a new setting
// must be added here as well as in Top.
const std::vector<std::string> TopWords = {"tempo", "channels", "gain",       "loop", "length",
                                           "echo",  "seed",     "instrument", "track"};
const std::vector<std::string> InstrumentWords = {"wave",    "unison", "adsr",   "filter", "cutoffsweep",
                                                  "vibrato", "sweep",  "volume", "pan",    "end"};
const std::vector<std::string> TrackWords = {"volume", "pan", "transpose", "repeat", "end", "or notes such as C4:1@0.8"};

// Good for one text only, since Run moves the result out at the end.
class Parser {
 public:
  Parser(const std::string& name) : _name(name) {}

  ScoreParseResult Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
      ++line;
      // A comment starts at a '#' that begins a word; inside a word it is a sharp (F#4).
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
          raw.erase(i);
          break;
        }
      }
      std::istringstream words(raw);
      std::vector<std::string> tokens;
      for (std::string word; words >> word;) tokens.push_back(word);
      if (tokens.empty()) continue;
      // Error without a line uses this, so it has to be set before the line is handled.
      _line = line;
      switch (_state) {
        case State::Top: Top(tokens); break;
        case State::Instrument: InInstrument(tokens); break;
        case State::Track: InTrack(tokens); break;
      }
    }
    // A block still open at the end of the text is reported at the line that opened it, since the
    // last line says little about where the 'end' belongs.
    if (_state == State::Instrument) {
      Error(_result.score.instruments.back().line,
            "instrument '" + _result.score.instruments.back().name + "' has no 'end'");
    } else if (_state == State::Track) {
      const std::string what = "track '" + _result.score.tracks.back().instrument + "' has no 'end'";
      Error(_result.score.tracks.back().line,
            _trackRepeats ? what + " (each 'repeat' in it takes an 'end' of its own)" : what);
    }
    // Must come before the sort, as it adds errors that belong to earlier lines.
    Finish();
    // In line order, though some are only found once the whole score is read.
    std::stable_sort(_errors.begin(), _errors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, message] : _errors) _result.errors.push_back(_name + ":" + std::to_string(at) + ": " + message);
    return std::move(_result);
  }

 private:
  enum class State { Top, Instrument, Track };
  // A 'repeat' still waiting for its 'end'. The first note is kept as an index because the track's
  // vector may move its notes as it grows.
  struct Repeat {
    int count;
    std::size_t firstNote;
    double startBeat;
    int line;
  };

  // Only takes note of the error; the caller decides whether to go on. Reading the later lines
  // lets one run report several mistakes.
  void Error(int line, const std::string& message) { _errors.emplace_back(line, message); }
  void Error(const std::string& message) { Error(_line, message); }

  // A setting may be given once a block; a second one would silently override the first.
  bool FirstTime(const std::string& word) {
    // emplace leaves an existing entry alone, so the message names the first line even at a third
    // use. A setting counts as given even if its value then proves wrong.
    auto [it, inserted] = _seen.emplace(word, _line);
    if (!inserted) Error("'" + word + "' is given twice (first on line " + std::to_string(it->second) + ")");
    return inserted;
  }

  // The first token is the setting itself, so it is not counted. Run skips blank lines, so there
  // is at least that one and the subtraction cannot wrap.
  bool Count(const std::vector<std::string>& t, std::size_t least, std::size_t most, const std::string& usage) {
    if (t.size() - 1 >= least && t.size() - 1 <= most) return true;
    Error("'" + t[0] + "' expects " + usage);
    return false;
  }

  // A number within [low, high]; false (and an error naming what was expected) otherwise.
  bool Number(const std::string& text, const std::string& what, double low, double high, double& out) {
    // `out` is written only on success, so a bad value leaves the field at its default.
    const auto value = ParseNumber(text);
    if (!value || *value < low || *value > high) {
      std::ostringstream range;
      range << what << " must be a number from " << low << " to " << high << ", got '" << text << "'";
      Error(range.str());
      return false;
    }
    out = *value;
    return true;
  }

  void Top(const std::vector<std::string>& t) {
    Score& s = _result.score;
    const std::string& word = t[0];
    // 'instrument' and 'track' are dealt with before FirstTime, since a score may have several of
    // each.
    if (word == "instrument") {
      if (!Count(t, 1, 1, "a name: instrument NAME")) return;
      // A second definition is reported but still added below, so that the lines of its block are
      // read as instrument settings and do not raise errors of their own.
      for (const Instrument& other : s.instruments) {
        if (other.name == t[1])
          Error("instrument '" + t[1] + "' is defined twice (first on line " + std::to_string(other.line) + ")");
      }
      Instrument instrument;
      instrument.name = t[1];
      instrument.line = _line;
      s.instruments.push_back(std::move(instrument));
      _state = State::Instrument;
      // Puts the top level's settings aside until EndBlock. The swap brings in what the previous
      // block left behind, so it must be cleared, or a second instrument's 'wave' would count as
      // given twice.
      _blockSeen.swap(_seen);
      _seen.clear();
      return;
    }
    if (word == "track") {
      if (!Count(t, 1, 1, "an instrument name: track INSTRUMENT")) return;
      Track track;
      track.instrument = t[1];
      track.line = _line;
      s.tracks.push_back(std::move(track));
      _state = State::Track;
      _blockSeen.swap(_seen);
      _seen.clear();
      // Each track starts again at beat 0 without transposition, so tracks sound together rather
      // than one after another.
      _cursor = 0;
      _transpose = 0;
      _repeats.clear();
      _trackRepeats = false;
      return;
    }
    if (std::find(TopWords.begin(), TopWords.end(), word) == TopWords.end()) {
      Error("unknown setting '" + word + "' (expected " + Join(TopWords) + ")");
      return;
    }
    if (!FirstTime(word)) return;
    if (word == "tempo") {
      if (Count(t, 1, 1, "beats per minute: tempo 96")) Number(t[1], "the tempo", 1, 1000, s.tempo);
    } else if (word == "channels") {
      if (!Count(t, 1, 1, "1 (mono) or 2 (stereo)")) return;
      if (t[1] == "1" || t[1] == "2") {
        s.channels = t[1] == "1" ? 1 : 2;
      } else {
        Error("channels must be 1 (mono) or 2 (stereo), got '" + t[1] + "'");
      }
    } else if (word == "gain") {
      if (Count(t, 1, 1, "a factor: gain 0.8")) Number(t[1], "the gain", 0, 8, s.gain);
    } else if (word == "loop") {
      if (!Count(t, 1, 1, "yes or no")) return;
      if (t[1] == "yes" || t[1] == "true" || t[1] == "on") {
        s.loop = true;
      } else if (t[1] == "no" || t[1] == "false" || t[1] == "off") {
        s.loop = false;
      } else {
        Error("loop expects yes or no, got '" + t[1] + "'");
      }
    } else if (word == "length") {
      double beats = 0;
      if (Count(t, 1, 1, "a number of beats: length 64") && Number(t[1], "the length", 0.001, 100000, beats))
        s.lengthBeats = beats;
    } else if (word == "echo") {
      if (!Count(t, 3, 3, "seconds, feedback and mix: echo 0.35 0.3 0.25")) return;
      // The && chain stops at the first bad number, so a line gives one error at most; values read
      // before it stay stored.
      Number(t[1], "the echo time", 0.01, 2, s.echo.seconds) &&
          Number(t[2], "the echo feedback", 0, 0.95, s.echo.feedback) && Number(t[3], "the echo mix", 0, 1, s.echo.mix);
    } else if (word == "seed") {
      double seed = 1;
      if (Count(t, 1, 1, "a whole number: seed 7") && Number(t[1], "the seed", 0, 4294967295.0, seed)) {
        // Whole numbers up to 4294967295 are exact in a double, so the cast keeps the seed as
        // written. A fraction is reported and then cut off.
        if (seed != std::floor(seed)) Error("the seed must be a whole number, got '" + t[1] + "'");
        s.seed = static_cast<std::uint64_t>(seed);
      }
    }
  }

  // Brings back the top level's settings, so a 'tempo' before a block and another after it are
  // still caught as a repetition.
  void EndBlock() {
    _state = State::Top;
    _seen.swap(_blockSeen);
  }

  void InInstrument(const std::vector<std::string>& t) {
    // There is one to take: the state becomes Instrument only after Top has added it.
    Instrument& in = _result.score.instruments.back();
    const std::string& word = t[0];
    if (std::find(InstrumentWords.begin(), InstrumentWords.end(), word) == InstrumentWords.end()) {
      Error("unknown instrument setting '" + word + "' (expected " + Join(InstrumentWords) + ")");
      return;
    }
    if (word == "end") {
      if (!Count(t, 0, 0, "nothing after it")) return;
      // Checked at the end of the block, because the 'filter' line may come after the
      // 'cutoffsweep' line.
      if (in.cutoffTo > 0 && in.filter == FilterKind::None) Error("'cutoffsweep' needs a 'filter' to sweep");
      EndBlock();
      return;
    }
    if (!FirstTime(word)) return;
    if (word == "wave") {
      if (!Count(t, 1, 1, "sine, square, saw, triangle or noise")) return;
      static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                        {"square", Wave::Square},
                                                        {"saw", Wave::Saw},
                                                        {"triangle", Wave::Triangle},
                                                        {"noise", Wave::Noise}};
      if (auto it = waves.find(t[1]); it != waves.end()) {
        in.wave = it->second;
      } else {
        Error("unknown wave '" + t[1] + "' (expected sine, square, saw, triangle or noise)");
      }
    } else if (word == "unison") {
      // Number reads doubles, so the count goes through one and is checked for a fraction before
      // it becomes an int.
      double voices = 1;
      if (!Count(t, 2, 2, "oscillators and spread in cents: unison 3 12")) return;
      if (Number(t[1], "the unison count", 1, 8, voices) && Number(t[2], "the unison spread", 0, 100, in.unisonCents)) {
        if (voices != std::floor(voices)) Error("the unison count must be a whole number, got '" + t[1] + "'");
        in.unison = static_cast<int>(voices);
      }
    } else if (word == "adsr") {
      if (!Count(t, 4, 4, "attack, decay (seconds), sustain (0 to 1) and release (seconds): adsr 0.01 0.2 0.6 0.4")) return;
      Number(t[1], "the attack", 0, 30, in.attack) && Number(t[2], "the decay", 0, 30, in.decay) &&
          Number(t[3], "the sustain level", 0, 1, in.sustain) && Number(t[4], "the release", 0, 30, in.release);
    } else if (word == "filter") {
      if (!Count(t, 2, 3, "a kind, a cutoff in Hz and an optional resonance: filter lowpass 1200 0.7")) return;
      static const std::map<std::string, FilterKind> kinds = {
          {"lowpass", FilterKind::Lowpass}, {"highpass", FilterKind::Highpass}, {"bandpass", FilterKind::Bandpass}};
      if (auto it = kinds.find(t[1]); it != kinds.end()) {
        in.filter = it->second;
      } else {
        Error("unknown filter '" + t[1] + "' (expected lowpass, highpass or bandpass)");
        return;
      }
      // The resonance is read only if a fourth token is there; "filter lowpass 1200" keeps the
      // default of 0.707.
      if (Number(t[2], "the cutoff", 10, 20000, in.cutoff) && t.size() == 4)
        Number(t[3], "the resonance", 0.1, 20, in.resonance);
    } else if (word == "cutoffsweep") {
      if (!Count(t, 2, 2, "a target cutoff in Hz and seconds: cutoffsweep 400 0.3")) return;
      // The target is at least 10 Hz, so a cutoffTo of 0 can stand for no sweep. The least time of
      // 0.001 matters too: Render divides by it.
      Number(t[1], "the target cutoff", 10, 20000, in.cutoffTo) &&
          Number(t[2], "the sweep time", 0.001, 30, in.cutoffSeconds);
    } else if (word == "vibrato") {
      if (!Count(t, 2, 3, "a rate in Hz, a depth in cents and an optional delay in seconds: vibrato 5 10 0.2")) return;
      // Without a fourth token the last term is simply true and the delay stays 0.
      Number(t[1], "the vibrato rate", 0, 50, in.vibratoRate) &&
          Number(t[2], "the vibrato depth", 0, 1200, in.vibratoCents) &&
          (t.size() < 4 || Number(t[3], "the vibrato delay", 0, 30, in.vibratoDelay));
    } else if (word == "sweep") {
      if (!Count(t, 2, 2, "semitones and seconds: sweep -24 0.1")) return;
      // The time cannot be 0 here, since the renderer takes sweepSeconds above 0 as the sign that
      // there is a glide.
      Number(t[1], "the sweep", -96, 96, in.sweepSemitones) && Number(t[2], "the sweep time", 0.001, 30, in.sweepSeconds);
    } else if (word == "volume") {
      if (Count(t, 1, 1, "a factor: volume 0.5")) Number(t[1], "the volume", 0, 4, in.volume);
    } else if (word == "pan") {
      if (Count(t, 1, 1, "-1 (left) to 1 (right): pan -0.3")) Number(t[1], "the pan", -1, 1, in.pan);
    }
  }

  void InTrack(const std::vector<std::string>& t) {
    Track& track = _result.score.tracks.back();
    const std::string& word = t[0];
    if (word == "end") {
      if (!Count(t, 0, 0, "nothing after it")) return;
      // An 'end' closes the innermost open repeat first; only when none is left does it close the
      // track.
      if (!_repeats.empty()) {
        CloseRepeat(track);
      } else {
        // Taken from the cursor rather than the last note, so a rest at the end lengthens the
        // track, and with it a loop that has no 'length'.
        track.endBeat = _cursor;
        EndBlock();
      }
      return;
    }
    if (word == "repeat") {
      double count = 0;
      if (Count(t, 1, 1, "a count: repeat 4") && Number(t[1], "the repeat count", 1, 1000, count)) {
        if (count != std::floor(count)) {
          Error("the repeat count must be a whole number, got '" + t[1] + "'");
        } else {
          // Remembers where the repeated part starts, both in the note list and in beats;
          // CloseRepeat needs the two.
          _repeats.push_back(Repeat{static_cast<int>(count), track.notes.size(), _cursor, _line});
          _trackRepeats = true;
        }
      }
      return;
    }
    if (word == "volume" || word == "pan") {
      if (!_repeats.empty()) {
        Error("'" + word + "' belongs to the whole track, not inside a 'repeat'");
        return;
      }
      if (!FirstTime(word)) return;
      if (word == "volume" && Count(t, 1, 1, "a factor: volume 0.5")) Number(t[1], "the volume", 0, 4, track.volume);
      if (word == "pan" && Count(t, 1, 1, "-1 (left) to 1 (right): pan -0.3")) Number(t[1], "the pan", -1, 1, track.pan);
      return;
    }
    // Not held to one use like the other settings: it may change part-way through a track and
    // applies to the notes after it. A change inside a repeat stays in force after the repeat's
    // end.
    if (word == "transpose") {
      if (Count(t, 1, 1, "semitones: transpose -12")) Number(t[1], "the transposition", -48, 48, _transpose);
      return;
    }
    // Whatever is not a setting is taken as notes, so a misspelt setting is reported by NoteToken.
    // A bad token does not keep the rest of the line from being read.
    for (const std::string& token : t) NoteToken(track, token);
  }

  // The notes already stand there once, so count - 1 copies are added. A 'repeat 3' from beat 4 to
  // beat 6 has a span of 2: the copies start 2 and 4 beats later and the cursor ends at 10. Inner
  // repeats close first, so their copies are among the notes an outer one copies.
  void CloseRepeat(Track& track) {
    const Repeat repeat = _repeats.back();
    _repeats.pop_back();
    // Measured by the cursor, so rests at the start or end of the repeated part are repeated too.
    const double span = _cursor - repeat.startBeat;
    // Fixed before the loop; the copies go to the end of the same list and must not be copied in
    // turn.
    const std::size_t last = track.notes.size();
    for (int copy = 1; copy < repeat.count; ++copy) {
      for (std::size_t i = repeat.firstNote; i < last; ++i) {
        // A copy, not a reference, since push_back may move the list's storage. Its pitches are
        // already transposed, so a 'transpose' inside the repeat does not build up from round to
        // round.
        Note note = track.notes[i];
        note.startBeat += span * copy;
        track.notes.push_back(std::move(note));
      }
    }
    _cursor = repeat.startBeat + span * repeat.count;
  }

  // PITCH[+PITCH...][:BEATS][@VELOCITY], "r" for a rest, "x" for a hit at C4 (drums).
  void NoteToken(Track& track, const std::string& token) {
    std::string body = token;
    double velocity = 1;
    double beats = 1;
    if (const std::size_t at = body.find('@'); at != std::string::npos) {
      const auto v = ParseNumber(body.substr(at + 1));
      if (!v || *v < 0 || *v > 1) {
        Error("'" + token + "': the velocity after '@' must be a number from 0 to 1");
        return;
      }
      velocity = *v;
      body.erase(at);
    }
    if (const std::size_t colon = body.find(':'); colon != std::string::npos) {
      const auto b = ParseBeats(body.substr(colon + 1));
      if (!b || *b <= 0) {
        Error("'" + token + "': the length after ':' must be a number of beats above 0, such as 1, 0.5 or 1/3");
        return;
      }
      beats = *b;
      body.erase(colon);
    }
    // A rest only moves the cursor and leaves no note, so a track of rests alone counts as having
    // no notes.
    if (body == "r") {
      _cursor += beats;
      return;
    }
    Note note;
    note.startBeat = _cursor;
    note.beats = beats;
    note.velocity = velocity;
    note.line = _line;
    for (const std::string& name : Split(body, '+')) {
      // An 'x' is shifted by 'transpose' like any other pitch.
      const auto pitch = name == "x" ? std::optional<double>(60) : ParsePitch(name);
      // One bad name drops the whole chord, and the cursor stays where it was.
      if (!pitch) {
        Error("'" + token + "': '" + name +
              "' is not a note (expected a pitch such as C4, F#3 or Bb2, chords joined by '+', 'r' for a rest or 'x' for a "
              "hit)");
        return;
      }
      // ParsePitch keeps to 0 to 127, but the shift is added afterwards, so a stored pitch may lie
      // outside that range or be fractional.
      note.pitches.push_back(*pitch + _transpose);
    }
    // The next token starts where this one ends; the notes of a chord share one start.
    _cursor += beats;
    track.notes.push_back(std::move(note));
  }

  void Finish() {
    Score& s = _result.score;
    // Goes by name once all instruments are known. The index stays -1 if none matches, which is an
    // error, as Render uses it to pick the instrument.
    for (Track& track : s.tracks) {
      for (std::size_t i = 0; i < s.instruments.size(); ++i) {
        if (s.instruments[i].name == track.instrument) track.instrumentIndex = static_cast<int>(i);
      }
      if (track.instrumentIndex < 0) {
        std::vector<std::string> names;
        for (const Instrument& instrument : s.instruments) names.push_back("'" + instrument.name + "'");
        Error(track.line,
              "track plays instrument '" + track.instrument + "', which is not defined" +
                  (names.empty() ? std::string(" (there are no instruments)") : " (expected " + Join(names) + ")"));
      }
    }
    const bool anyNote = std::any_of(s.tracks.begin(), s.tracks.end(), [](const Track& t) { return !t.notes.empty(); });
    // Said only when nothing else is wrong, because notes may be lacking just because their lines
    // had errors.
    if (!anyNote && _errors.empty()) Error(1, "the score has no notes (add a 'track INSTRUMENT' block)");
    if (s.loop && s.lengthBeats) {
      for (const Track& track : s.tracks) {
        // The small margin allows for rounding, as lengths such as 1/3 are not exact in binary and
        // their sum may land a hair past the end.
        if (track.endBeat > *s.lengthBeats + 1e-9) {
          std::ostringstream message;
          message << "track '" << track.instrument << "' runs to beat " << track.endBeat << ", past the loop length of "
                  << *s.lengthBeats << " beats";
          Error(track.line, message.str());
        }
      }
    }
  }

  std::string _name;
  ScoreParseResult _result;
  // The line is kept as a number beside the message, so that Run can sort by it before making text
  // of it.
  std::vector<std::pair<int, std::string>> _errors;
  State _state = State::Top;
  int _line = 0;
  std::map<std::string, int> _seen;       // settings of the block being read, with their lines
  std::map<std::string, int> _blockSeen;  // the top level's, kept while inside a block
  // The beat in the current track at which the next note or rest starts.
  double _cursor = 0;
  double _transpose = 0;
  // Open repeats of the current track, the innermost last.
  std::vector<Repeat> _repeats;
  bool _trackRepeats = false;  // the track being read has a 'repeat'
};

}  // namespace

std::optional<double> ParsePitch(const std::string& text) {
  static constexpr int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // The length test also makes reading text[1] below valid. Only capitals are note names, so the
  // 'b' in second place can only be a flat.
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return std::nullopt;
  int semitone = offsets[text[0] - 'A'];
  std::size_t i = 1;
  if (text[i] == '#') {
    ++semitone;
    ++i;
  } else if (text[i] == 'b') {
    --semitone;
    ++i;
  }
  const std::string octaveText = text.substr(i);
  int octave = 0;
  // Accepts a minus sign, so "C-1" is note 0. Text left over after the octave, as in "C4x", is
  // refused.
  auto [end, ec] = std::from_chars(octaveText.data(), octaveText.data() + octaveText.size(), octave);
  if (octaveText.empty() || ec != std::errc() || end != octaveText.data() + octaveText.size() || octave < -1 || octave > 9) {
    return std::nullopt;
  }
  // "Bb2" is 3 * 12 + 11 - 1 = 46. The accidental may cross into the next octave: "B#3" is 60, the
  // same as C4.
  const int midi = (octave + 1) * 12 + semitone;
  // The octave's range alone is not enough: "Cb-1" would be -1 and "G#9" 128.
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

// A new Parser for each text, so nothing carries over from one score to the next.
ScoreParseResult ParseScore(const std::string& text, const std::string& name) { return Parser(name).Run(text); }

}  // namespace tw::synth
