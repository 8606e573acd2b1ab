#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace tw {

// Plays sound in the browser through emscripten's OpenAL, which is Web Audio underneath. A short
// clip is decoded once (stb_vorbis), when first played, and kept as a buffer; a long one (music,
// LongClipSeconds or more) is never held whole: each voice reads its own open file as it plays, a
// few buffers queued ahead, refilled at every Update. Voices keep ids of their own, never reused.
// A one-shot sound made at a world point is panned by x, as in the window build. The browser
// lets sound start only after the player's first tap; until then voices play in silence.
class WebAudioDevice final : public AudioDevice {
 public:
  // nullptr with `error` when the browser gives no sound.
  static std::unique_ptr<WebAudioDevice> Open(std::string& error);
  ~WebAudioDevice() override;
  WebAudioDevice(const WebAudioDevice&) = delete;
  WebAudioDevice& operator=(const WebAudioDevice&) = delete;

  VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
  VoiceId PlayAt(const AudioClip& clip, Vec3 point, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void Update(double realSeconds) override;

  // The page went out of sight or came back: the sound stops and goes on with it.
  void SetPaused(bool paused);

  std::size_t DecodedClipCount() const { return _buffers.size(); }
  // Above the looping noises' 4 s: a laser starts a voice of its noise with every shot, and a
  // stream's opening and first piece, decoded on the page's only thread, cost that frame
  // milliseconds each time, where a clip held whole costs its decoding once.
  static constexpr double LongClipSeconds = 5.0;
  static constexpr int MostVoices = 64;

 private:
  struct Stream;
  struct Voice {
    unsigned source = 0;
    std::string clip;
    bool loop = false;
    std::unique_ptr<Stream> stream;
  };

  WebAudioDevice(void* device, void* context);  // out of line: a Voice's Stream is complete there
  VoiceId Start(const AudioClip& clip, bool loop, float volume, const Vec3* point);
  unsigned Buffer(const AudioClip& clip);  // 0 when it will not decode
  unsigned FreeSource();
  void End(Voice& voice);
  bool Feed(Voice& voice);  // false when a stream has run out

  void* _device;
  void* _context;
  std::unordered_map<std::string, unsigned> _buffers;  // by file; 0 once it failed to decode
  std::map<VoiceId, Voice> _voices;
  std::vector<unsigned> _idleSources;
  int _sources = 0;
  VoiceId _nextVoice = 1;
  bool _paused = false;
  bool _warnedFull = false;
};

}  // namespace tw
