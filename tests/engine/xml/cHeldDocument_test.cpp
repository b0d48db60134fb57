#include "engine/xml/cHeldDocument.h"

#include "engine/xml/cXML.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// A document that counts its releases.
class cCountingDocument : public cXML
{
public:
    Bool release() override
    {
        ++releases;
        return true;
    }
    Int releases = 0;
};

} // namespace

// The document is released once when the scope ends, whether the load in it returns or throws.
TEST(HeldDocument, ReleasesOnceWhenTheScopeEndsEvenByAThrow)
{
    for (Bool throws : {false, true})
    {
        SCOPED_TRACE(throws ? "throws" : "returns");
        cCountingDocument document;
        try
        {
            cHeldDocument held(&document);
            EXPECT_EQ(held.get(), &document);
            if (throws)
                throw std::runtime_error("broken layout");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(document.releases, 1);
    }
    // No document, nothing to release.
    EXPECT_NO_THROW(cHeldDocument(nullptr));
}
