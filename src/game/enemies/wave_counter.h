#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The level's wave counter. For now it only takes the start of the waves; the waves, the label
// and the endless mode arrive with the enemies work.
class WaveCounter : public Behaviour {
  TW_BEHAVIOUR(WaveCounter)

 public:
  static void Describe(TypeBuilder<WaveCounter>& type);

  void StartWaves();
  bool WavesStarted() const { return _wavesStarted; }

 private:
  bool _wavesStarted = false;
};

}  // namespace tw::game
