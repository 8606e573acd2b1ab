/*
 * Simulates playback with a map of voices and a clock fed by Update. Play and PlayAt both go
 * through Start; a voice leaves the map by Stop or by running its length in Update, and Report
 * then records the event and passes it on. Voices are erased before their stop is reported, so a
 * listener that asks the device finds them gone.
 */
#include "engine/audio/recording_audio_device.h"

#include "engine/audio/audio_clip.h"

namespace tw {

VoiceId RecordingAudioDevice::Play(const AudioClip& clip, bool loop, float volume) {
  return Start(clip, loop, volume, std::nullopt);
}

VoiceId RecordingAudioDevice::PlayAt(const AudioClip& clip, Vec3 point, float volume) {
  return Start(clip, false, volume, point);
}

VoiceId RecordingAudioDevice::Start(const AudioClip& clip, bool loop, float volume, std::optional<Vec3> position) {
  // Ids only rise, so the map's order is also the order of starting; counting from 1 keeps 0 free.
  const VoiceId id = _nextVoice++;
  Voice& voice = _voices[id];
  voice.clip = clip.id;
  voice.seconds = clip.seconds;
  voice.loop = loop;
  voice.volume = volume;
  voice.position = position;
  Report(AudioEvent::Kind::Start, id, voice, "");
  return id;
}

void RecordingAudioDevice::Stop(VoiceId voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;  // already finished: nothing to stop
  // Moved out first, because erasing destroys the entry that Report still needs.
  const Voice stopped = std::move(it->second);
  _voices.erase(it);
  Report(AudioEvent::Kind::Stop, voice, stopped, "stopped");
}

void RecordingAudioDevice::SetVolume(VoiceId voice, float volume) {
  if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}

void RecordingAudioDevice::Update(double realSeconds) {
  // Round-off must not keep a sound one tick too long: 25 ticks of 0.02 s (as floats) end a 0.5 s clip.
  constexpr double epsilon = 1e-6;
  std::vector<std::pair<VoiceId, Voice>> finished;
  for (auto it = _voices.begin(); it != _voices.end();) {
    Voice& voice = it->second;
    if (realSeconds > 0) voice.elapsed += realSeconds;
    // A clip of 0.05 s under ticks of 0.02 s ends at the third Update, with 0.06 s elapsed. A clip
    // of 0 s ends at the first.
    if (!voice.loop && voice.elapsed + epsilon >= voice.seconds) {
      finished.emplace_back(it->first, std::move(voice));
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  // Reported after the sweep, so a listener that starts a sound does not disturb it.
  for (const auto& [id, voice] : finished) Report(AudioEvent::Kind::Stop, id, voice, "finished");
}

bool RecordingAudioDevice::IsSounding(const std::string& clip) const {
  for (const auto& [id, voice] : _voices) {
    if (voice.clip == clip) return true;
  }
  return false;
}

void RecordingAudioDevice::Report(AudioEvent::Kind kind, VoiceId id, const Voice& voice, std::string reason) {
  const AudioEvent event = VoiceEvent(kind, id, voice, std::move(reason));
  if (kind == AudioEvent::Kind::Start && !_startedClips.contains(voice.clip)) _startedClips.insert(voice.clip);
  if (_keepHistory) _history.push_back(event);
  if (_listener) _listener(event);
}

}  // namespace tw
