#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animation_set.h"
#include "engine/data/data_catalog.h"
#include "engine/data/data_error.h"

namespace tw {

// Animation sets live in the level data as animations/<id>.json, so a --data folder can add or
// replace them. Installs the loader that reads a set the first time something names it.
void UseAnimationData(const DataCatalog& catalog);

// Reads animations/<id>.json; null with `error` naming the file and every problem in it.
std::unique_ptr<AnimationSet> LoadAnimationSet(const DataCatalog& catalog, std::string_view id, std::string& error);

// Reads every animation file, named or not, and checks that each event names an operation some
// behaviour type has, with an argument it takes. One error a problem.
DataErrors LintAnimationData(const DataCatalog& catalog);

}  // namespace tw
