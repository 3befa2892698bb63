#pragma once

namespace LocalZone {

// Names the system's zone file in TZ when nothing is set there, before any local time is
// converted. With TZ unset the C library checks /etc/localtime again for every local time it
// converts: three file checks for each rental read, a third of a long export's time.
void pin();

} // namespace LocalZone
