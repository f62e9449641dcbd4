#pragma once
// Names of people as Irish clients write them.
#include <string>
#include <string_view>

namespace tb::text {

// The family name of a full name: its last word together with the particles
// written before it ("Siobhán Nic Aodha" is "Nic Aodha", "Seán Ó Briain" is
// "Ó Briain", "Anne de Burca" is "de Burca"). The first word is always left as
// the given name. Empty for a name without words.
std::string family_name(std::string_view full_name);

}  // namespace tb::text
