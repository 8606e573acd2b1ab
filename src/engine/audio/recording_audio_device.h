#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_event.h"
#include "engine/core/vec.h"

namespace tw {

// The headless sound device: plays nothing, but keeps a clip playing for its length in real time
// (a looping one until it is stopped), and reports every start and stop to a listener (the trace)
// and to its history (for tests). Voices that finish in the same Update are reported in the order
// they started.
class RecordingAudioDevice final : public AudioDevice {
 public:
  using Listener = AudioEventListener;

  void SetListener(Listener listener) { _listener = std::move(listener); }

  VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
  VoiceId PlayAt(const AudioClip& clip, Vec3 point, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override { return _voices.contains(voice); }
  void SetVolume(VoiceId voice, float volume) override;
  void Update(double realSeconds) override;

  const std::vector<AudioEvent>& History() const { return _history; }
  void ClearHistory() { _history.clear(); }
  std::size_t PlayingCount() const { return _voices.size(); }

  // A long run keeps no history, which grows with every sound; what a script asks of the device
  // needs only the two answers below, whose memory is bounded by the clips there are.
  void KeepHistory(bool keep) {
    _keepHistory = keep;
    if (!keep) _history.clear();
  }
  bool HasStarted(const std::string& clip) const { return _startedClips.contains(clip); }
  bool IsSounding(const std::string& clip) const;

 private:
  struct Voice {
    std::string clip;
    double seconds = 0;
    double elapsed = 0;
    bool loop = false;
    float volume = 1;
    std::optional<Vec3> position;
  };

  VoiceId Start(const AudioClip& clip, bool loop, float volume, std::optional<Vec3> position);
  void Report(AudioEvent::Kind kind, VoiceId id, const Voice& voice, std::string reason);

  std::map<VoiceId, Voice> _voices;
  VoiceId _nextVoice = 1;
  std::vector<AudioEvent> _history;
  bool _keepHistory = true;
  std::set<std::string, std::less<>> _startedClips;
  Listener _listener;
};

}  // namespace tw
