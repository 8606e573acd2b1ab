#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, Lowpass, Highpass, Bandpass };

// How one kind of sound is made: oscillators, envelope, filter and pitch movement.
struct Instrument {
  std::string name;
  int line = 0;
  Wave wave = Wave::Sine;
  int unison = 1;  // oscillators per note, spread over unisonCents
  double unisonCents = 0;
  double attack = 0.005, decay = 0.1, sustain = 0.8, release = 0.1;  // seconds, level 0..1
  FilterKind filter = FilterKind::None;
  double cutoff = 20000, resonance = 0.707;
  double cutoffTo = 0, cutoffSeconds = 0;  // 0: the cutoff stays put
  double vibratoRate = 0, vibratoCents = 0, vibratoDelay = 0;
  double sweepSemitones = 0, sweepSeconds = 0;  // a glide away from the note's pitch: zaps, kicks
  double volume = 1, pan = 0;
};

struct Note {
  double startBeat = 0;
  double beats = 1;
  std::vector<double> pitches;  // MIDI numbers (C4 = 60); several for a chord
  double velocity = 1;
  int line = 0;
};

struct Track {
  int line = 0;
  std::string instrument;
  int instrumentIndex = -1;
  double volume = 1, pan = 0;
  std::vector<Note> notes;
  double endBeat = 0;  // where its last note or rest ends
};

struct Echo {
  double seconds = 0;  // 0: no echo
  double feedback = 0, mix = 0;
};

struct Score {
  double tempo = 120;  // beats per minute
  int channels = 1;
  double gain = 1;
  bool loop = false;
  std::optional<double> lengthBeats;
  Echo echo;
  std::uint64_t seed = 1;
  std::vector<Instrument> instruments;
  std::vector<Track> tracks;

  double SecondsPerBeat() const { return 60.0 / tempo; }
};

struct ScoreParseResult {
  Score score;
  std::vector<std::string> errors;  // "name:line: message"
};

ScoreParseResult ParseScore(const std::string& text, const std::string& name);

// MIDI number of a pitch name such as "C4", "F#3", "Bb2"; nullopt if it is not one.
std::optional<double> ParsePitch(const std::string& text);

}  // namespace tw::synth
