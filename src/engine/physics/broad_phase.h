#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/vec.h"
#include "engine/physics/shape_overlap.h"

namespace tw {

// Finds every overlapping pair among a set of shapes, fast enough to redo from scratch each
// tick for thousands of them.
//
// Shapes are sorted into size classes doubling from a little over the median size (the areas of a
// group in classes of their own, which their fellows never look into), each with
// its own loose grid: an area is filed in the one cell that holds its centre, and a query
// widens by the largest member of the class. A fish and a tower range thus never share cells,
// and each pair is looked for once, from the area of the larger class (within a class, from
// the lower slot). Bounding circles are tested four at a time; for two circles that test is
// the exact one, other pairs go on to the exact test of shape_overlap.h. Two areas of one group
// are never a pair.
class BroadPhase {
 public:
  // `active` lists the slots of `shapes` to pair up, ascending; none may be degenerate.
  // `labels` gives each slot a number that ascends with the slot (the caller's ids). `pairs`
  // receives (labels[a] << 32 | labels[b]) for every overlapping pair of slots a < b,
  // ascending. Fewer than 2^31 slots.
  void FindPairs(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& labels,
                 const std::vector<std::uint32_t>& active, std::vector<std::uint64_t>& pairs);

 private:
  struct Level {
    float inverseCellSize = 0;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    float reach = 0;  // the largest bounding radius of a member: how far a query must look
    std::size_t count = 0;
    std::size_t firstCell = 0;  // into _cellStart
    std::uint32_t group = 0;    // of its members, unless they are of several
    bool mixed = false;
  };

  void BuildLevels(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active);
  // BuildLevels' steps, in order. `limits` holds the largest bounding radius of each size class.
  void SizeBuffers(std::size_t slots, std::size_t activeCount);
  Bounds GatherRadii(const std::vector<PreparedShape>& shapes,
                     const std::vector<std::uint32_t>& active);  // the bounds of the centres
  void SizeClassLimits(float* limits);
  void SortIntoLevels(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active,
                      const float* limits);
  std::size_t LayOutCells(const Bounds& world, const float* limits);  // the number of cells
  void FileEntries(const std::vector<PreparedShape>& shapes, const std::vector<std::uint32_t>& active, std::size_t cells);
  // Fills _partners with the later slots that overlap this one, returning how many, and adds
  // the earlier ones found from here to _backward.
  std::size_t Query(const std::vector<PreparedShape>& shapes, std::uint32_t slot);
  void EmitInOrder(std::uint32_t first, std::size_t count, const std::vector<std::uint32_t>& labels,
                   std::vector<std::uint64_t>& pairs);
  void MergeBackward(const std::vector<std::uint32_t>& labels, std::vector<std::uint64_t>& pairs);

  // All rebuilt by every FindPairs; kept as members so that their memory is reused.
  std::vector<float> _radii;  // of the active slots, in their order
  std::vector<float> _sortedRadii;
  std::vector<std::uint32_t> _homeCell;  // of the active slots, in their order
  std::vector<std::uint8_t> _levelOf;    // by slot
  std::vector<Level> _levels;
  Vec2 _origin;
  std::vector<std::uint32_t> _cellStart;
  std::vector<std::uint32_t> _cellFill;
  // What a query scans, one array a field, four entries at a time: the bounding circle and the
  // slot, whose top bit marks a box that needs the exact test. Padded so that a row's last
  // group of four can be read whole.
  std::vector<float> _entryX;
  std::vector<float> _entryY;
  std::vector<float> _entryRadius;
  std::vector<std::uint32_t> _entrySlot;
  std::vector<std::uint32_t> _gathered;  // entries that passed the circle test
  std::vector<std::uint32_t> _partners;  // later slots overlapping the area being queried
  std::vector<std::uint64_t> _marks;     // a bit per slot, for putting long lists in order
  std::vector<std::uint64_t> _backward;  // (lower slot << 32 | higher slot), found from the higher
  std::vector<std::uint32_t> _backwardStart;
  std::vector<std::uint64_t> _sortedBackward;
  std::vector<std::uint64_t> _merged;
  std::size_t _pairCount = 0;
  std::vector<std::uint32_t> _groups;  // the groups met this step, in the order met
};

}  // namespace tw
