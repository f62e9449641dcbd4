// The client services' arguments as a command reads them: the keys each
// takes and in what order it writes them, the array form, what an absent
// optional key becomes, and the words of what is refused.
#include <gtest/gtest.h>

#include "records/client_services/client_services.hpp"

namespace tbtest {
namespace {

namespace cs = tb::client_services;
namespace json = ::tb::json;  // the record layer

// Reads `input` as T and answers what it writes back, or "error: " and the
// reader's message.
template <class T>
std::string roundtrip(const std::string& input) {
    // The input is JSON text, so a row exercises the reader and the writer of one record type
    // together, with no command or database involved.
    auto r = json::from_text<T>(input);
    // The prefix keeps the two outcomes apart: a refusal begins with "e", so it can never equal an
    // expected JSON object, and a row that should have been read then fails showing the reader's
    // message.
    return r.ok() ? json::to_text(r.value()) : "error: " + r.error().message();
}

// One row of the table below; `name` is what a failed expectation prints to tell the rows apart.
struct Case {
    const char* name;
    // Each instantiation of `roundtrip` has this same signature whatever its T, which lets rows
    // for different record types share one vector.
    std::string (*run)(const std::string&);
    std::string input;
    // Must not be empty, since the loop reads its first character to choose the comparison.
    std::string expected;  // the written form, or a part of the error
};

TEST(ClientServicesRecords, EachArgumentReadsItsKeysAndRefusesInTheReadersWords) {
    // Serves as input and as expected text, so its keys stand in the order the writer uses and
    // without spaces. The four-value array and the object with the extra `size` both have to come
    // back as exactly this text.
    const std::string upload = R"({"plain_token":"t","upload_type":"id","filename":"a.pdf","content_base64":"QQ=="})";
    // Absent optional keys come back as null, while given values stay distinct from null:
    // `amount_cents` 0, an empty `description` and an empty `file_ids` are each written as they
    // were given.
    const std::vector<Case> cases = {
        {"upload", roundtrip<cs::PortalUploadInput>, upload, upload},
        {"upload as its four values", roundtrip<cs::PortalUploadInput>, R"(["t","id","a.pdf","QQ=="])", upload},
        {"upload with a key it does not take", roundtrip<cs::PortalUploadInput>,
         R"({"plain_token":"t","upload_type":"id","filename":"a.pdf","content_base64":"QQ==","size":9})", upload},
        {"upload with its name twice", roundtrip<cs::PortalUploadInput>,
         R"({"plain_token":"t","upload_type":"id","filename":"a.pdf","filename":"b.pdf","content_base64":"QQ=="})",
         "duplicate field `filename`"},
        {"upload without its content", roundtrip<cs::PortalUploadInput>,
         R"({"plain_token":"t","upload_type":"id","filename":"a.pdf"})", "missing field `content_base64`"},
        {"upload as three values", roundtrip<cs::PortalUploadInput>, R"(["t","id","a.pdf"])", "invalid length 3"},
        {"request with only its two required keys", roundtrip<cs::PaymentRequestCreateInput>,
         R"({"matter_id":"m","purpose":"custom"})",
         R"({"matter_id":"m","purpose":"custom","amount_cents":null,"description":null,"profile_id":null})"},
        {"request with an empty description", roundtrip<cs::PaymentRequestCreateInput>,
         R"({"purpose":"custom","description":"","matter_id":"m","amount_cents":0,"other":1})",
         R"({"matter_id":"m","purpose":"custom","amount_cents":0,"description":"","profile_id":null})"},
        {"request without a purpose", roundtrip<cs::PaymentRequestCreateInput>, R"({"matter_id":"m"})",
         "missing field `purpose`"},
        {"request with the amount as text", roundtrip<cs::PaymentRequestCreateInput>,
         R"({"matter_id":"m","purpose":"custom","amount_cents":"50"})", "invalid type"},
        {"pack with its matter alone", roundtrip<cs::ClientPackBuildInput>, R"({"matter_id":"m"})",
         R"({"matter_id":"m","file_ids":null,"profile_id":null})"},
        {"pack choosing no documents", roundtrip<cs::ClientPackBuildInput>, R"({"matter_id":"m","file_ids":[]})",
         R"({"matter_id":"m","file_ids":[],"profile_id":null})"},
        {"pack without its matter", roundtrip<cs::ClientPackBuildInput>, R"({"file_ids":null})",
         "missing field `matter_id`"},
        {"pack with its matter twice", roundtrip<cs::ClientPackBuildInput>, R"({"matter_id":"m","matter_id":"n"})",
         "duplicate field `matter_id`"},
        {"pack choosing a number", roundtrip<cs::ClientPackBuildInput>, R"({"matter_id":"m","file_ids":[7]})",
         "invalid type"},
        {"last build", roundtrip<cs::ClientPackMeta>,
         R"({"items_included":["Outstanding items list"],"built_at":"b","last_zip_path":"/p.zip"})",
         R"({"last_zip_path":"/p.zip","built_at":"b","items_included":["Outstanding items list"]})"},
    };
    for (const Case& c : cases) {
        const std::string got = c.run(c.input);
        // A written form is compared whole, so key order, nulls and spacing all count. Any other
        // expectation is searched for within the answer: "invalid length 3" passes with the
        // "error: " prefix before it and whatever the reader adds around it.
        if (c.expected.front() == '{' || c.expected.front() == '[')
            EXPECT_EQ(got, c.expected) << c.name;
        else
            EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
    }
}

}  // namespace
}  // namespace tbtest
