#include "engine/ui/window_rect_field.h"

#include "engine/ui/ui_rect.h"

namespace tw {

// A rectangle not yet on an entity (the registry's look at the defaults) is nowhere.
ScreenRect WindowRectField::Current() const { return _owner->GetEntity() ? _owner->WindowRect() : ScreenRect{}; }

}  // namespace tw
