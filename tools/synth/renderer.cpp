/*
 * Turns a score into samples by mixing everything into one buffer. Render makes a voice for each
 * pitch of each note, sizes the buffer for the last release and the echo's tail, and has
 * RenderVoice add the voices one after another. Echo and gain then work on the whole mix, and only
 * after them is the buffer brought to its final length: folded over for a loop, faded and cut for
 * a given length, or trimmed of silence. Folding has to follow the echo, or the echo's tail would
 * not be carried round.
 */
#include "synth/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/echo.h"
#include "synth/envelope.h"
#include "synth/noise.h"
#include "synth/oscillator.h"
#include "synth/state_variable_filter.h"

namespace tw::synth {

namespace {

struct Voice {
  // Points into the score's instruments, so the score must outlive the voice.
  const Instrument* instrument = nullptr;
  double start = 0;  // seconds
  double gate = 0;   // seconds held
  double pitch = 60;
  double amplitude = 1;
  double pan = 0;
  std::uint64_t seed = 0;
};

// Note 69 is 440 Hz and twelve semitones double it, so 81 gives 880 Hz.
double Frequency(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

// Equal-power pan; mono ignores it.
void PanGains(double pan, int channels, double& left, double& right) {
  if (channels == 1) {
    left = right = 1;
    return;
  }
  // Pan -1 to 1 becomes an angle from 0 to a quarter turn. At pan 0 both gains are about 0.707,
  // and their squares add up to 1 at any pan.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
  left = std::cos(angle);
  right = std::sin(angle);
}

// Adds to what is already in `out`, so voices mix in place. The sound lasts for the gate plus the
// release; frames that would fall past the buffer are dropped.
void RenderVoice(const Voice& voice, std::vector<float>& out, int channels) {
  const Instrument& in = *voice.instrument;
  const Envelope envelope(in.attack, in.decay, in.sustain, in.release);
  const double length = voice.gate + in.release;
  const std::size_t first = static_cast<std::size_t>(std::lround(voice.start * SampleRate));
  const std::size_t frames = static_cast<std::size_t>(std::ceil(length * SampleRate));
  const std::size_t totalFrames = out.size() / static_cast<std::size_t>(channels);

  // Unison: oscillators spread evenly over the detune range and, in stereo, a little across the field.
  Noise random(voice.seed);
  std::vector<Oscillator> oscillators;
  std::vector<double> ratios, lefts, rights;
  const int count = in.wave == Wave::Noise ? 1 : in.unison;
  // Detuned oscillators add up in power rather than amplitude, hence the square root: four of them
  // play at half level each.
  const double level = voice.amplitude / std::sqrt(static_cast<double>(count));
  for (int i = 0; i < count; ++i) {
    // From -0.5 to 0.5: three oscillators with unisonCents 12 get -0.5, 0 and 0.5, which is -6, 0
    // and +6 cents. A single one would divide by zero, so it is set apart.
    const double spread = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1) - 0.5;
    const double startPhase = count == 1 ? 0.0 : random.NextUnit();
    oscillators.emplace_back(in.wave, startPhase, Noise::Mix(voice.seed + static_cast<std::uint64_t>(i) + 1));
    ratios.push_back(std::pow(2.0, spread * in.unisonCents / 1200.0));
    double left = 1, right = 1;
    PanGains(voice.pan + spread * 0.6, channels, left, right);
    lefts.push_back(left * level);
    rights.push_back(right * level);
  }

  StateVariableFilter filters[2] = {StateVariableFilter(in.filter), StateVariableFilter(in.filter)};
  const bool sweepsCutoff = in.cutoffTo > 0;
  for (auto& filter : filters) filter.Tune(in.cutoff, in.resonance, SampleRate);

  const bool pitchMoves = in.sweepSeconds > 0 || in.vibratoCents > 0;
  double step = Frequency(voice.pitch) / SampleRate;
  for (std::size_t k = 0; k < frames && first + k < totalFrames; ++k) {
    const double t = static_cast<double>(k) / SampleRate;
    const double amp = envelope.Level(t, voice.gate);
    if (pitchMoves) {
      double semitones = voice.pitch;
      // The glide is linear in semitones and then holds its end value: a sweep of -24 over 0.1 s
      // is 12 semitones down at 0.05 s.
      if (in.sweepSeconds > 0) semitones += in.sweepSemitones * std::min(1.0, t / in.sweepSeconds);
      if (in.vibratoCents > 0 && t > in.vibratoDelay) {
        // The vibrato grows from nothing over a quarter of a second, so the pitch does not jump
        // when the delay ends.
        const double fadeIn = std::min(1.0, (t - in.vibratoDelay) / 0.25);
        semitones += fadeIn * in.vibratoCents / 100.0 * std::sin(2.0 * std::numbers::pi * in.vibratoRate * t);
      }
      step = Frequency(semitones) / SampleRate;
    }
    // Retuned once every 16 samples rather than for each one. The cutoff moves by equal ratios:
    // from 1600 to 400 Hz it passes 800 half-way.
    if (sweepsCutoff && k % 16 == 0) {
      const double x = std::min(1.0, t / in.cutoffSeconds);
      const double cutoff = in.cutoff * std::pow(in.cutoffTo / in.cutoff, x);
      for (auto& filter : filters) filter.Tune(cutoff, in.resonance, SampleRate);
    }
    double left = 0, right = 0;
    for (std::size_t i = 0; i < oscillators.size(); ++i) {
      const double s = oscillators[i].Next(step * ratios[i]);
      left += s * lefts[i];
      right += s * rights[i];
    }
    float* frame = &out[(first + k) * static_cast<std::size_t>(channels)];
    frame[0] += static_cast<float>(filters[0].Process(left) * amp);
    if (channels == 2) frame[1] += static_cast<float>(filters[1].Process(right) * amp);
  }
}

// How long an echo keeps sounding after its input stops (to -80 dB).
double EchoTail(const Echo& echo) {
  if (echo.seconds <= 0 || echo.mix <= 0) return 0;
  if (echo.feedback <= 0) return echo.seconds;
  // Counts the repeats until the level is down to 1e-4. With feedback 0.5 that is 13.3, rounded up
  // to 14, so the tail is 15 echo times, or 20 seconds if that is less.
  const double repeats = std::ceil(std::log(1e-4) / std::log(echo.feedback));
  return std::min(20.0, echo.seconds * (repeats + 1));
}

}  // namespace

double Rendering::Peak() const {
  double peak = 0;
  for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  return peak;
}

Rendering Render(const Score& score) {
  const double spb = score.SecondsPerBeat();
  double contentBeats = 0;
  for (const Track& track : score.tracks) contentBeats = std::max(contentBeats, track.endBeat);
  const double lengthSeconds = score.lengthBeats.value_or(contentBeats) * spb;

  std::vector<Voice> voices;
  std::uint64_t serial = 0;
  for (const Track& track : score.tracks) {
    const Instrument& instrument = score.instruments[static_cast<std::size_t>(track.instrumentIndex)];
    for (const Note& note : track.notes) {
      for (double pitch : note.pitches) {
        Voice voice;
        voice.instrument = &instrument;
        voice.start = note.startBeat * spb;
        voice.gate = note.beats * spb;
        voice.pitch = pitch;
        voice.amplitude = note.velocity * instrument.volume * track.volume;
        voice.pan = instrument.pan + track.pan;
        // `serial` goes up for each voice, so the notes of a chord get different noise and phases,
        // while the same score gives the same seeds again.
        voice.seed = Noise::Mix(score.seed * 0x100000001b3ULL + ++serial);
        voices.push_back(voice);
      }
    }
  }
  double lastSound = 0;
  for (const Voice& voice : voices) lastSound = std::max(lastSound, voice.start + voice.gate + voice.instrument->release);

  // A loop needs room for sounds that outlast it, as they are folded back below; with a fixed
  // length, later sounds are cut anyway.
  double span = score.loop ? std::max(lengthSeconds, lastSound) : (score.lengthBeats ? lengthSeconds : lastSound);
  span += EchoTail(score.echo);

  Rendering out;
  out.channels = score.channels;
  out.loop = score.loop;
  const auto channels = static_cast<std::size_t>(score.channels);
  out.samples.assign((static_cast<std::size_t>(std::ceil(span * SampleRate)) + 1) * channels, 0.0f);
  for (const Voice& voice : voices) RenderVoice(voice, out.samples, score.channels);
  ApplyEcho(out.samples, score.channels, score.echo, SampleRate);
  for (float& s : out.samples) s = static_cast<float>(s * score.gain);

  const auto lengthFrames = static_cast<std::size_t>(std::lround(lengthSeconds * SampleRate));
  if (score.loop) {
    // Whatever rings past the end (release tails, echoes) is laid over the start, round after
    // round, just as it will sound when the game plays the loop again.
    const std::size_t period = lengthFrames * channels;
    // In a mono loop of 1000 samples, sample 2300 is added to sample 300. Reads start at `period`
    // and writes stay below it, so no sum is folded twice.
    for (std::size_t i = period; i < out.samples.size(); ++i) out.samples[i % period] += out.samples[i];
    out.samples.resize(period);
  } else if (score.lengthBeats) {
    // Cut at the given length with a short fade, so the cut does not click.
    out.samples.resize(std::min(out.samples.size(), lengthFrames * channels));
    const std::size_t frames = out.Frames();
    const std::size_t fade = std::min<std::size_t>(frames, SampleRate / 200);
    for (std::size_t f = frames - fade; f < frames; ++f) {
      // Over 220 frames the gain runs from 220/221 down to 1/221.
      const float g = static_cast<float>(frames - f) / static_cast<float>(fade + 1);
      for (std::size_t c = 0; c < channels; ++c) out.samples[f * channels + c] *= g;
    }
  } else {
    // Until the last sound has died below half a step of 16 bits.
    std::size_t frames = out.Frames();
    // Stops at one frame, so even a silent score gives a rendering that is not empty.
    while (frames > 1) {
      bool silent = true;
      for (std::size_t c = 0; c < channels; ++c)
        silent = silent && std::fabs(out.samples[(frames - 1) * channels + c]) < 1.0f / 65536.0f;
      if (!silent) break;
      --frames;
    }
    out.samples.resize(frames * channels);
  }
  return out;
}

}  // namespace tw::synth
