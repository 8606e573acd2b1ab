#include "engine/engine_types.h"

#include "engine/core/type_info.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/camera.h"

namespace tw {

void RegisterEngineTypes() {
  TypeRegistry::Add<CircleTrigger>();
  TypeRegistry::Add<BoxTrigger>();
  TypeRegistry::Add<Camera>();
}

}  // namespace tw
