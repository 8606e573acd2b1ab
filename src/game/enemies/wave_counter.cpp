#include "game/enemies/wave_counter.h"

#include "engine/core/log.h"

namespace tw::game {

void WaveCounter::Describe(TypeBuilder<WaveCounter>& type) {
  type.Field("_wavesStarted", &WaveCounter::_wavesStarted);
}

// Sending the first wave arrives with the waves themselves.
void WaveCounter::StartWaves() {
  _wavesStarted = true;
  Log::Info("Waves started.");
}

}  // namespace tw::game
