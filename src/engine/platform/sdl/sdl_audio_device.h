#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_event.h"
#include "engine/audio/master_limiter.h"

struct Mix_Chunk;

namespace tw {

// Plays sound through SDL_mixer. A short clip's file is decoded once, when first played, and kept.
// A long one (music, LongClipSeconds or more) is never held whole: an Ogg Vorbis file at the
// mixer's rate is read as it plays, a few kilobytes at a time on the mixer's thread, each voice
// from its own open file, so a track costs no decoded copy and starts at once. Any other long
// clip is decoded on a worker thread, so that starting it never stalls a frame: its voice counts
// as playing from the call and is heard from the Update after the decoding is done, and the
// decoded sound is let go again once no voice plays it. Every voice takes a
// mixer channel (more are allocated when all are busy) and keeps its own id, which is never
// reused, so a finished voice stays finished after its channel plays something else. Starts and
// stops go to the listener, as the headless recorder reports them, so a window run traces sound
// the same way. The finished mix goes through a MasterLimiter, which raises it to the game's level.
class SdlAudioDevice final : public AudioDevice {
 public:
  // nullptr with `error` when there is no sound device to open. `masterLevel` raises the whole mix
  // (the limiter keeps it under full scale).
  static std::unique_ptr<SdlAudioDevice> Open(std::string& error, float masterLevel = MasterLimiter::Level);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void SetListener(AudioEventListener listener) { _listener = std::move(listener); }

  VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
  // Panned by x: the left of the world sounds from the left.
  VoiceId PlayAt(const AudioClip& clip, Vec3 point, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  // Ends, in the order they started, the voices whose sound has run out.
  void Update(double realSeconds) override;

  int ChannelCount() const { return _channels; }
  // Decoded clips held now, and long clips still being decoded.
  std::size_t DecodedClipCount() const { return _chunks.size(); }
  std::size_t DecodingClipCount() const { return _decoding.size(); }
  std::size_t StreamingVoiceCount() const { return _streams.size(); }

  static constexpr int FirstChannels = 16;
  static constexpr int MostChannels = 256;
  static constexpr double LongClipSeconds = 3.0;

 private:
  SdlAudioDevice() = default;

  struct Voice {
    int channel = -1;  // -1 while its long clip is being decoded
    std::string file;
    std::string clip;
    bool loop = false;
    float volume = 1;
    std::optional<Vec3> position;
  };

  VoiceId Start(const AudioClip& clip, bool loop, float volume, std::optional<Vec3> position);
  Mix_Chunk* Chunk(const AudioClip& clip);
  int FreeChannel();  // -1 when all are busy and no more may be had
  void Report(AudioEvent::Kind kind, VoiceId id, const Voice& voice, const char* reason);

  std::unordered_map<std::string, Mix_Chunk*> _chunks;  // by file; null once it failed to load
  // A long clip being decoded on its own thread, which stops early when asked (a quit while the
  // music is still decoding must not wait for it).
  struct Decoding {
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    Mix_Chunk* chunk = nullptr;     // decoded by SDL_mixer, or
    std::vector<std::int16_t> pcm;  // decoded here: 16-bit stereo at the mixer's rate
    std::string error;              // when neither
  };
  std::unordered_map<std::string, std::unique_ptr<Decoding>> _decoding;
  std::unordered_map<std::string, std::vector<std::int16_t>> _pcm;  // the samples of chunks made from them
  std::unordered_map<std::string, bool> _long;                      // files of long clips
  // A long clip read as it plays, one per voice: filled into a silent looping chunk's channel.
  struct Stream;
  std::unique_ptr<Stream> OpenStream(const std::string& file, bool loop) const;
  std::map<VoiceId, std::unique_ptr<Stream>> _streams;
  Mix_Chunk* _silence = nullptr;
  // Runs on the mixer's thread, on the whole mix, once the channels are summed.
  std::unique_ptr<MasterLimiter> _limiter;
  static void Limit(int, void* buffer, int bytes, void* self);
  void EndRunOutStreams();
  bool StartOnChannel(VoiceId id, Voice& voice, Mix_Chunk* chunk, Stream* stream = nullptr);
  void FinishDecoding();
  void ReleaseIdleLongClips();
  static void Decode(const std::string& file, Decoding* decoding);
  std::map<VoiceId, Voice> _voices;    // playing, by id (start order)
  std::vector<VoiceId> _channelVoice;  // the voice each channel plays, 0 for none
  int _channels = 0;
  VoiceId _nextVoice = 1;
  bool _warnedFull = false;
  AudioEventListener _listener;
};

}  // namespace tw
