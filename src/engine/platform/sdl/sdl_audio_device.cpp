#include "engine/platform/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace tw {

namespace {
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// What a streamed voice's channel plays underneath: its samples are replaced as they are mixed.
std::uint8_t SilenceBytes[4096] = {};
}  // namespace

struct SdlAudioDevice::Stream {
  OggVorbis_File file{};
  bool mono = false;
  bool loop = false;
  std::atomic<bool> ended{false};  // ran out (not looping), or damaged
  std::atomic<bool> damaged{false};
  ~Stream() { ov_clear(&file); }

  // Runs on the mixer's thread, with the channel's copy of the silence, before its volume is applied.
  static void Fill(int, void* buffer, int bytes, void* self) {
    Stream& stream = *static_cast<Stream*>(self);
    auto* out = static_cast<std::int16_t*>(buffer);
    const std::size_t wanted = static_cast<std::size_t>(bytes) / 2;  // samples, stereo
    std::size_t have = 0;
    bool readSinceRewind = true;
    char pcm[8192];
    while (have + 1 < wanted && !stream.ended) {
      const std::size_t frames = (wanted - have) / 2;
      const std::size_t ask = std::min(sizeof pcm, frames * (stream.mono ? 2 : 4));
      int section = 0;
      const long got = ov_read(&stream.file, pcm, static_cast<int>(ask), 0, 2, 1, &section);
      if (got == 0 && stream.loop && readSinceRewind && ov_pcm_seek(&stream.file, 0) == 0) {
        readSinceRewind = false;  // an empty file would rewind for ever
        continue;
      }
      if (got <= 0) {
        if (got < 0) stream.damaged = true;
        stream.ended = true;
        break;
      }
      readSinceRewind = true;
      const auto* samples = reinterpret_cast<const std::int16_t*>(pcm);
      for (std::size_t i = 0; i < static_cast<std::size_t>(got) / 2; ++i) {
        out[have++] = samples[i];
        if (stream.mono) out[have++] = samples[i];
      }
    }
    std::fill(out + have, out + wanted, std::int16_t{0});
  }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error, float masterLevel) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device (") + SDL_GetError() + ")";
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("cannot open the sound device (") + Mix_GetError() + ")";
    // The sound subsystem stays up until the process ends: quitting it joins SDL's device-watching
    // thread, which sleeps in tenths of a second, so the first frame would wait up to 100 ms.
    return nullptr;
  }
  // The build ships its clips as Ogg Vorbis; without the decoder every clip would stay silent.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    Log::Error(std::string("SDL_mixer cannot decode Ogg Vorbis (") + Mix_GetError() + "); the sounds stay silent");
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  device->_channels = Mix_AllocateChannels(FirstChannels);
  device->_channelVoice.assign(static_cast<std::size_t>(device->_channels), 0);
  device->_silence = Mix_QuickLoad_RAW(SilenceBytes, sizeof SilenceBytes);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS && channels == 2) {
    device->_limiter = std::make_unique<MasterLimiter>(rate, masterLevel);
    if (Mix_RegisterEffect(MIX_CHANNEL_POST, &SdlAudioDevice::Limit, nullptr, device->_limiter.get()) == 0) {
      Log::Error(std::string("the sound plays quiet: its limiter would not start (") + Mix_GetError() + ")");
      device->_limiter.reset();
    }
  } else {
    Log::Error("the sound plays quiet: the sound device is not 16-bit stereo, which its limiter needs");
  }
  return device;
}

void SdlAudioDevice::Limit(int, void* buffer, int bytes, void* self) {
  static_cast<MasterLimiter*>(self)->Process(static_cast<std::int16_t*>(buffer), static_cast<std::size_t>(bytes) / 4);
}

SdlAudioDevice::~SdlAudioDevice() {
  for (auto& [file, decoding] : _decoding) decoding->cancel = true;
  for (auto& [file, decoding] : _decoding) {
    decoding->thread.join();
    if (decoding->chunk) Mix_FreeChunk(decoding->chunk);
  }
  Mix_HaltChannel(-1);
  Mix_UnregisterAllEffects(MIX_CHANNEL_POST);  // under the mixer's lock: the limiter is not used after this
  _streams.clear();                            // after the halt, so the mixer reads none of them any more
  for (auto& [file, chunk] : _chunks) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  if (_silence) Mix_FreeChunk(_silence);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::Chunk(const AudioClip& clip) {
  const std::string file = clip.file.string();
  if (auto it = _chunks.find(file); it != _chunks.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    Log::Error("sound clip '" + clip.id + "': cannot read '" + file + "': " + Mix_GetError() + "; it stays silent");
  }
  _chunks.emplace(file, chunk);
  return chunk;
}

int SdlAudioDevice::FreeChannel() {
  for (int channel = 0; channel < _channels; ++channel) {
    if (Mix_Playing(channel) == 0) return channel;
  }
  if (_channels >= MostChannels) return -1;
  const int first = _channels;
  _channels = Mix_AllocateChannels(std::min(MostChannels, _channels * 2));
  _channelVoice.resize(static_cast<std::size_t>(_channels), 0);
  return _channels > first ? first : -1;
}

VoiceId SdlAudioDevice::Play(const AudioClip& clip, bool loop, float volume) {
  return Start(clip, loop, volume, std::nullopt);
}

VoiceId SdlAudioDevice::PlayAt(const AudioClip& clip, Vec3 point, float volume) { return Start(clip, false, volume, point); }

VoiceId SdlAudioDevice::Start(const AudioClip& clip, bool loop, float volume, std::optional<Vec3> position) {
  Voice voice;
  voice.file = clip.file.string();
  voice.clip = clip.id;
  voice.loop = loop;
  voice.volume = volume;
  voice.position = position;
  const bool cached = _chunks.contains(voice.file);
  if (!cached && clip.seconds >= LongClipSeconds) {
    if (std::unique_ptr<Stream> stream = OpenStream(voice.file, loop)) {
      const VoiceId id = _nextVoice;
      if (!StartOnChannel(id, voice, _silence, stream.get())) return 0;
      ++_nextVoice;
      _streams[id] = std::move(stream);
      _voices[id] = voice;
      Report(AudioEvent::Kind::Start, id, voice, "");
      return id;
    }
    // Heard once decoded (FinishDecoding), but playing from now on, as the recorder has it.
    _long[voice.file] = true;
    if (!_decoding.contains(voice.file)) {
      auto decoding = std::make_unique<Decoding>();
      decoding->thread = std::thread(Decode, voice.file, decoding.get());
      _decoding.emplace(voice.file, std::move(decoding));
    }
    const VoiceId id = _nextVoice++;
    _voices[id] = voice;
    Report(AudioEvent::Kind::Start, id, voice, "");
    return id;
  }
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return 0;
  const VoiceId id = _nextVoice;
  if (!StartOnChannel(id, voice, chunk)) return 0;
  ++_nextVoice;
  _voices[id] = voice;
  Report(AudioEvent::Kind::Start, id, voice, "");
  return id;
}

std::unique_ptr<SdlAudioDevice::Stream> SdlAudioDevice::OpenStream(const std::string& file, bool loop) const {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!_silence || !file.ends_with(".ogg") || Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS ||
      channels != 2) {
    return nullptr;
  }
  auto stream = std::make_unique<Stream>();
  // A file that will not open is left to the whole-file decoding, which says what is wrong with it
  // (a failed ov_fopen leaves the file cleared, so clearing it again is harmless).
  if (ov_fopen(file.c_str(), &stream->file) != 0) return nullptr;
  const vorbis_info* info = ov_info(&stream->file, -1);
  if (!info || info->rate != rate || info->channels > 2) return nullptr;
  stream->mono = info->channels == 1;
  stream->loop = loop;
  return stream;
}

bool SdlAudioDevice::StartOnChannel(VoiceId id, Voice& voice, Mix_Chunk* chunk, Stream* stream) {
  const int channel = FreeChannel();
  if (channel < 0) {
    if (!_warnedFull) {
      Log::Error("sound clip '" + voice.clip + "' not played: all " + std::to_string(_channels) +
                 " sound channels are busy");
      _warnedFull = true;
    }
    return false;
  }
  // Set before it starts, so no sound begins at the last voice's volume or panning.
  Mix_Volume(channel, MixerVolume(voice.volume));
  // Before the panning, which must work on the stream's samples, not on the silence.
  if (stream && Mix_RegisterEffect(channel, &Stream::Fill, nullptr, stream) == 0) {
    Log::Error("sound clip '" + voice.clip + "' not played: " + Mix_GetError());
    return false;
  }
  if (voice.position) {
    const float halfWidth = Camera::DefaultHalfHeight * Camera::Aspect;
    const float pan = std::clamp(voice.position->x / halfWidth, -1.0f, 1.0f) * 0.6f;  // never fully one-sided
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - pan))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + pan))));
  } else {
    Mix_SetPanning(channel, 255, 255);
  }
  // A stream's silence loops until the stream has run out (EndRunOutStreams).
  if (Mix_PlayChannel(channel, chunk, voice.loop || stream ? -1 : 0) < 0) {
    Log::Error("sound clip '" + voice.clip + "' not played: " + Mix_GetError());
    Mix_UnregisterAllEffects(channel);
    return false;
  }
  // A channel that finished since the last Update has a voice not yet reported as finished.
  const VoiceId previous = _channelVoice[static_cast<std::size_t>(channel)];
  _channelVoice[static_cast<std::size_t>(channel)] = id;
  if (auto old = _voices.find(previous); previous != 0 && old != _voices.end()) {
    const Voice finished = std::move(old->second);
    _voices.erase(old);
    _streams.erase(previous);
    Report(AudioEvent::Kind::Stop, previous, finished, "finished");
  }
  voice.channel = channel;
  return true;
}

void SdlAudioDevice::FinishDecoding() {
  for (auto it = _decoding.begin(); it != _decoding.end();) {
    Decoding& decoding = *it->second;
    if (!decoding.done) {
      ++it;
      continue;
    }
    decoding.thread.join();
    const std::string file = it->first;
    Mix_Chunk* chunk = decoding.chunk;
    const std::string problem = decoding.error;
    if (!decoding.pcm.empty()) {
      std::vector<std::int16_t>& pcm = _pcm[file] = std::move(decoding.pcm);
      chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size() * 2));
    }
    it = _decoding.erase(it);
    _chunks[file] = chunk;
    std::vector<std::pair<VoiceId, Voice>> failed;
    for (auto& [id, voice] : _voices) {
      if (voice.channel >= 0 || voice.file != file) continue;
      if (!chunk) {
        Log::Error("sound clip '" + voice.clip + "': cannot read '" + file + "': " + problem + "; it stays silent");
      }
      if (!chunk || !StartOnChannel(id, voice, chunk)) failed.emplace_back(id, voice);
    }
    for (const auto& [id, voice] : failed) {
      _voices.erase(id);
      Report(AudioEvent::Kind::Stop, id, voice, "finished");
    }
    if (!chunk) _chunks.erase(file);  // a later play tries again, and says so again
  }
}

void SdlAudioDevice::Decode(const std::string& file, Decoding* decoding) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (file.ends_with(".ogg") && format == AUDIO_S16SYS && channels == 2) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
      decoding->error = "not an Ogg Vorbis file";
    } else if (const vorbis_info* info = ov_info(&vf, -1); !info || info->rate != rate || info->channels > 2) {
      decoding->error = "not " + std::to_string(rate) + " Hz mono or stereo";
    } else {
      // The build's clips are at the mixer's rate: only mono needs widening to stereo.
      const bool mono = info->channels == 1;
      const ogg_int64_t frames = ov_pcm_total(&vf, -1);
      if (frames > 0) decoding->pcm.reserve(static_cast<std::size_t>(frames) * 2);
      char buffer[16384];
      int section = 0;
      long got = 0;
      while (!decoding->cancel && (got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
        const std::size_t count = static_cast<std::size_t>(got) / 2;
        for (std::size_t i = 0; i < count; ++i) {
          decoding->pcm.push_back(samples[i]);
          if (mono) decoding->pcm.push_back(samples[i]);
        }
      }
      if (got < 0) decoding->error = "the Ogg Vorbis stream is damaged";
      if (decoding->pcm.empty() && decoding->error.empty()) decoding->error = "no sound in it";
      if (!decoding->error.empty()) decoding->pcm.clear();
      ov_clear(&vf);
    }
  } else {
    decoding->chunk = Mix_LoadWAV(file.c_str());
    if (!decoding->chunk) decoding->error = Mix_GetError();  // SDL's errors are per thread
  }
  decoding->done = true;
}

void SdlAudioDevice::ReleaseIdleLongClips() {
  for (auto it = _chunks.begin(); it != _chunks.end();) {
    const bool used =
        std::any_of(_voices.begin(), _voices.end(), [&](const auto& entry) { return entry.second.file == it->first; });
    if (_long.contains(it->first) && !used) {
      if (it->second) Mix_FreeChunk(it->second);
      _pcm.erase(it->first);  // after the chunk that points into it
      it = _chunks.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlAudioDevice::Stop(VoiceId voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;  // finished already
  const Voice stopped = std::move(it->second);
  _voices.erase(it);
  if (stopped.channel >= 0) {
    _channelVoice[static_cast<std::size_t>(stopped.channel)] = 0;
    Mix_HaltChannel(stopped.channel);  // takes the stream's effect off the channel, under the mixer's lock
  }
  _streams.erase(voice);
  Report(AudioEvent::Kind::Stop, voice, stopped, "stopped");
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return false;
  if (auto stream = _streams.find(voice); stream != _streams.end() && stream->second->ended) return false;
  return it->second.channel < 0 || Mix_Playing(it->second.channel) != 0;
}

void SdlAudioDevice::EndRunOutStreams() {
  for (const auto& [id, stream] : _streams) {
    if (!stream->ended) continue;
    const auto found = _voices.find(id);
    if (found == _voices.end()) continue;
    const Voice& voice = found->second;
    if (stream->damaged) {
      Log::Error("sound clip '" + voice.clip + "': cannot read '" + voice.file +
                 "': the Ogg Vorbis stream is damaged; it stops there");
    }
    Mix_HaltChannel(voice.channel);  // so the sweep below finds it finished
  }
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  it->second.volume = volume;
  if (it->second.channel >= 0) Mix_Volume(it->second.channel, MixerVolume(volume));
}

void SdlAudioDevice::Update(double) {
  FinishDecoding();
  EndRunOutStreams();
  std::vector<std::pair<VoiceId, Voice>> finished;
  for (auto it = _voices.begin(); it != _voices.end();) {
    if (it->second.channel >= 0 && Mix_Playing(it->second.channel) == 0) {
      _channelVoice[static_cast<std::size_t>(it->second.channel)] = 0;
      _streams.erase(it->first);
      finished.emplace_back(it->first, std::move(it->second));
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  // After the sweep, so a listener that starts a sound does not disturb it.
  for (const auto& [id, voice] : finished) Report(AudioEvent::Kind::Stop, id, voice, "finished");
  ReleaseIdleLongClips();
}

void SdlAudioDevice::Report(AudioEvent::Kind kind, VoiceId id, const Voice& voice, const char* reason) {
  if (!_listener) return;
  _listener(VoiceEvent(kind, id, voice, reason));
}

}  // namespace tw
