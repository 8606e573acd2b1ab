/*
 * Keeps one tile's tower, its lit or resting look and its links to other tiles. A menu lights the
 * tile, SetTower stores the tower and puts the tile to rest, and RemoveTower destroys the tower
 * along with a built partner's. Possible partners come from the level data, the actual one from
 * the tower itself. Apart from this, two flags shared by all tiles run a pulse in OnTick until it
 * is stopped.
 */
#include "game/grid/grid.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/grid/tile_controller.h"
#include "game/towers/tower_kind.h"

namespace tw::game {

namespace {
// The emphasis pulse: alpha |t - 1| falls from 1 to 0.2, skips the gap, rises to 0.95 and wraps.
constexpr float PulseWrap = 1.95f;
// Both ends of the gap give the same alpha, |0.8 - 1| = |1.2 - 1| = 0.2, so the jump does not
// show. It leaves out t = 1, where the tile would vanish.
constexpr float PulseGapStart = 0.8f;
constexpr float PulseGapEnd = 1.2f;
}  // namespace

bool Grid::_emphasizeStart = false;
bool Grid::_emphasizeStop = false;

void Grid::Describe(TypeBuilder<Grid>& type) {
  type.Field("_roadNorth", &Grid::_roadNorth);
  type.Field("_roadEast", &Grid::_roadEast);
  type.Field("_roadSouth", &Grid::_roadSouth);
  type.Field("_roadWest", &Grid::_roadWest);
  type.Field("_pairedGrid", &Grid::_pairedGrid);
  type.StateField("currentTower", &Grid::currentTower);
  type.StateField("_isUpgraded", &Grid::_isUpgraded);
  type.StateField("_myAnim", &Grid::_myAnim);
  type.Field("_mySprite", &Grid::_mySprite, Required{});
  type.StateField("_myRend", &Grid::_myRend);
  type.StateField("_gridUI", &Grid::_gridUI);
  type.StateField("_startAnimationTime", &Grid::_startAnimationTime);
  type.StateField("_ready", &Grid::_ready);
  type.Operation("StartEmphasis", &Grid::StartEmphasisEvent);
}

void Grid::OnStart() {
  _myAnim = GetEntity()->GetBehaviour<Animator>();
  _myRend = GetEntity()->GetBehaviour<SpriteRenderer>();
  _gridUI = GetScene()->FindBehaviour<TileController>();
}

void Grid::OnTick() {
  // Once at rest, the tile ignores both flags, so the pulse cannot overwrite the alpha StartAnim
  // sets later.
  if (_ready) return;
  if (_emphasizeStart) {
    float t = _startAnimationTime + Time::Delta();
    if (t > PulseWrap) t = 0;
    // From 0.79 a step of 0.02 gives 0.81, which moves on to 1.2, and the alpha starts to rise.
    if (t > PulseGapStart && t < PulseGapEnd) t = PulseGapEnd;
    _startAnimationTime = t;
    SetAlpha(std::fabs(t - 1));
  }
  // Tested after the pulse: with both flags set, the resting alpha is written last and stays.
  if (_emphasizeStop) {
    _ready = true;
    SetAlpha(RestingAlpha);
  }
}

bool Grid::HasTower() const { return currentTower.Get() != nullptr; }

bool Grid::OnLeft() const { return GetEntity()->WorldPosition().x < 0; }

template <class Visit> void Grid::ForEachPartner(Visit visit) const {
  for (const EntityHandle& handle : _pairedGrid) {
    Entity* entity = handle.Get();
    // The lint makes sure every partner carries a Grid.
    if (Grid* partner = entity ? entity->GetBehaviour<Grid>() : nullptr) visit(*partner);
  }
}

// Tells whether a pair could be built from here, not whether one stands: one partner without a
// tower is enough, and a tile with no partners gives false.
bool Grid::IsPaired() const {
  bool free = false;
  ForEachPartner([&](const Grid& partner) { free = free || !partner.HasTower(); });
  return free;
}

// Looks the component up while the stored reference is empty, so a tile can be lit before its
// OnStart has run.
Animator* Grid::Anim() const { return _myAnim ? _myAnim.Get() : GetEntity()->GetBehaviour<Animator>(); }

SpriteRenderer* Grid::Rend() const { return _myRend ? _myRend.Get() : GetEntity()->GetBehaviour<SpriteRenderer>(); }

TileController* Grid::Controller() const { return _gridUI ? _gridUI.Get() : GetScene()->FindBehaviour<TileController>(); }

bool Grid::IsAnimated() const {
  const Animator* anim = Anim();
  return anim && anim->Enabled();
}

// Null for an empty tile and also for a tower without a TowerKind; HasTower tells the two apart.
TowerKind* Grid::Tower() const {
  Entity* tower = currentTower.Get();
  return tower ? tower->GetBehaviour<TowerKind>() : nullptr;
}

Grid::TowerTypes Grid::CurrenTowerType() const {
  if (!HasTower()) return TowerTypes::Empty;
  const TowerKind* kind = Tower();
  return kind ? kind->Kind() : TowerTypes::Unknown;
}

Grid* Grid::PairedTile() const {
  const TowerKind* kind = Tower();
  Entity* tile = kind ? kind->PairedTile().Get() : nullptr;
  return tile ? tile->GetBehaviour<Grid>() : nullptr;
}

void Grid::SetAlpha(float alpha) {
  SpriteRenderer* rend = Rend();
  if (!rend) return;
  Color color = rend->GetColor();
  color.a = alpha;
  rend->SetColor(color);
}

// An occupied tile only brightens; its animator is left alone.
void Grid::StartAnim() {
  if (!HasTower()) {
    if (Animator* anim = Anim()) anim->SetEnabled(true);
  }
  SetAlpha(LitAlpha);
}

void Grid::StopAnim() {
  if (Animator* anim = Anim()) anim->SetEnabled(false);
  if (SpriteRenderer* rend = Rend()) rend->SetSprite(_mySprite.Get());
  SetAlpha(RestingAlpha);
}

void Grid::AnimatePairs() {
  ForEachPartner([](Grid& partner) { partner.StartAnim(); });
}

void Grid::DeAnimatePairs() {
  ForEachPartner([](Grid& partner) { partner.StopAnim(); });
}

// A tower already on the tile is not destroyed, only forgotten, so callers must come with an empty
// tile.
void Grid::SetTower(EntityHandle tower) {
  Entity* entity = tower.Get();
  if (TowerKind* kind = entity ? entity->GetBehaviour<TowerKind>() : nullptr) {
    kind->SetRoadBools(_roadNorth, _roadEast, _roadSouth, _roadWest);
  }
  MusicController::PlaySound(InterfaceSound::TowerPlacedOrRemoved);
  currentTower = tower;
  StopAnim();
}

// `getPair` marks the call one tile makes on its partner. It skips the partner search and the
// sound, so the two tiles do not call each other forever and the sound plays once. The partner
// must be found before the tower goes, since only the tower knows it.
void Grid::RemoveTower(bool getPair) {
  Entity* tower = currentTower.Get();
  if (!getPair) {
    Grid* partner = PairedTile();
    if (partner && partner != this) partner->RemoveTower(true);
    MusicController::PlaySound(InterfaceSound::TowerPlacedOrRemoved);
  }
  if (tower) tower->Destroy();
  currentTower = EntityHandle();
  TileController* controller = Controller();
  if (TemplateRef smoke = controller ? controller->SmokeEffectPrefab() : TemplateRef()) {
    GetScene()->Instantiate(*smoke.Get(), GetEntity());
  }
}

void Grid::StartEmphasis() { _emphasizeStart = true; }

void Grid::StopEmphasis() { _emphasizeStop = true; }

void Grid::Reset() {
  _emphasizeStart = false;
  _emphasizeStop = false;
}

// The flags outlive the tiles. With the stop flag left set, new tiles would come to rest on their
// first tick.
TW_STATIC_RESET(Grid::Reset)

}  // namespace tw::game
