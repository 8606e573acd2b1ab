#include "engine/platform/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace tw {

namespace {
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device (") + SDL_GetError() + ")";
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("cannot open the sound device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The build ships its clips as Ogg Vorbis; without the decoder every clip would stay silent.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    Log::Error(std::string("SDL_mixer cannot decode Ogg Vorbis (") + Mix_GetError() + "); the sounds stay silent");
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  device->_channels = Mix_AllocateChannels(FirstChannels);
  device->_channelVoice.assign(static_cast<std::size_t>(device->_channels), 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : _chunks) {
    if (chunk) Mix_FreeChunk(chunk);
  }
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

VoiceId SdlAudioDevice::PlayAt(const AudioClip& clip, Vec3 point, float volume) {
  return Start(clip, false, volume, point);
}

VoiceId SdlAudioDevice::Start(const AudioClip& clip, bool loop, float volume, std::optional<Vec3> position) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return 0;
  int channel = FreeChannel();
  if (channel < 0) {
    if (!_warnedFull) {
      Log::Error("sound clip '" + clip.id + "' not played: all " + std::to_string(_channels) +
                 " sound channels are busy");
      _warnedFull = true;
    }
    return 0;
  }
  // Set before it starts, so no sound begins at the last voice's volume or panning.
  Mix_Volume(channel, MixerVolume(volume));
  if (position) {
    const float halfWidth = Camera::DefaultHalfHeight * Camera::Aspect;
    const float pan = std::clamp(position->x / halfWidth, -1.0f, 1.0f) * 0.6f;  // never fully one-sided
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - pan))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + pan))));
  } else {
    Mix_SetPanning(channel, 255, 255);
  }
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::Error("sound clip '" + clip.id + "' not played: " + Mix_GetError());
    return 0;
  }

  // A channel that finished since the last Update has a voice not yet reported as finished.
  const VoiceId previous = _channelVoice[static_cast<std::size_t>(channel)];
  const VoiceId id = _nextVoice++;
  _channelVoice[static_cast<std::size_t>(channel)] = id;
  if (auto old = _voices.find(previous); previous != 0 && old != _voices.end()) {
    const Voice finished = std::move(old->second);
    _voices.erase(old);
    Report(AudioEvent::Kind::Stop, previous, finished, "finished");
  }
  Voice voice;
  voice.channel = channel;
  voice.clip = clip.id;
  voice.loop = loop;
  voice.volume = volume;
  voice.position = position;
  _voices[id] = voice;
  Report(AudioEvent::Kind::Start, id, voice, "");
  return id;
}

void SdlAudioDevice::Stop(VoiceId voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;  // finished already
  const Voice stopped = std::move(it->second);
  _voices.erase(it);
  _channelVoice[static_cast<std::size_t>(stopped.channel)] = 0;
  Mix_HaltChannel(stopped.channel);
  Report(AudioEvent::Kind::Stop, voice, stopped, "stopped");
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && Mix_Playing(it->second.channel) != 0;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  it->second.volume = volume;
  Mix_Volume(it->second.channel, MixerVolume(volume));
}

void SdlAudioDevice::Update(double) {
  std::vector<std::pair<VoiceId, Voice>> finished;
  for (auto it = _voices.begin(); it != _voices.end();) {
    if (Mix_Playing(it->second.channel) == 0) {
      _channelVoice[static_cast<std::size_t>(it->second.channel)] = 0;
      finished.emplace_back(it->first, std::move(it->second));
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  // After the sweep, so a listener that starts a sound does not disturb it.
  for (const auto& [id, voice] : finished) Report(AudioEvent::Kind::Stop, id, voice, "finished");
}

void SdlAudioDevice::Report(AudioEvent::Kind kind, VoiceId id, const Voice& voice, const char* reason) {
  if (!_listener) return;
  AudioEvent event;
  event.kind = kind;
  event.clip = voice.clip;
  event.voice = id;
  event.loop = voice.loop;
  event.volume = voice.volume;
  event.position = voice.position;
  event.reason = reason;
  _listener(event);
}

}  // namespace tw
