#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__SSE2__) && !defined(TIDEWATCH_SCALAR_BROAD_PHASE)
#define TIDEWATCH_BROAD_PHASE_SSE2 1
#include <emmintrin.h>
#endif

namespace tw {

namespace {

// Size classes double from a little over the median size; the last one takes all larger.
constexpr std::size_t kMaxLevels = 32;
// The areas of each group have size classes of their own (after those of the areas in none), so
// that a fish never even looks at the cells of its own shoal; past this many groups the rest share.
constexpr std::size_t kGroupPartitions = 7;

// Cells half a class's size: a query then reads little beyond what can overlap, without
// walking many short rows.
constexpr double kCellsPerClassSize = 0.5;

// Entries are tested four at a time.
constexpr std::uint32_t kLanes = 4;

// Marks a box in an entry's slot.
constexpr std::uint32_t kBoxBit = 0x80000000u;

// Up to this many partners an area's list is ranked in place; longer lists (a tower range over
// a shoal) are put in order through a bit per slot instead.
constexpr std::size_t kRankedLimit = 8;

std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) {
  return (static_cast<std::uint64_t>(first) << 32) | second;
}

std::int32_t CellIndex(float value, float origin, float inverse, std::int32_t count) {
  // Clamped rather than trusted, so far-out or huge values land in an edge cell. Still
  // monotonic, which is all that finding every filed centre needs.
  const float f = (value - origin) * inverse;
  if (!(f > 0)) return 0;
  if (f >= static_cast<float>(count)) return count - 1;
  return static_cast<std::int32_t>(f);
}

struct EntryArrays {
  const float* x;
  const float* y;
  const float* radius;
  const std::uint32_t* slot;
};

// Bit k is set for entry index + k when it lies before `last`, its slot is at least `from`
// and its bounding circle meets the one given. The arithmetic is that of CirclesOverlap, so
// two circles get the same answer here as in the exact test.
inline std::uint32_t OverlapMask(const EntryArrays& e, std::uint32_t index, std::uint32_t last, std::uint32_t from,
                                 Vec2 center, float radius) {
#if TIDEWATCH_BROAD_PHASE_SSE2
  const __m128 dx = _mm_sub_ps(_mm_loadu_ps(e.x + index), _mm_set1_ps(center.x));
  const __m128 dy = _mm_sub_ps(_mm_loadu_ps(e.y + index), _mm_set1_ps(center.y));
  const __m128 reach = _mm_add_ps(_mm_set1_ps(radius), _mm_loadu_ps(e.radius + index));
  const __m128 near = _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(reach, reach));
  // Slots and indexes stay below 2^31, so signed comparisons serve.
  const __m128i slots = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e.slot + index)),
                                      _mm_set1_epi32(static_cast<std::int32_t>(~kBoxBit)));
  const __m128i later = _mm_cmpgt_epi32(slots, _mm_set1_epi32(static_cast<std::int32_t>(from) - 1));
  const __m128i lanes = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(index)), _mm_setr_epi32(0, 1, 2, 3));
  const __m128i inside = _mm_cmplt_epi32(lanes, _mm_set1_epi32(static_cast<std::int32_t>(last)));
  const __m128 keep = _mm_and_ps(near, _mm_castsi128_ps(_mm_and_si128(later, inside)));
  return static_cast<std::uint32_t>(_mm_movemask_ps(keep));
#else
  std::uint32_t mask = 0;
  for (std::uint32_t k = 0; k < kLanes; ++k) {
    const std::uint32_t i = index + k;
    const bool hit =
        (i < last) & ((e.slot[i] & ~kBoxBit) >= from) & CirclesOverlap(center, radius, {e.x[i], e.y[i]}, e.radius[i]);
    mask |= static_cast<std::uint32_t>(hit) << k;
  }
  return mask;
#endif
}

}  // namespace

void BroadPhase::FindPairs(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& labels,
                           const std::vector<std::uint32_t>& active, std::vector<std::uint64_t>& pairs) {
  BuildLevels(shapes, active);
  // Written by count and trimmed at the end, so that the list does not grow pair by pair.
  pairs.resize(std::max(pairs.capacity(), std::size_t{1024}));
  _pairCount = 0;
  _backward.clear();
  for (std::uint32_t slot : active) {
    const std::size_t partners = Query(shapes, slot);
    if (partners > 0) EmitInOrder(slot, partners, labels, pairs);
  }
  pairs.resize(_pairCount);
  if (!_backward.empty()) MergeBackward(labels, pairs);
}

void BroadPhase::BuildLevels(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active) {
  SizeBuffers(shapes.size(), active.size());
  if (active.empty()) return;
  const Bounds world = GatherRadii(shapes, active);
  float limits[kMaxLevels];
  SizeClassLimits(limits);
  SortIntoLevels(shapes, active, limits);
  const std::size_t cells = LayOutCells(world, limits);
  FileEntries(shapes, active, cells);
}

void BroadPhase::SizeBuffers(std::size_t slots, std::size_t activeCount) {
  _levels.clear();
  _levelOf.resize(slots);
  _marks.resize((slots + 63) / 64);
  _radii.resize(activeCount);
  _homeCell.resize(activeCount);
  _entryX.resize(activeCount + kLanes);
  _entryY.resize(activeCount + kLanes);
  _entryRadius.resize(activeCount + kLanes);
  _entrySlot.resize(activeCount + kLanes);
  _gathered.resize(activeCount + kLanes);
  _partners.resize(activeCount + kRankedLimit);
  _cellStart.assign(1, 0);
}

Bounds BroadPhase::GatherRadii(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active) {
  Bounds world{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
               {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (std::size_t i = 0; i < active.size(); ++i) {
    const PreparedShape& shape = shapes[active[i]];
    _radii[i] = shape.boundingRadius;
    world.min = {std::min(world.min.x, shape.center.x), std::min(world.min.y, shape.center.y)};
    world.max = {std::max(world.max.x, shape.center.x), std::max(world.max.y, shape.center.y)};
  }
  return world;
}

void BroadPhase::SizeClassLimits(float* limits) {
  _sortedRadii.assign(_radii.begin(), _radii.end());
  auto middle = _sortedRadii.begin() + static_cast<std::ptrdiff_t>(_sortedRadii.size() / 2);
  std::nth_element(_sortedRadii.begin(), middle, _sortedRadii.end());
  limits[0] = *middle * 1.5f;
  if (!(limits[0] > 0) || !std::isfinite(limits[0])) limits[0] = 1;
  for (std::size_t i = 1; i < kMaxLevels; ++i) limits[i] = limits[i - 1] * 2;
}

void BroadPhase::SortIntoLevels(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active,
                                const float* limits) {
  _groups.clear();
  for (std::size_t i = 0; i < active.size(); ++i) {
    std::size_t level = 0;
    while (level + 1 < kMaxLevels && limits[level] < _radii[i]) ++level;
    const std::uint32_t group = shapes[active[i]].group;
    std::size_t partition = 0;
    if (group != 0) {
      auto known = std::find(_groups.begin(), _groups.end(), group);
      if (known == _groups.end() && _groups.size() < kGroupPartitions) known = _groups.insert(_groups.end(), group);
      partition = known == _groups.end() ? kGroupPartitions : static_cast<std::size_t>(known - _groups.begin()) + 1;
    }
    level += partition * kMaxLevels;
    if (_levels.size() <= level) _levels.resize(level + 1);
    Level& l = _levels[level];
    if (l.count == 0) l.group = group;
    if (l.group != group) l.mixed = true;
    ++l.count;
    l.reach = std::max(l.reach, _radii[i]);
    _levelOf[active[i]] = static_cast<std::uint8_t>(level);
  }
}

std::size_t BroadPhase::LayOutCells(const Bounds& world, const float* limits) {
  _origin = world.min;
  const double width = static_cast<double>(world.max.x) - world.min.x;
  const double height = static_cast<double>(world.max.y) - world.min.y;
  // Filing centres and widening queries round by a few ulps of the coordinates; reach a
  // little further than that.
  const float worldScale =
      std::max({std::fabs(world.min.x), std::fabs(world.min.y), std::fabs(world.max.x), std::fabs(world.max.y)});
  std::size_t cells = 0;
  for (std::size_t level = 0; level < _levels.size(); ++level) {
    Level& l = _levels[level];
    l.firstCell = cells;
    if (l.count == 0) continue;
    l.reach += (worldScale + l.reach) * 1e-5f;
    double cell = 2.0 * limits[level % kMaxLevels] * kCellsPerClassSize;
    // Never so many cells that one stray area far off makes the grid mostly empty memory.
    const double maxCells = std::max(64.0, 4.0 * static_cast<double>(l.count));
    if (std::isfinite(width) && std::isfinite(height)) {
      if ((width / cell + 1) * (height / cell + 1) > maxCells) {
        cell = 1.0001 * std::max({std::sqrt(width * height / maxCells), width / maxCells, height / maxCells});
      }
      if (cell > 0 && std::isfinite(1.0 / cell)) {
        l.columns = static_cast<std::int32_t>(std::min(maxCells, std::floor(width / cell) + 1));
        l.rows = static_cast<std::int32_t>(std::min(maxCells, std::floor(height / cell) + 1));
        l.inverseCellSize = static_cast<float>(1.0 / cell);
      }
    }
    cells += static_cast<std::size_t>(l.columns) * static_cast<std::size_t>(l.rows);
  }
  return cells;
}

void BroadPhase::FileEntries(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active,
                             std::size_t cells) {
  _cellStart.assign(cells + 1, 0);
  for (std::size_t i = 0; i < active.size(); ++i) {
    const Level& l = _levels[_levelOf[active[i]]];
    const Vec2 c = shapes[active[i]].center;
    const std::int32_t column = CellIndex(c.x, _origin.x, l.inverseCellSize, l.columns);
    const std::int32_t row = CellIndex(c.y, _origin.y, l.inverseCellSize, l.rows);
    _homeCell[i] = static_cast<std::uint32_t>(l.firstCell + static_cast<std::size_t>(row) * l.columns + column);
    ++_cellStart[_homeCell[i] + 1];
  }
  for (std::size_t i = 1; i <= cells; ++i) _cellStart[i] += _cellStart[i - 1];
  _cellFill.assign(_cellStart.begin(), _cellStart.end() - 1);
  // Filled in slot order, so that each cell lists its areas by ascending slot.
  for (std::size_t i = 0; i < active.size(); ++i) {
    const PreparedShape& shape = shapes[active[i]];
    const std::uint32_t index = _cellFill[_homeCell[i]]++;
    _entryX[index] = shape.center.x;
    _entryY[index] = shape.center.y;
    _entryRadius[index] = shape.boundingRadius;
    _entrySlot[index] = active[i] | (shape.kind == AreaShape::Kind::Box ? kBoxBit : 0);
  }
}

std::size_t BroadPhase::Query(const std::vector<PreparedShape>& shapes, std::uint32_t slot) {
  const PreparedShape& shape = shapes[slot];
  const Vec2 center = shape.center;
  const float radius = shape.boundingRadius;
  const bool isBox = shape.kind == AreaShape::Kind::Box;
  const std::size_t ownLevel = _levelOf[slot];
  const EntryArrays entries{_entryX.data(), _entryY.data(), _entryRadius.data(), _entrySlot.data()};
  std::uint32_t* partners = _partners.data();
  std::size_t partnerCount = 0;
  for (std::size_t level = 0; level <= ownLevel; ++level) {
    const Level& l = _levels[level];
    if (l.count == 0) continue;
    if (shape.group != 0 && !l.mixed && l.group == shape.group) continue;  // its own shoal
    const float reach = radius + l.reach;
    const std::int32_t c0 = CellIndex(center.x - reach, _origin.x, l.inverseCellSize, l.columns);
    const std::int32_t c1 = CellIndex(center.x + reach, _origin.x, l.inverseCellSize, l.columns);
    const std::int32_t r0 = CellIndex(center.y - reach, _origin.y, l.inverseCellSize, l.rows);
    const std::int32_t r1 = CellIndex(center.y + reach, _origin.y, l.inverseCellSize, l.rows);
    const std::uint32_t from = level == ownLevel ? slot + 1 : 0;
    const std::uint32_t* rowStart = _cellStart.data() + l.firstCell;
    // Gathered without branches: whether a neighbour passes is a coin toss that a branch
    // predictor keeps losing.
    std::uint32_t* gathered = _gathered.data();
    std::size_t count = 0;
    for (std::int32_t r = r0; r <= r1; ++r) {
      const std::size_t rowCell = static_cast<std::size_t>(r) * l.columns;
      const std::uint32_t first = rowStart[rowCell + c0];
      const std::uint32_t last = rowStart[rowCell + c1 + 1];
      for (std::uint32_t index = first; index < last; index += kLanes) {
        const std::uint32_t mask = OverlapMask(entries, index, last, from, center, radius);
        gathered[count] = index;
        count += mask & 1;
        gathered[count] = index + 1;
        count += (mask >> 1) & 1;
        gathered[count] = index + 2;
        count += (mask >> 2) & 1;
        gathered[count] = index + 3;
        count += mask >> 3;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t entry = _entrySlot[gathered[i]];
      const std::uint32_t other = entry & ~kBoxBit;
      if (shape.group != 0 && shapes[other].group == shape.group) continue;
      const bool needsExactTest = isBox || (entry & kBoxBit) != 0;
      if (needsExactTest && !Overlaps(shape, shapes[other])) continue;
      if (other > slot) {
        partners[partnerCount++] = other;
      } else {
        _backward.push_back(PairKey(other, slot));
      }
    }
  }
  return partnerCount;
}

void BroadPhase::EmitInOrder(std::uint32_t first, std::size_t count, const std::vector<std::uint32_t>& labels,
                             std::vector<std::uint64_t>& pairs) {
  if (_pairCount + count > pairs.size()) pairs.resize(2 * pairs.size() + count);
  std::uint64_t* out = pairs.data() + _pairCount;
  const std::uint32_t label = labels[first];
  std::uint32_t* list = _partners.data();
  if (count <= kRankedLimit) {
    // Each partner's place is the number of smaller ones: quadratic, but free of the
    // unpredictable branches of a comparison sort, which cost more at these lengths. Padding
    // to a fixed length keeps even the loop ends predictable.
    for (std::size_t i = count; i < kRankedLimit; ++i) list[i] = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t value = list[i];
      std::size_t place = 0;
      for (std::size_t j = 0; j < kRankedLimit; ++j) place += static_cast<std::size_t>(list[j] < value);
      out[place] = PairKey(label, labels[value]);
    }
    _pairCount += count;
    return;
  }
  std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t highest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    _marks[list[i] / 64] |= std::uint64_t{1} << (list[i] % 64);
    lowest = std::min(lowest, list[i]);
    highest = std::max(highest, list[i]);
  }
  // Reading the marks also clears them, ready for the next area.
  for (std::uint32_t word = lowest / 64; word <= highest / 64; ++word) {
    std::uint64_t bits = _marks[word];
    _marks[word] = 0;
    while (bits != 0) {
      const auto bit = static_cast<std::uint32_t>(std::countr_zero(bits));
      bits &= bits - 1;
      *out++ = PairKey(label, labels[word * 64 + bit]);
    }
  }
  _pairCount = static_cast<std::size_t>(out - pairs.data());
}

// Pairs found from their second area: a large area whose slot is later than the small ones it
// covers, such as a tower built after the fish in its range were spawned. They were found in
// order of their second slot, so one stable counting sort by the first puts them in order.
void BroadPhase::MergeBackward(const std::vector<std::uint32_t>& labels, std::vector<std::uint64_t>& pairs) {
  _backwardStart.assign(labels.size() + 1, 0);
  for (std::uint64_t key : _backward) ++_backwardStart[(key >> 32) + 1];
  for (std::size_t i = 1; i < _backwardStart.size(); ++i) _backwardStart[i] += _backwardStart[i - 1];
  _sortedBackward.resize(_backward.size());
  for (std::uint64_t key : _backward) {
    _sortedBackward[_backwardStart[key >> 32]++] = PairKey(labels[key >> 32], labels[key & 0xffffffffu]);
  }
  _merged.resize(pairs.size() + _sortedBackward.size());
  std::merge(pairs.begin(), pairs.end(), _sortedBackward.begin(), _sortedBackward.end(), _merged.begin());
  pairs.swap(_merged);
}

}  // namespace tw
