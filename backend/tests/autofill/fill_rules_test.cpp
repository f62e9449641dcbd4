// The fill rules and the hub values every tool's filler derives alike.
#include <gtest/gtest.h>

#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tbtest {
namespace {

using namespace tb::autofill;
using Opt = std::optional<std::string>;

TEST(FillRules, TextRulesAsATable) {
    // One call of a rule: the target before, the hub's value, the returned count and the target
    // after. The text rules work on a plain string, so their target is given as text in every row.
    struct Case {
        const char* rule;
        Opt target;  // none: absent (optional targets only)
        Opt value;
        int changed;
        Opt after;
    };
    // The rows pair up the two families. A fill writes only over a blank target, a replace writes
    // whenever the hub's value has text and differs. Replacing text ignores letter case, so "JOHN
    // SMITH" stays, while the optional form takes "Bank" to "bank". Both compare trimmed values,
    // and a blank hub value changes nothing in either.
    const Case cases[] = {
        {"fill_text", "", "12 Main St", 1, "12 Main St"},
        {"fill_text", " \u00a0", "12 Main St", 1, "12 Main St"},  // no-break space is blank too
        {"fill_text", "Kept", "12 Main St", 0, "Kept"},
        {"fill_text", "", "   ", 0, ""},
        {"fill_text", "", std::nullopt, 0, ""},
        {"fill_optional", std::nullopt, " 2026-05-01", 1, " 2026-05-01"},  // stored as the hub holds it
        {"fill_optional", "  ", "2026-05-01", 1, "2026-05-01"},
        {"fill_optional", "2026-04-01", "2026-05-01", 0, "2026-04-01"},
        {"replace_text", "JOHN SMITH", "John Smith", 0, "JOHN SMITH"},
        {"replace_text", "John Smith", "John Smyth", 1, "John Smyth"},
        {"replace_text", "John Smith", "  ", 0, "John Smith"},
        {"replace_optional", "2026-05-01", "2026-05-01 ", 0, "2026-05-01"},
        {"replace_optional", "2026-05-01", "2026-06-01", 1, "2026-06-01"},
        {"replace_optional", std::nullopt, "2026-06-01", 1, "2026-06-01"},
        {"replace_optional", "Bank", "bank", 1, "bank"},  // exact comparison here
    };
    for (const auto& c : cases) {
        int changed = -1;
        Opt after = c.target;
        // Made a std::string so that == compares the characters; on the plain pointers it would
        // compare addresses.
        const std::string rule = c.rule;
        if (rule == "fill_text" || rule == "replace_text") {
            // The text rules take a string by reference, so the target is copied out of its
            // optional and the result copied back for the shared check below. The optional rules
            // change it in place.
            std::string t = c.target.value_or("");
            changed = rule == "fill_text" ? fill_text_if_blank(t, c.value) : replace_text_if_different(t, c.value);
            after = t;
        } else if (rule == "fill_optional") {
            changed = fill_optional_if_blank(after, c.value);
        } else {
            changed = replace_optional_if_different(after, c.value);
        }
        EXPECT_EQ(changed, c.changed) << rule << " " << c.target.value_or("<none>") << " <- " << c.value.value_or("<none>");
        EXPECT_EQ(after, c.after) << rule << " " << c.target.value_or("<none>");
    }
}

TEST(FillRules, ListsAndAmounts) {
    std::vector<std::string> names;
    EXPECT_EQ(push_first_if_empty(names, Opt{" "}, Opt{"Ann Client"}), 1);  // a blank A gives way to B
    EXPECT_EQ(names, std::vector<std::string>{"Ann Client"});
    // The list already holds a name, so Bob is not pushed in front of it or after it.
    EXPECT_EQ(push_first_if_empty(names, Opt{"Bob"}, std::nullopt), 0);
    // The assignment empties the list and then hands that same list to the call. An absent first
    // choice and an empty second one leave nothing to push.
    EXPECT_EQ(push_first_if_empty(names = {}, std::nullopt, Opt{""}), 0);
    EXPECT_TRUE(names.empty());

    std::vector<std::string> owners;
    // With an empty list, replacing the first item means adding it. After that "ANN" is no
    // difference from "Ann", and "Bea" takes only the first place, leaving "Second" where it is.
    EXPECT_EQ(replace_first_item_if_different(owners, Opt{"Ann"}), 1);
    EXPECT_EQ(replace_first_item_if_different(owners, Opt{"ANN"}), 0);
    owners.push_back("Second");
    EXPECT_EQ(replace_first_item_if_different(owners, Opt{"Bea"}), 1);
    EXPECT_EQ(owners, (std::vector<std::string>{"Bea", "Second"}));
    // The fill keeps a first item with text and writes only a blank or missing one.
    EXPECT_EQ(fill_first_item_if_blank(owners, Opt{"Cal"}), 0);
    EXPECT_EQ(owners, (std::vector<std::string>{"Bea", "Second"}));
    // A first item of one space is overwritten in its place; the list does not grow and "Second"
    // keeps its position.
    EXPECT_EQ(fill_first_item_if_blank(owners = {" ", "Second"}, Opt{"Cal"}), 1);
    EXPECT_EQ(owners, (std::vector<std::string>{"Cal", "Second"}));
    EXPECT_EQ(fill_first_item_if_blank(owners = {}, Opt{"Cal"}), 1);
    EXPECT_EQ(owners, std::vector<std::string>{"Cal"});
    // A blank value must not create a blank item, so the empty list stays empty.
    EXPECT_EQ(fill_first_item_if_blank(owners = {}, Opt{" "}), 0);
    EXPECT_TRUE(owners.empty());

    double price = 0;
    EXPECT_EQ(fill_amount(price, 350000.0), 1);
    EXPECT_EQ(price, 350000.0);
    // An amount above zero counts as entered and is kept, even though the hub's differs.
    price = 100;
    EXPECT_EQ(fill_amount(price, 350000.0), 0);
    // A negative amount is open to filling, but with no value in the hub there is nothing to put
    // there.
    price = -5;
    EXPECT_EQ(fill_amount(price, std::nullopt), 0);
    std::optional<double> maybe;
    EXPECT_EQ(fill_amount(maybe, 1.5), 1);
    EXPECT_EQ(maybe, 1.5);
    // An amount already the hub's is no change, above zero or not.
    price = 0;
    EXPECT_EQ(fill_amount(price, 0.0), 0);
    // Zero is open to filling and -5 differs from it, so this is a change. The next call finds -5
    // still not above zero, and only the comparison with the hub's value makes it 0.
    EXPECT_EQ(fill_amount(price, -5.0), 1);
    EXPECT_EQ(fill_amount(price, -5.0), 0);
    maybe = 0.0;
    EXPECT_EQ(fill_amount(maybe, 0.0), 0);
    // An absent amount is not the same as zero: writing 0.0 into it counts as a change, whereas
    // 0.0 over 0.0 just above does not.
    maybe.reset();
    EXPECT_EQ(fill_amount(maybe, 0.0), 1);
    EXPECT_EQ(maybe, 0.0);
}

TEST(HubFacts, DerivedValues) {
    tb::matter::Matter m;
    // An address of spaces is treated as missing and the case subject is used instead; once that
    // is gone too, the result is absent and not an empty string.
    m.case_profile.property_address = "   ";
    m.case_profile.case_subject = "12 Main St";
    EXPECT_EQ(property_text(m), Opt{"12 Main St"});
    m.case_profile.case_subject = std::nullopt;
    EXPECT_EQ(property_text(m), std::nullopt);

    m.case_profile.folios = {" ", "DN2"};  // a blank first folio is not replaced by the second
    EXPECT_EQ(first_folio(m), std::nullopt);
    m.case_profile.folios = {"DN1", "DN2"};
    EXPECT_EQ(first_folio(m), Opt{"DN1"});

    // With no role and the default matter type the firm is not on the vendor's side. The role is
    // matched without regard to letter case.
    EXPECT_FALSE(acts_for_vendor(m));
    m.case_profile.transaction_role = "VENDOR";
    EXPECT_TRUE(acts_for_vendor(m));
    m.case_profile.transaction_role = " vendor";  // compared untrimmed
    EXPECT_FALSE(acts_for_vendor(m));
    // The matter type is enough by itself: the role still has its leading space and does not
    // match, yet a residential sale puts the firm on the vendor's side.
    m.matter_type = tb::matter::MatterType::residential_sale;
    EXPECT_TRUE(acts_for_vendor(m));
}

}  // namespace
}  // namespace tbtest
