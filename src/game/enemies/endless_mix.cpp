#include "game/enemies/endless_mix.h"

namespace tw::game {

namespace {

constexpr int Mixes = 15;
constexpr int BossRow = Mixes - 1;

// Each count is per_k * k + base, for the four ordinary kinds of rows 0 to 13.
struct Row {
  int perK[4];
  int base[4];
};

constexpr Row Rows[BossRow] = {
    {{10, 2, 0, 4}, {4, 3, 1, 0}},  //
    {{6, 4, 1, 7}, {4, 4, 1, 1}},   //
    {{9, 1, 2, 6}, {5, 4, 1, 2}},   //
    {{5, 2, 2, 9}, {5, 4, 2, 3}},   //
    {{7, 2, 3, 5}, {5, 4, 3, 3}},   //
    {{4, 1, 0, 4}, {8, 4, 1, 3}},   //
    {{6, 0, 0, 3}, {8, 5, 2, 3}},   //
    {{5, 1, 1, 1}, {7, 5, 2, 6}},   //
    {{7, 0, 1, 0}, {7, 6, 3, 6}},   //
    {{6, 0, 0, 1}, {10, 4, 5, 5}},  //
    {{2, 0, 1, 2}, {12, 5, 1, 7}},  //
    {{2, 2, 1, 1}, {14, 4, 2, 6}},  //
    {{4, 2, 1, 2}, {12, 6, 3, 7}},  //
    {{2, 2, 1, 2}, {14, 6, 4, 6}},  //
};

}  // namespace

EndlessMix EndlessMixOf(int n) {
  if (n < 0) n = 0;
  const int r = n % Mixes;
  const int k = n / Mixes;
  EndlessMix mix;
  if (r == BossRow) {
    // The escort grows by the tens of waves, not by the fifteens.
    mix.enemy1 = 5 * (n / 10) + 10;
    mix.boss = k + 1;
    return mix;
  }
  const Row& row = Rows[r];
  mix.enemy1 = row.perK[0] * k + row.base[0];
  mix.enemy2 = row.perK[1] * k + row.base[1];
  mix.enemy3 = row.perK[2] * k + row.base[2];
  mix.enemy4 = row.perK[3] * k + row.base[3];
  return mix;
}

}  // namespace tw::game
