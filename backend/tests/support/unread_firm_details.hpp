#pragma once
// The two ways a matter's firm details may fail to read: the settings
// record's text spoilt, or the branding row gone, each with the words its
// refusal carries. A test puts the settings text back before each.

namespace tbtest {

struct UnreadFirmDetails {
    const char* spoil;    // the statement that spoils them
    const char* refused;  // what the refusal says
};

inline constexpr UnreadFirmDetails kUnreadFirmDetails[] = {
    {"UPDATE settings SET data_json = '{' WHERE id = 'default'", "EOF while parsing"},
    {"DELETE FROM branding", "Not found: Branding not found"},
};

}  // namespace tbtest
