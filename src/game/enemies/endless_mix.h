#pragma once

namespace tw::game {

// How many fish of each of the endless level's five kinds wave n sends. The waves grow with
// k = n div 15 and cycle through fifteen mixes; every fifteenth is a boss wave, whose bosses come
// first. The others send all of kind 1, then kind 2, 3 and 4.
struct EndlessMix {
  int enemy1 = 0;
  int enemy2 = 0;
  int enemy3 = 0;
  int enemy4 = 0;
  int boss = 0;

  int Total() const { return enemy1 + enemy2 + enemy3 + enemy4 + boss; }
};

// n counts from 0, the first wave; a negative n is taken as 0.
EndlessMix EndlessMixOf(int n);

}  // namespace tw::game
