// Case folding: texts that differ only in case, in any script, fold to the same bytes.
#include "platform/text/case_folding.h"

#include <gtest/gtest.h>

#include <string>

namespace kr {
namespace {

TEST(fold_case, folds_every_script_to_the_same_small_letters) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Dolar AS", "dolar as"},
        {"", ""},
        {"ÀÖØÞ ŁÓDŹ Ÿ", "àöøþ łódź ÿ"},
        {"×÷ € 元 ₠ 123", "×÷ € 元 ₠ 123"},
        {"Рубль", "рубль"},
        {"РУБЛЬ", "рубль"},
        {"ГРИВНЯ", "гривня"},
        {"ΔΡΑΧΜΉ", "δραχμή"},
        {"Δραχμή", "δραχμή"},
        // Final sigma and sigma fold alike.
        {"ΛΕΠΤΟΣ λεπτος", "λεπτοσ λεπτοσ"},
        // Full folding: one letter may become two.
        {"Straße", "strasse"},
        {"ẞ", "ss"},
        {"ﬁ", "fi"},
        {"Ǆ", "ǆ"},
        {"ԱՐԱՄ", "արամ"},
        {"ႠႡ", "ⴀⴁ"},
        // A letter and a combining accent compose to the one letter.
        {"E\xCC\x81"
         "cu",
         "écu"},
        {"ÉCU", "écu"},
        // Turkish dotted capital I: small i with the dot kept as a combining mark.
        {"İ", "i\xCC\x87"},
        // Bytes that are not UTF-8 stay; the letters around them fold.
        {"A\xC3", "a\xC3"},
        {"\xFF"
         "B\xD0",
         "\xFF"
         "b\xD0"},
        {"\xED\xA0\x80Я", "\xED\xA0\x80я"},
        {std::string("A\0Б", 4), std::string("a\0б", 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold_case(c.in), c.out) << c.in;
    }
}

TEST(fold_case, a_folded_text_folds_to_itself) {
    for (const std::string text : {"Рубль Δραχμή Straße İstanbul", "\xFF"
                                                                   "abc\xC3"}) {
        const std::string once = fold_case(text);
        EXPECT_EQ(fold_case(once), once) << text;
    }
}

} // namespace
} // namespace kr
