#pragma once
// Room for a long answer written in place.
#include <cstddef>
#include <string>

namespace tb::memory {

// Makes room for `total` bytes in `out` and asks the system to back the room
// with large pages where it can. Each first touch of a fresh page is a fault
// into the kernel; a list of ten thousand matters (some 13 MB) written into
// ordinary 4 kB pages takes thousands of them, which under virtualisation
// cost more than writing the text itself. A request the system refuses (no
// large pages here) changes nothing but the speed.
void reserve_large(std::string& out, std::size_t total);

}  // namespace tb::memory
