#pragma once
// The words a record's reader refuses a date and time text with: the member,
// the text as sent, the form wanted and the date reader's reason.
#include <string>
#include <string_view>

namespace tbtest {

inline std::string time_refused(std::string_view member, std::string_view text, std::string_view reason) {
    std::string out = "invalid value";
    if (!member.empty()) out += " for `" + std::string(member) + "`";
    out += ": string \"" + std::string(text) + "\", expected an RFC 3339 formatted date and time string (" +
           std::string(reason) + ")";
    return out;
}

}  // namespace tbtest
