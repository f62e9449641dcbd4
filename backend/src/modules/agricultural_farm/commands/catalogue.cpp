// The interface names of this tool's commands, each with the subsystem that
// owns it and its flags (lib/catalogue.hpp). They join the core's list when
// the program starts, so the catalogue and the command manifest follow the
// tools that are built in. The commands the tool shares with the other
// defect register are listed by the kit; this file gives what is its own.
#include "lib/catalogue.hpp"
#include "services/defect_register/command_catalogue.hpp"

namespace tb {
namespace {

const defect_register::CommandCatalogue<CatalogueEntry> kCatalogue{
    {"aft", 40, kNoArguments, kNotCalledByFrontEnd},
    {{"get_entitlements"}, {"save_entitlements"}, {"validate_entitlements"}},
    {},
    {}};

const CatalogueRegistration kRegistration{kCatalogue.entries()};

}  // namespace
}  // namespace tb
