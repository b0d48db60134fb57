/*
 * Checks that UrlCheck::refusal gives an empty string for an address it accepts and a non-empty
 * reason otherwise: the length bound, the scheme and its slashes, and non-ASCII characters in
 * narrow and wide text.
 */
#include "src/Common/UrlCheck.h"

#include <gtest/gtest.h>

TEST(UrlCheck, TheLengthLimitAndTheNarrowForm)
{
    const String base = "https://example.com/";
    // The padding makes the whole address exactly maxLength characters long; one more character is
    // refused.
    EXPECT_EQ(UrlCheck::refusal(base + String(UrlCheck::maxLength - base.size(), 'a')), "");
    EXPECT_NE(UrlCheck::refusal(base + String(UrlCheck::maxLength - base.size() + 1, 'a')), "");
    EXPECT_EQ(UrlCheck::refusal("http://example.com"), "");
    EXPECT_NE(UrlCheck::refusal("http://"), "");
    EXPECT_NE(UrlCheck::refusal("https://example.com/\xE9"), "");
    EXPECT_NE(UrlCheck::refusal(u"https://example.com/\u00E9"), "");
    EXPECT_NE(UrlCheck::refusal("ftp://example.com/"), "");
    EXPECT_NE(UrlCheck::refusal("https:example.com"), "");
}
