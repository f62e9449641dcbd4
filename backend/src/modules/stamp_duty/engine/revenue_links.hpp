#pragma once
// The Revenue Commissioners' guidance pages that warnings, reliefs and the
// rate table link to. The site's scheme and host are one configuration
// value; the paths are the pages' own.
#include <string>
#include <string_view>

namespace tb::stamp_duty::revenue {

inline constexpr std::string_view kSiteBase = "https://www.revenue.ie";

inline constexpr std::string_view kResidentialRates = "/en/property/stamp-duty/property/stamp-duty-property/rates.aspx";
inline constexpr std::string_view kSection31E =
    "/en/tax-professionals/tdm/stamp-duty/stamp-duty-manual/part-05-provisions-applicable-to-particular-instruments/"
    "section-31e-stamp-duty-on-certain-acquisitions-of-residential-property.pdf";
inline constexpr std::string_view kExemptionsAndReliefs = "/en/property/stamp-duty/exemptions-and-reliefs/index.aspx";
inline constexpr std::string_view kReliefsForFarmers =
    "/en/property/stamp-duty/exemptions-and-reliefs/reliefs-for-farmers.aspx";
inline constexpr std::string_view kBuyingPropertyReliefs = "/en/property/buying-irish-property/reliefs.aspx";

// The full address of a page on the site.
inline std::string page(std::string_view path) { return std::string(kSiteBase) + std::string(path); }

}  // namespace tb::stamp_duty::revenue
