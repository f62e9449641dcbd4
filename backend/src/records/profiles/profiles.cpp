#include "records/profiles/profiles.hpp"

#include "json/describe.hpp"

namespace tb::profiles {

TB_JSON_RECORD_IMPL(Profile, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(display_name), TB_F(email),
                    TB_F(phone), TB_F(signature_block), TB_F(is_master), TB_F(has_pin), TB_F(created_at),
                    TB_F(updated_at), TB_F(deleted_at), TB_F(sync_version))

TB_JSON_RECORD_IMPL(CreateProfileInput, ::tb::json::RecordOptions(), TB_F(name), TB_F(display_name), TB_F(email),
                    TB_F(phone), TB_F(signature_block))

TB_JSON_RECORD_IMPL(UpdateProfileInput, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(display_name),
                    TB_F(email), TB_F(phone), TB_F(signature_block))

TB_JSON_RECORD_IMPL(SetMasterPinInput, ::tb::json::RecordOptions(), TB_F(pin), TB_F(current_pin))

TB_JSON_RECORD_IMPL(VerifyMasterPinInput, ::tb::json::RecordOptions(), TB_F(pin))

TB_JSON_RECORD_IMPL(VerifyMasterPinResult, ::tb::json::RecordOptions(), TB_F(valid), TB_F(master_profile_id))

TB_JSON_RECORD_IMPL(AuthToken, ::tb::json::RecordOptions(), TB_F(id), TB_F(label), TB_F(token_prefix), TB_F(scopes),
                    TB_F(created_at), TB_F(last_used_at), TB_F(revoked_at))

TB_JSON_RECORD_IMPL(CreateAuthTokenInput, ::tb::json::RecordOptions(), TB_F(label), TB_F(scopes))

TB_JSON_RECORD_IMPL(CreateAuthTokenResult, ::tb::json::RecordOptions(), TB_F(token), TB_F(plain_token))

TB_JSON_RECORD_IMPL(FirmComplianceItem, ::tb::json::RecordOptions(), TB_F(id), TB_F(title), TB_F(category),
                    TB_F(due_date), TB_F(status), TB_F(notes), TB_F(owner_profile_id), TB_F(created_at),
                    TB_F(updated_at))

TB_JSON_RECORD_IMPL(FirmComplianceUpsertInput, ::tb::json::RecordOptions(), TB_F(id), TB_F(title), TB_F(category),
                    TB_F(due_date), TB_F(status), TB_F(notes), TB_F(owner_profile_id))

namespace {

// Unicode White_Space code points.
bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point starting at `i`; answers its length in bytes, or 0
// for a byte that does not start a well-formed sequence (never white space).
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    out = c;
    return len;
}

}  // namespace

std::string trim_unicode(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        char32_t c = 0;
        std::size_t len = decode_at(s, begin, c);
        if (len == 0 || !is_unicode_space(c)) break;
        begin += len;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        char32_t c = 0;
        std::size_t len = decode_at(s, start, c);
        if (len == 0 || start + len != end || !is_unicode_space(c)) break;
        end = start;
    }
    return std::string(s.substr(begin, end - begin));
}

}  // namespace tb::profiles
