/*
 * Pairs names with pointers to the probe's members, so its fields and operations can be reached by
 * string. The settable data goes through Field, while the record of the last operation goes
 * through StateField, which keeps run-time state apart from level data.
 */
#include "support/probe_behaviour.h"

namespace tw::testing {

void Probe::Describe(TypeBuilder<Probe>& t) {
  // Describe is a member of Probe, which is why it can take the address of the private _lastCall.
  t.Field("_count", &Probe::_count)
      .Field("_speed", &Probe::_speed)
      .Field("_alive", &Probe::_alive)
      .Field("_label", &Probe::_label)
      .Field("_offset", &Probe::_offset)
      .Field("_home", &Probe::_home)
      .Field("_tint", &Probe::_tint)
      .Field("_anchor", &Probe::_anchor)
      .Field("_picture", &Probe::_picture)
      .Field("_target", &Probe::_target)
      .Field("_partner", &Probe::_partner)
      .Field("_spawn", &Probe::_spawn)
      .Field("_waves", &Probe::_waves)
      .Field("_route", &Probe::_route)
      .StateField("_lastCall", &Probe::_lastCall);
  t.Operation("Bump", &Probe::Bump)
      .Operation("AddCoins", &Probe::AddCoins)
      .Operation("SetSpeed", &Probe::SetSpeed)
      .Operation("SetAlive", &Probe::SetAlive)
      .Operation("Rename", &Probe::Rename)
      .Operation("Append", &Probe::Append);
}

}  // namespace tw::testing
