// The one spelling of numbers written into our PDFs: plain decimals that
// read back as the value, never an exponent (which a PDF reader cannot take).
#include <gtest/gtest.h>

#include <string>

#include "pdf_module/pdf_number.hpp"

namespace tbtest {
namespace {

TEST(PdfNumber, EveryValueIsAPlainDecimalThatReadsBackAsItself) {
    struct Case {
        float value;
        const char* written;
    };
    const Case cases[] = {
        {0.0f, "0"}, {-0.0f, "0"}, {1e-05f, "0.00001"}, {1e+05f, "100000"}, {8.5f, "8.5"}, {1.0f / 3, "0.33333334"},
        {-7.25f, "-7.25"},
    };
    for (const auto& c : cases) {
        const std::string out = tb::pdf_module::pdf_number(c.value);
        EXPECT_EQ(out, c.written) << c.value;
        EXPECT_EQ(std::stof(out), c.value) << out;
    }
}

}  // namespace
}  // namespace tbtest
