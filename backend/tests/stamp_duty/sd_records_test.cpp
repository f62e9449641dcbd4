// The stamp duty records' JSON forms where they differ from the generic
// rules: stored key order, the array forms and their lengths, strict
// enumeration names, 32-bit counts, times moved to UTC.
#include <gtest/gtest.h>

#include "modules/stamp_duty/records/answers.hpp"
#include "modules/stamp_duty/records/detail.hpp"
#include "modules/stamp_duty/records/settings.hpp"

namespace {

using namespace tb::stamp_duty;
using tb::json::from_text;
using tb::json::to_text;

template <class T>
std::string read_error(std::string_view text) {
    auto r = from_text<T>(text);
    return r.ok() ? "read" : r.error().detail();
}

TEST(StampDutyRecords, TheStoredDocumentKeepsItsKeyOrderAndNulls) {
    auto d = from_text<StampDutyDetail>(
        R"({"updated_at":"2026-01-05T10:00:00+01:00","created_at":"2026-01-05T10:00:00.5Z","scenarios":[],
            "properties":[{"id":"p","address":"1 Main St"}],"parties":[{"id":"x","role":"transferee","full_name":"Ann",
            "colour":"red"}],"meta":{"reminder_enabled":true,"reminder_days_before":-1,"simple_view":false,
            "execution_date":""},"matter_id":"m1","schema_version":1,"version":9})");
    ASSERT_TRUE(d.ok()) << d.error().message();
    EXPECT_EQ(to_text(d.value()),
              R"({"schema_version":1,"matter_id":"m1","meta":{"instrument_date":null,"execution_date":"",)"
              R"("reminder_enabled":true,"reminder_days_before":-1,"notes":null,"simple_view":false},)"
              R"("parties":[{"id":"x","role":"transferee","full_name":"Ann","pps_number":null,"address":null,)"
              R"("relationship":null}],"properties":[{"id":"p","address":"1 Main St","county":null,"eircode":null,)"
              R"("folio_number":null}],"scenarios":[],"created_at":"2026-01-05T10:00:00.500Z",)"
              R"("updated_at":"2026-01-05T09:00:00Z"})");
}

TEST(StampDutyRecords, ReadingFaults) {
    EXPECT_EQ(read_error<StampDutyDetail>(R"({"matter_id":"a","matter_id":"b"})"),
              "duplicate field `matter_id` at line 1 column 28");
    EXPECT_EQ(read_error<StampDutyDetail>(R"({"matter_id":"a","schema_version":1.0})").substr(0, 49),
              "invalid type: floating point `1.0`, expected i32 ");
    EXPECT_NE(read_error<StampDutyDetail>(R"({"matter_id":"a","schema_version":2147483648})").find("i32"),
              std::string::npos);
    EXPECT_NE(read_error<StampDutyDetail>(R"({"matter_id":"a","created_at":"2026-01-05T10:00:00"})").find("line 1"),
              std::string::npos);
    EXPECT_NE(read_error<PropertyInfo>(R"({"id":"p"})").find("missing field `address`"), std::string::npos);
    EXPECT_NE(read_error<CalculationWarning>(R"({"severity":"Amber","code":"c","message":"m","plain_language":"p"})")
                  .find("unknown variant `Amber`, expected one of `info`, `amber`, `red`"),
              std::string::npos);
    EXPECT_NE(read_error<CalculationWarning>(R"(["info","c","m","p"])").find("invalid length 4"), std::string::npos);
    EXPECT_EQ(read_error<CalculationWarning>(R"(["info","c","m","p",null])"), "read");
    EXPECT_NE(read_error<CalculationResult>("[0,0,0,[],[],[],null,null,\"2026.2\"]")
                  .find("invalid length 9, expected struct CalculationResult with 11 elements"),
              std::string::npos);
    EXPECT_NE(read_error<ReliefAdjustment>(R"({"relief_id":"partition","description":"d"})")
                  .find("missing field `amount_saved`"),
              std::string::npos);
    EXPECT_NE(read_error<ReliefAnswers>(R"({"lease_years":10.0})").find("expected i32"), std::string::npos);
    EXPECT_EQ(read_error<ReliefAnswers>("[null,null,null,null,null,null,null,250000,10,null,null,null,null,null,66,null,30000,true]"),
              "read");
    EXPECT_NE(read_error<ReliefAnswers>("[null,null,null,null,null,null,null,null,null,null,null,null,null,null]")
                  .find("expected struct ReliefAnswers with 23 elements"),
              std::string::npos);
    EXPECT_NE(read_error<ReliefAnswers>(R"({"transferor_age":66.5})").find("expected i32"), std::string::npos);
    EXPECT_NE(read_error<Scenario>(R"({"id":"s","name":"n","is_primary":true,"input":{"property_class":"residential"}})")
                  .find("missing field `consideration`"),
              std::string::npos);
}

TEST(StampDutyRecords, ValuesComeBackInTheirWrittenForms) {
    auto in = from_text<CalculationInput>(
        R"({"property_class":{"apartments":null},"consideration":450000,"is_gift":false,"dwelling_count_this":1,
            "dwellings_12_month_total":1,"apartment_count":3,"reliefs":["partition"],"relief_answers":{"sale_price":250000,
            "active_farmer":true},"notes":"x"})");
    ASSERT_TRUE(in.ok()) << in.error().message();
    EXPECT_EQ(to_text(in.value()),
              R"({"property_class":"apartments","consideration":450000.0,"market_value":null,"is_gift":false,)"
              R"("residential_portion_pct":null,"dwelling_count_this":1,"dwellings_12_month_total":1,"apartment_count":3,)"
              R"("reliefs":["partition"],"relief_answers":{"related_to_transferor":null,"will_farm_six_years":null,)"
              R"("under_35":null,"has_agricultural_qualification":null,"submitted_teagasc_plan":null,)"
              R"("spouse_or_civil_partner":null,"teagasc_certificate":null,"sale_price":250000.0,"lease_years":null,)"
              R"("charitable_body":null,"is_first_time_buyer":null,"property_vacant_12_months":null,)"
              R"("will_renovate_and_occupy":null,"deed_of_assurance":null,"transferor_age":null,"equality_money":null,)"
              R"("young_farmer_aid_received":null,"lessee_farms_half_working_time":null,"lease_annual_rent":null,)"
              R"("de_minimis_aid_received":null,"farms_half_working_time_five_years":null,)"
              R"("keeps_land_five_years":null,"farms_half_working_time":null},"new_home":false,)"
              R"("qualifying_apartment":false})");
    // A result stored before results said what their base was still reads.
    auto stored = from_text<CalculationResult>(
        R"({"total_duty":1000.0,"standard_duty":1000.0,"effective_rate_pct":1.0,"bands":[],"relief_adjustments":[],)"
        R"("warnings":[],"filing_deadline":null,"payment_deadline":null,"rules_version":"2026.1","taxable_base":100000.0})");
    ASSERT_TRUE(stored.ok()) << stored.error().message();
    EXPECT_EQ(stored.value().base_description, "");
    auto band = from_text<DutyBand>(R"({"label":"Over","from":1500000,"rate_pct":6,"taxable_amount":1,"duty_amount":0.06})");
    ASSERT_TRUE(band.ok());
    EXPECT_EQ(to_text(band.value()),
              R"({"label":"Over","from":1500000.0,"to":null,"rate_pct":6.0,"taxable_amount":1.0,"duty_amount":0.06})");
    auto s = from_text<StampDutySettings>(R"({"bank_name":"B","account_name":"A","iban":"I","bic":"C",)"
                                          R"("payment_reference_template":"T","updated_at":"2024-01-01T10:00:00+00:00"})");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(to_text(s.value()), R"({"bank_name":"B","account_name":"A","iban":"I","bic":"C",)"
                                  R"("payment_reference_template":"T","updated_at":"2024-01-01T10:00:00Z"})");
    EXPECT_EQ(read_error<StampDutySettings>(R"({"bank_name":"B","account_name":"A","iban":"I","bic":"C",)"
                                            R"("payment_reference_template":"T"})")
                  .substr(0, 30),
              "missing field `updated_at` at ");
}

}  // namespace
