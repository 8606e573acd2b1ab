/*
 * Holds the one counter all marked screens share; the type describes no fields.
 */
#include "engine/render/sheets_while_shown.h"

#include "engine/core/static_state.h"

namespace tw {

std::uint64_t SheetsWhileShown::_changes = 0;

TW_STATIC_RESET(SheetsWhileShown::Reset)

void SheetsWhileShown::Describe(TypeBuilder<SheetsWhileShown>& type) { (void)type; }

}  // namespace tw
