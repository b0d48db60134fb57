/*
 * Tests CSharedString, a reference-counted string whose copies share one text block, together with
 * FormatString and the exception classes that keep their messages in it. Default, null and ""
 * strings all use one empty block with a count of -1, and copying that block leaves the count at
 * -1. Other text gets a block counted by its holders. Assignment, MakeUnique and Reserve decide
 * whether a holder keeps, drops or replaces its block. Concatenation and formatting are checked
 * for the capacities they pick.
 */
#include "engine/particles/CSharedString.h"

#include "engine/particles/CException.h"
#include "engine/particles/CNovaGraphicsException.h"

#include <gtest/gtest.h>

#include <string>

using NovaParticles::CSharedString;

TEST(CSharedString, TheEmptyStringIsOneUncountedBlock)
{
    const CSharedString fromDefault;
    const CSharedString fromNull(nullptr);
    const CSharedString fromEmpty("");
    for (const CSharedString* text : {&fromDefault, &fromNull, &fromEmpty})
    {
        // Null and "" give the same block as the default constructor, with length 0 and a null C
        // string.
        EXPECT_EQ(text->GetText(), fromDefault.GetText());
        EXPECT_EQ(text->GetLength(), 0);
        EXPECT_EQ(text->GetRefCount(), -1);
        EXPECT_EQ(text->GetCString(), nullptr);
    }
    CSharedString copy = fromNull;
    EXPECT_EQ(copy.GetRefCount(), -1);
}

TEST(CSharedString, CopiesShareOneCountedBlock)
{
    CSharedString a("abc");
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(a.GetLength(), 3);
    EXPECT_EQ(a.GetCapacity(), 3);
    {
        CSharedString b = a;
        EXPECT_EQ(b.GetText(), a.GetText());
        EXPECT_EQ(a.GetRefCount(), 2);
        // Assigning to itself or to a string of the same block changes no count.
        b = b;
        b = a;
        EXPECT_EQ(a.GetRefCount(), 2);
    }
    // Leaving the scope releases b, so the count falls back to 1.
    EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(CSharedString, AssigningTheEmptyStringKeepsOnlyAPrivateBlock)
{
    const CSharedString empty;
    CSharedString shared("shared");
    CSharedString other = shared;
    // other gives up its share of "shared" and takes the empty block, so shared's count drops back
    // to 1.
    other = empty;
    EXPECT_EQ(other.GetText(), empty.GetText());
    EXPECT_EQ(shared.GetRefCount(), 1);

    CSharedString own("private");
    const char* block = own.GetText();
    // A sole holder keeps its own block instead: the text is cut to "" in place and the count
    // stays 1, unlike other above, whose block was shared.
    own = empty;
    EXPECT_EQ(own.GetText(), block);
    EXPECT_EQ(own.GetLength(), 0);
    EXPECT_STREQ(own.GetText(), "");
    EXPECT_EQ(own.GetRefCount(), 1);
}

TEST(CSharedString, MakeUniqueAndReserve)
{
    CSharedString a("text");
    CSharedString b = a;
    // MakeUnique copies the shared text into a new block sized to its 4 characters and leaves a as
    // the only holder of the old one.
    b.MakeUnique();
    EXPECT_NE(b.GetText(), a.GetText());
    EXPECT_EQ(b.GetCapacity(), 4);
    EXPECT_STREQ(b.GetText(), "text");
    EXPECT_EQ(a.GetRefCount(), 1);

    // A private block that holds enough stays as it is; a shared one is let go for a fresh block.
    CSharedString c("abcdef");
    const char* block = c.GetText();
    c.Reserve(3);
    EXPECT_EQ(c.GetText(), block);
    EXPECT_EQ(c.GetLength(), 6);
    CSharedString d = c;
    // d shares c's block, so Reserve(2) gives d a new block of capacity 2 and length 2, and c
    // keeps the old one alone.
    d.Reserve(2);
    EXPECT_NE(d.GetText(), c.GetText());
    EXPECT_EQ(d.GetLength(), 2);
    EXPECT_EQ(d.GetCapacity(), 2);
    EXPECT_EQ(c.GetRefCount(), 1);
}

TEST(CSharedString, ConcatenationRoundsTheCapacityUp)
{
    struct SCase
    {
        const char* a;
        const char* b;
        int capacity;
    };
    // The capacity is the smallest 2^k − 1 above the joined length: 4 → 7, 7 → 15, 15 → 31, while
    // 0 stays 0; "ab" plus 'c' has length 3 and gets 7.
    const SCase cases[] = {
        {"ab", "cd", 7}, {"abcd", "efg", 15}, {"abcdefg", "", 15}, {"", "", 0}, {"0123456789abcde", "", 31}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + "+" + c.b);
        const CSharedString joined = CSharedString::Concat(CSharedString(c.a), CSharedString(c.b));
        EXPECT_EQ(joined.GetCapacity(), c.capacity);
        EXPECT_EQ(std::string(joined.GetText()), std::string(c.a) + c.b);
    }
    const CSharedString withChar = CSharedString::Concat(CSharedString("ab"), 'c');
    EXPECT_STREQ(withChar.GetText(), "abc");
    EXPECT_EQ(withChar.GetCapacity(), 7);
}

TEST(CSharedString, FormatDoublesAFreshBlockUntilTheTextFits)
{
    CSharedString text;
    NovaParticles::FormatString(text, "%d", 7);
    EXPECT_STREQ(text.GetText(), "7");
    // "%d" holds 2 characters plus 1: 3, then 6, 12, 24 for twenty digits.
    NovaParticles::FormatString(text, "%s", "01234567890123456789");
    EXPECT_STREQ(text.GetText(), "01234567890123456789");
    EXPECT_EQ(text.GetLength(), 20);
    EXPECT_EQ(text.GetCapacity(), 24);
    // "x%sy" holds 4 characters plus 1, so the first block of 5 already fits the 2-character
    // result.
    NovaParticles::FormatString(text, "x%sy", "");
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_EQ(text.GetCapacity(), 5);
}

TEST(CSharedString, ExceptionsKeepTheirMessages)
{
    Engine::CException* thrown = new Engine::CException("read %d of %d", 3, 4);
    const Engine::CException copy = *thrown;
    // The copy shares the message block, giving a count of 2, so the text outlives the deleted
    // original.
    EXPECT_EQ(thrown->GetMessage().GetRefCount(), 2);
    delete thrown;
    EXPECT_STREQ(copy.GetMessage().GetText(), "read 3 of 4");

    try
    {
        throw NovaParticles::NovaGraphics::CNovaGraphicsException(-7, "Can't %s", "draw");
    }
    catch (const NovaParticles::CNovaException& error)
    {
        EXPECT_STREQ(error.GetMessage(), "Can't draw");
        const auto* graphics = dynamic_cast<const NovaParticles::NovaGraphics::CNovaGraphicsException*>(&error);
        ASSERT_NE(graphics, nullptr);
        // The graphics exception also carries the code it was given.
        EXPECT_EQ(graphics->GetCode(), -7);
        const NovaParticles::CNovaException copied = error;
        EXPECT_STREQ(copied.GetMessage(), "Can't draw");
        // A copy taken as the base class has the same text at a different address, so the C-string
        // message is not shared.
        EXPECT_NE(copied.GetMessage(), error.GetMessage());
    }
    // A message that formats to nothing comes back as a null pointer.
    EXPECT_EQ(NovaParticles::CNovaException("%s", "").GetMessage(), nullptr);
}
