/*
 * Tests that a picture button maps each of its states to a texture, falling back to its loaded
 * picture, and that it holds and releases those textures by reference count. The fixture writes a
 * 4 by 4 hover PNG before starting the UI. It looks loaded textures up by name through the
 * resource manager and makes hover happen by moving the cursor and then running the shared button
 * processing. Each test loads a button from an XML node, walks it through state changes, and
 * checks the state, the shown texture and the reference counts.
 */
#include "engine/Ui/cButton.h"

#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

class PictureButtonTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        // The byte count is 4 * 4 pixels times 4 RGBA bytes. The file is written before
        // start(false), so it is in place when a layout names it as texture_hover.
        writeFile("ui/hover.png", Fixtures::makePng(Fixtures::Bytes(4 * 4 * 4, 0x80), 4, 4, ePngPixels::rgba));
        start(false);
    }

    cTexture* texture(const String& name) const
    {
        // dynamic_cast gives null when the named resource is not a cTexture, so the tests assert
        // non-null before they use the result.
        return dynamic_cast<cTexture*>(cResourceManager::getInstance()->getLoadedResource(name));
    }

    // The texture the button shows now.
    static const cTexture* shown(cButton& button) { return button.getCurrentTexture(); }

    // A cursor move alone does not change button states here. The static Process call reevaluates
    // them against the new position.
    void at(Float x, Float y)
    {
        cursor(x, y);
        cButtonPrototype::Process();
    }
};

} // namespace

TEST_F(PictureButtonTest, EachStateShowsItsTextureOrTheLoadedPicture)
{
    cButton button(nullptr);
    button.loadXML(node(R"(<b Visible="1" Enable="1" Picture="ui/white.png" position="50,50" size="20,20"
                              texture_hover="ui/hover.png"/>)"));
    cTexture* normal = texture("ui/white.png");
    cTexture* hover = texture("ui/hover.png");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(hover, nullptr);
    // Only hover has a texture of its own. Pressed and disabled have no texture_ attribute and
    // fall back to the Picture texture.
    EXPECT_EQ(button.getStateTexture(BS_NORMAL), normal);
    EXPECT_EQ(button.getStateTexture(BS_HOVER), hover);
    EXPECT_EQ(button.getStateTexture(BS_PRESSED), normal);
    EXPECT_EQ(button.getStateTexture(BS_DISABLED), normal);

    // Each step runs an action, then names the state and shown texture it should leave. The what
    // text labels failure messages.
    struct sStep
    {
        const char* what;
        std::function<void()> act;
        eButtonState state;
        const cTexture* texture;
    } steps[] = {
        {"loaded", [] {}, BS_NORMAL, normal},
        {"hovered", [&] { at(50, 50); }, BS_HOVER, hover},
        {"pressed", [&] { cButtonPrototype::click(nullptr); }, BS_PRESSED, normal},
        {"released inside", [&] { cButtonPrototype::unclick(nullptr); }, BS_HOVER, hover},
        {"left", [&] { at(0, 0); }, BS_NORMAL, normal},
        {"disabled", [&] { button.disable(); }, BS_DISABLED, normal},
    };
    // The steps build on one another. Pressing relies on the cursor left over the button by the
    // hovered step, and a release inside goes back to hover, not to normal.
    for (const sStep& step : steps)
    {
        step.act();
        EXPECT_EQ(button.getState(), step.state) << step.what;
        EXPECT_EQ(shown(button), step.texture) << step.what;
        // The picture list keeps one entry through every change, so a state texture replaces the
        // shown picture rather than adding a second one.
        ASSERT_EQ(button.getPictures().size(), 1u) << step.what;
    }
    // Every change of picture rebuilds the sprite.
    button.getSprite();
    // The getSprite call just before clears the dirty flag, so the check that follows sees only
    // the effect of setStatePicture.
    button.setStatePicture(BS_NORMAL);
    EXPECT_TRUE(button.isTransformDirty());
    button.getSprite();
    // The value 7 is not one of the states used above, yet the button still rebuilds and shows the
    // normal texture.
    button.setStatePicture(static_cast<eButtonState>(7));
    EXPECT_TRUE(button.isTransformDirty());
    EXPECT_EQ(shown(button), normal);
}

TEST_F(PictureButtonTest, TexturesAreHeldOncePerStateAndReleasedWithTheButton)
{
    Int before = 0;
    {
        cButton button(nullptr);
        button.loadXML(node(R"(<b Visible="1" Enable="1" Picture="ui/white.png" texture_pressed="ui/hover.png"
                                  texture_disabled="ui/hover.png"/>)"));
        cTexture* hover = texture("ui/hover.png");
        ASSERT_NE(hover, nullptr);
        // hover.png is named by two states, so the button holds two references to it.
        EXPECT_EQ(hover->getRefCount(), 2);
        // Loading again replaces what the button held instead of adding to it.
        button.loadXML(node(R"(<b Visible="1" Enable="1" Picture="ui/white.png" texture_pressed="ui/hover.png"/>)"));
        EXPECT_EQ(hover->getRefCount(), 1);
        // The picture and the three states without their own texture all use white.png, so at
        // least four references are expected.
        before = texture("ui/white.png")->getRefCount();
        EXPECT_GE(before, 4);
    }
    // Leaving the scope destroys the button. Counts of 0 show that it dropped every reference it
    // took.
    EXPECT_EQ(texture("ui/white.png")->getRefCount(), 0);
    EXPECT_EQ(texture("ui/hover.png")->getRefCount(), 0);

    // A state texture that cannot be read shows the loaded picture, with a line in the log.
    cButton missing(nullptr);
    missing.loadXML(node(R"(<b Visible="1" Enable="1" Picture="ui/white.png" texture_hover="ui/gone.png"/>)"));
    EXPECT_EQ(missing.getStateTexture(BS_HOVER), texture("ui/white.png"));
    // The missing file is logged under its own message, and the next check shows it is not
    // reported as an unknown layout key.
    EXPECT_NE(syslog().find("texture \"ui/gone.png\" not found"), String::npos);
    EXPECT_EQ(syslog().find("unknown key"), String::npos);
}
