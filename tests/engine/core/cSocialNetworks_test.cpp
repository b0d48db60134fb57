/*
 * Checks the social-network registry's single instance. While a cEngine built on a test world
 * lives, the instance is reachable, and building a second registry throws a text and leaves the
 * first in place; once the engine is gone, none remains. A SocialNetwork.xml that cannot be parsed
 * makes the constructor throw a cTrace whose last line names the constructor, and no instance is
 * left behind.
 */
#include "engine/core/cSocialNetworks.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

TEST(SocialNetworks, TheEngineBuildsTheRegistryLastAndOnlyOnce)
{
    cTestWorld world;
    sContext context;
    {
        cEngine engine(context);
        EXPECT_NE(cSocialNetworks::getInstance(), nullptr);
        try
        {
            cSocialNetworks second;
            ADD_FAILURE();
        }
        catch (const char* text)
        {
            EXPECT_STREQ(text, "Object already exist.");
        }
        EXPECT_NE(cSocialNetworks::getInstance(), nullptr);
    }
    EXPECT_EQ(cSocialNetworks::getInstance(), nullptr);
}

TEST(SocialNetworks, AnUnreadableDocumentFailsTheConstruction)
{
    cTestWorld world;
    world.writeData("SocialNetwork.xml", "<SocialNetwork");
    world.withFiles().start();
    try
    {
        cSocialNetworks registry;
        ADD_FAILURE();
    }
    catch (const Engine::cTrace& trace)
    {
        String text = trace;
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), "cSocialNetworks::cSocialNetworks()") << text;
    }
    EXPECT_EQ(cSocialNetworks::getInstance(), nullptr);
}
