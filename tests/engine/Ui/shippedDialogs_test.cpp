// The dialogs' own layouts in data/ load with the fonts and textures the build bakes.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/text/conversions.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

TEST(ShippedDialogs, LoadWithTheBakedFontsAndTextures)
{
    cTestWorld world;
    world.writeGeneratedData();
    sContext context;
    context.noSound = true;
    {
        cEngine engine(context);
        cView owner(nullptr);
        auto* question = new cYesNo(&owner);
        delete question;
        auto* dialog = new cNewProfile();
        delete dialog;
    }
    EXPECT_TRUE(world.windows().messageBoxes.empty());
    // Every picture, font and key the layouts name was found.
    String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    EXPECT_EQ(log.find("not found"), String::npos) << log;
    EXPECT_EQ(log.find("nknown"), String::npos) << log;
}
