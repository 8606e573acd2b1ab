#include "engine/platform/web/web_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/master_limiter.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

// stb_vorbis holds its implementation too, unless told not to: that is in web_stb.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

extern "C" {
void emscripten_alcDevicePauseSOFT(ALCdevice* device);
void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
}

namespace tw {

namespace {

// Small pieces, many queued: a piece is decoded within a frame on the page's only thread, so a
// smaller one costs that frame less, and eight still hold about 0.75 s ahead.
constexpr int StreamBuffers = 8;
constexpr int StreamFrames = 4096;  // a little under 0.1 s a buffer at 44.1 kHz

ALCdevice* Device(void* device) { return static_cast<ALCdevice*>(device); }

ALenum Format(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Between the OpenAL context's master gain and the speakers: the gain raises the mix to the game's
// level, a compressor set as a limiter (fast attack, its own few ms of look-ahead) brings the
// loud moments down smoothly, and a gentle curve rounds off what its attack lets overshoot, so
// nothing reaches the browser's hard clip at full scale. The compressor raises its output by a make-up
// gain worked out from its settings; the master gain gives it back, so the quiet mix plays at
// exactly the game's level. 0 when there is no Web Audio graph to change.
// clang-format off
EM_JS(int, GuardMasterOutput, (float level, float ceiling, float attack, float release), {
  var ctx = AL.currentCtx;
  if (!ctx || !ctx.gain || !ctx.audioCtx || typeof ctx.audioCtx.createDynamicsCompressor !== "function") return 0;
  var audio = ctx.audioCtx;
  var threshold = 20 * Math.log10(ceiling) - 1;  // dB: a little under the ceiling, which it may overshoot
  var ratio = 20;
  var limiter = audio.createDynamicsCompressor();
  limiter.threshold.value = threshold;
  limiter.knee.value = 0;
  limiter.ratio.value = ratio;
  limiter.attack.value = attack;
  limiter.release.value = release;
  // The make-up gain as Web Audio defines it: (1 / the gain at full scale) to the power 0.6.
  var fullScaleGain = Math.pow(10, (threshold - threshold / ratio) / 20);
  var makeUp = Math.pow(1 / fullScaleGain, 0.6);
  var rounding = audio.createWaveShaper();
  // Straight up to just under the ceiling (the music's peaks stay on the straight part), then
  // bending over towards just under full scale.
  var points = 4097, curve = new Float32Array(points), knee = ceiling - 0.02, top = 0.98;
  for (var i = 0; i < points; ++i) {
    var x = 2 * i / (points - 1) - 1, size = Math.abs(x);
    var shaped = size <= knee ? size : knee + (top - knee) * Math.tanh((size - knee) / (top - knee));
    curve[i] = x < 0 ? -shaped : shaped;
  }
  rounding.curve = curve;
  ctx.gain.disconnect();
  ctx.gain.gain.value = level / makeUp;
  ctx.gain.connect(limiter);
  limiter.connect(rounding);
  rounding.connect(audio.destination);
  return 1;
});
// clang-format on

}  // namespace

struct WebAudioDevice::Stream {
  stb_vorbis* file = nullptr;
  int channels = 0;
  int rate = 0;
  unsigned buffers[StreamBuffers] = {};
  int fresh = 0;  // buffers[fresh] on have never been queued: one is filled an update
  bool ended = false;
  ~Stream() {
    if (file) stb_vorbis_close(file);
    alDeleteBuffers(StreamBuffers, buffers);
  }
  // Decodes the next piece into `buffer`; false at the end of a file that does not loop.
  bool Fill(unsigned buffer, bool loop) {
    std::vector<short> samples(static_cast<std::size_t>(StreamFrames) * static_cast<std::size_t>(channels));
    int frames = 0;
    bool rewound = false;  // a file with no sound in it must not loop for ever
    while (frames < StreamFrames) {
      const int got = stb_vorbis_get_samples_short_interleaved(
          file, channels, samples.data() + static_cast<std::size_t>(frames) * channels, (StreamFrames - frames) * channels);
      if (got > 0) {
        frames += got;
        rewound = false;
        continue;
      }
      if (!loop || rewound || !stb_vorbis_seek_start(file)) break;
      rewound = true;
    }
    if (frames == 0) return false;
    alBufferData(buffer, Format(channels), samples.data(), frames * channels * static_cast<int>(sizeof(short)), rate);
    return true;
  }
};

WebAudioDevice::WebAudioDevice(void* device, void* context) : _device(device), _context(context) {}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "this browser gives no sound (no Web Audio)";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "this browser's sound would not start";
    return nullptr;
  }
  // Loudness is the clip's own: no fading with distance, only panning.
  alDistanceModel(AL_NONE);
  if (GuardMasterOutput(MasterLimiter::Level, MasterLimiter::Ceiling, static_cast<float>(MasterLimiter::AttackSeconds),
                        static_cast<float>(MasterLimiter::ReleaseSeconds)) == 0) {
    Log::Error("this browser's sound plays quiet: it has no compressor to guard the louder mix with");
  }
  return std::unique_ptr<WebAudioDevice>(new WebAudioDevice(device, context));
}

WebAudioDevice::~WebAudioDevice() {
  for (auto& [id, voice] : _voices) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.stream.reset();
    alDeleteSources(1, &voice.source);
  }
  _voices.clear();
  for (unsigned source : _idleSources) alDeleteSources(1, &source);
  for (auto& [file, buffer] : _buffers) {
    if (buffer) alDeleteBuffers(1, &buffer);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(_context));
  alcCloseDevice(Device(_device));
}

unsigned WebAudioDevice::Buffer(const AudioClip& clip) {
  const std::string file = clip.file.string();
  if (auto it = _buffers.find(file); it != _buffers.end()) return it->second;
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &samples);
  unsigned buffer = 0;
  if (frames < 0 || !samples || channels < 1 || channels > 2) {
    Log::Error("sound clip '" + clip.id + "': cannot decode '" + file + "'; it is not played");
  } else {
    alGenBuffers(1, &buffer);
    alBufferData(buffer, Format(channels), samples, frames * channels * static_cast<int>(sizeof(short)), rate);
  }
  std::free(samples);
  return _buffers[file] = buffer;
}

unsigned WebAudioDevice::FreeSource() {
  if (!_idleSources.empty()) {
    const unsigned source = _idleSources.back();
    _idleSources.pop_back();
    return source;
  }
  if (_sources >= MostVoices) return 0;
  unsigned source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  ++_sources;
  return source;
}

VoiceId WebAudioDevice::Play(const AudioClip& clip, bool loop, float volume) { return Start(clip, loop, volume, nullptr); }

VoiceId WebAudioDevice::PlayAt(const AudioClip& clip, Vec3 point, float volume) {
  return Start(clip, false, volume, &point);
}

VoiceId WebAudioDevice::Start(const AudioClip& clip, bool loop, float volume, const Vec3* point) {
  Voice voice;
  voice.clip = clip.id;
  voice.loop = loop;
  const bool streamed = clip.seconds >= LongClipSeconds;
  unsigned buffer = 0;
  if (streamed) {
    auto stream = std::make_unique<Stream>();
    int failure = 0;
    stream->file = stb_vorbis_open_filename(clip.file.string().c_str(), &failure, nullptr);
    if (!stream->file) {
      Log::Error("sound clip '" + clip.id + "': cannot read '" + clip.file.string() + "'; it is not played");
      return 0;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(stream->file);
    stream->channels = std::min(info.channels, 2);
    stream->rate = static_cast<int>(info.sample_rate);
    alGenBuffers(StreamBuffers, stream->buffers);
    voice.stream = std::move(stream);
  } else {
    buffer = Buffer(clip);
    if (!buffer) return 0;
  }
  voice.source = FreeSource();
  if (!voice.source) {
    if (!_warnedFull) {
      Log::Error("sound clip '" + clip.id + "' not played: all " + std::to_string(MostVoices) + " voices are busy");
      _warnedFull = true;
    }
    return 0;
  }
  const unsigned source = voice.source;
  alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  if (point) {
    const float halfWidth = Camera::DefaultHalfHeight * Camera::Aspect;
    const float pan = std::clamp(point->x / halfWidth, -1.0f, 1.0f) * 0.6f;  // never fully one-sided
    alSource3f(source, AL_POSITION, pan, 0, -std::sqrt(1 - pan * pan));
  } else {
    alSource3f(source, AL_POSITION, 0, 0, 0);
  }
  if (voice.stream) {
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // One piece now, the others over the next updates: decoding them all at once cost the
    // frame that starts the music (the main menu's first) a score of milliseconds.
    unsigned& first = voice.stream->buffers[0];
    const bool filled = voice.stream->Fill(first, loop);
    if (filled) {
      alSourceQueueBuffers(source, 1, &first);
      voice.stream->fresh = 1;
    }
    if (!filled) {
      Log::Error("sound clip '" + clip.id + "': '" + clip.file.string() + "' holds no sound; it is not played");
      _idleSources.push_back(source);
      return 0;
    }
  } else {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  alSourcePlay(source);
  const VoiceId id = _nextVoice++;
  _voices.emplace(id, std::move(voice));
  return id;
}

void WebAudioDevice::End(Voice& voice) {
  alSourceStop(voice.source);
  if (voice.stream) {
    // Unqueue what the stopped source still holds before its buffers go.
    int queued = 0;
    alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
    for (int i = 0; i < queued; ++i) {
      unsigned piece = 0;
      alSourceUnqueueBuffers(voice.source, 1, &piece);
    }
  }
  alSourcei(voice.source, AL_BUFFER, 0);
  voice.stream.reset();
  _idleSources.push_back(voice.source);
}

void WebAudioDevice::Stop(VoiceId id) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  End(it->second);
  _voices.erase(it);
}

bool WebAudioDevice::IsPlaying(VoiceId id) const { return _voices.count(id) != 0; }

void WebAudioDevice::SetVolume(VoiceId id, float volume) {
  auto it = _voices.find(id);
  if (it != _voices.end()) alSourcef(it->second.source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

bool WebAudioDevice::Feed(Voice& voice) {
  Stream& stream = *voice.stream;
  int processed = 0;
  alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
  for (int i = 0; i < processed && !stream.ended; ++i) {
    unsigned piece = 0;
    alSourceUnqueueBuffers(voice.source, 1, &piece);
    if (!stream.Fill(piece, voice.loop)) {
      stream.ended = true;
      break;
    }
    alSourceQueueBuffers(voice.source, 1, &piece);
  }
  if (!stream.ended && stream.fresh < StreamBuffers) {
    unsigned& piece = stream.buffers[stream.fresh];
    if (stream.Fill(piece, voice.loop)) {
      alSourceQueueBuffers(voice.source, 1, &piece);
      ++stream.fresh;
    } else {
      stream.ended = true;
    }
  }
  int state = 0, queued = 0;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
  if (state != AL_PLAYING) {
    // Ran dry (a stalled page) with more to come: go on from where it stopped.
    if (!stream.ended && queued > 0) {
      alSourcePlay(voice.source);
      return true;
    }
    return false;
  }
  return true;
}

void WebAudioDevice::Update(double) {
  if (_paused) return;
  for (auto it = _voices.begin(); it != _voices.end();) {
    Voice& voice = it->second;
    bool playing = true;
    if (voice.stream) {
      playing = Feed(voice);
    } else {
      int state = 0;
      alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
      playing = state == AL_PLAYING || state == AL_INITIAL;
    }
    if (playing) {
      ++it;
      continue;
    }
    End(voice);
    it = _voices.erase(it);
  }
}

void WebAudioDevice::SetPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  if (paused) {
    emscripten_alcDevicePauseSOFT(Device(_device));
  } else {
    emscripten_alcDeviceResumeSOFT(Device(_device));
  }
}

}  // namespace tw
