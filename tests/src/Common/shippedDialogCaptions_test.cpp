// Every shipped dialog with a captioned button, built by its own class over its shipped layout and drawn on the
// recording device. In each of the four states of every captioned button (hover and press reached by the pointer,
// the glyph animation run to its end) the caption's glyphs lie inside the button, and the font quads the device
// draws inside the button are exactly the caption's: none has wandered over the question or below the panel.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cTexture.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cGameMenu.h"
#include "src/MainMenu/cOptions.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Tutorial/cBlockingTip.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

// A vertex as the renderer writes it into the device's stream.
struct sVertexOut
{
    Float x, y, z;
    UInt color;
    Float u, v;
};

struct sBox
{
    Float left, top, right, bottom;
};

class DialogCaptionsTest : public cShellFixture
{
protected:
    void SetUp() override
    {
        // The captions in their shipped words: a key would be wider than its text.
        world.withText();
        begin();
        root = new cView(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override
    {
        delete root;
        cShellFixture::TearDown();
    }

    // The pointer at a logical point.
    void pointAt(const Vector2& at)
    {
        Vector2 screen;
        world.graphics().logicalToScreen(at, screen);
        world.moveCursor(static_cast<Int>(screen.x), static_cast<Int>(screen.y));
    }

    // Every captioned button shown in the view's tree.
    static void captionedButtons(cView* view, std::vector<cTextAnimButton*>& found)
    {
        if (auto* button = dynamic_cast<cTextAnimButton*>(view); button != nullptr && button->isVisible())
            found.push_back(button);
        for (cView* child : view->getChildren())
            captionedButtons(child, found);
    }

    static sBox rectOf(const cControl* control)
    {
        const Vector2& p = control->getPosition();
        const Vector2& s = control->getSize();
        return {p.x - s.x / 2, p.y - s.y / 2, p.x + s.x / 2, p.y + s.y / 2};
    }

    // The quad lies inside the box; a pixel of slack for the half-pixel shift of a windowed frame.
    static Bool inside(const sBox& quad, const sBox& box)
    {
        constexpr Float slack = 1.0f;
        return quad.left >= box.left - slack && quad.right <= box.right + slack && quad.top >= box.top - slack &&
               quad.bottom <= box.bottom + slack;
    }

    static sBox boundsOf(const iGraphics::sSprite& sprite)
    {
        sBox b{sprite.corner[0].x, sprite.corner[0].y, sprite.corner[0].x, sprite.corner[0].y};
        for (const auto& corner : sprite.corner)
        {
            b.left = std::min(b.left, corner.x);
            b.right = std::max(b.right, corner.x);
            b.top = std::min(b.top, corner.y);
            b.bottom = std::max(b.bottom, corner.y);
        }
        return b;
    }

    // The quads of the last drawn frame that carry the texture, as the device received them.
    std::vector<sBox> drawnQuads(Platform::iDeviceTexture* texture)
    {
        std::vector<sBox> quads;
        auto* stream = static_cast<const Platform::cRecordingVertexBuffer*>(world.device().state.stream);
        if (stream == nullptr || texture == nullptr)
            return quads;
        for (const Platform::sRecordedDraw& draw : world.device().draws)
        {
            if (draw.texture != texture)
                continue;
            for (UInt first = draw.minIndex; first + 4 <= draw.minIndex + draw.vertexCount; first += 4)
            {
                if ((first + 4) * sizeof(sVertexOut) > stream->bytes.size())
                    break;
                sBox b{1e9f, 1e9f, -1e9f, -1e9f};
                for (UInt i = first; i < first + 4; ++i)
                {
                    sVertexOut v;
                    std::memcpy(&v, stream->bytes.data() + i * sizeof(sVertexOut), sizeof(v));
                    b = {std::min(b.left, v.x), std::min(b.top, v.y), std::max(b.right, v.x), std::max(b.bottom, v.y)};
                }
                quads.push_back(b);
            }
        }
        return quads;
    }

    // The button put in the state (the pointer hovers and presses it), the glyph animation run out, one frame
    // drawn; then its caption is checked against its rectangle on the caption's records and on the device.
    void checkState(cTextAnimButton* button, eButtonState state)
    {
        const Vector2 away(-100, -100);
        switch (state)
        {
        case BS_HOVER:
            pointAt(button->getPosition());
            break;
        case BS_PRESSED:
            pointAt(button->getPosition());
            world.inputDevices().mouseButton(0, true);
            break;
        case BS_DISABLED:
            // The look of the state, set directly: the player dialog enables its OK again every frame while the
            // name field holds a name.
            pointAt(away);
            button->setState(BS_DISABLED);
            break;
        default:
            pointAt(away);
            break;
        }
        // Long enough for a glyph at the default speed to reach the default spread.
        frames(10);
        ASSERT_EQ(button->getState(), state);
        world.device().draws.clear();
        // A frame that shows what the last one showed rests: this one is drawn whatever it holds.
        world.graphics().requestRedraw();
        frames(1);

        const sBox box = rectOf(button);
        const auto& glyphs = button->caption->getSprites();
        Int glyphsInside = 0;
        for (const auto& glyph : glyphs)
            glyphsInside += inside(boundsOf(glyph), box) ? 1 : 0;
        EXPECT_EQ(glyphsInside, static_cast<Int>(glyphs.size())) << "the caption's own records";

        cTexture* texture = button->caption->getCurrentTexture();
        ASSERT_NE(texture, nullptr);
        Int drawnInside = 0;
        for (const sBox& quad : drawnQuads(texture->getDeviceTexture()))
            drawnInside += inside(quad, box) ? 1 : 0;
        EXPECT_EQ(drawnInside, static_cast<Int>(glyphs.size())) << "the font quads drawn inside the button";

        if (state == BS_PRESSED)
        {
            cButtonPrototype::ClearStateAll();
            world.inputDevices().mouseButton(0, false);
        }
        if (state == BS_DISABLED)
            button->setState(BS_NORMAL);
        pointAt(away);
        frames(10);
    }

    // Shows the dialog over the screen, checks every captioned button of it in every state, and deletes it.
    void checkDialog(cView* dialog)
    {
        frames(4);
        std::vector<cTextAnimButton*> buttons;
        captionedButtons(dialog, buttons);
        ASSERT_FALSE(buttons.empty());
        for (cTextAnimButton* button : buttons)
        {
            SCOPED_TRACE(toString(button->caption->getText()));
            // A button the dialog holds off (until something is typed, or a tip asks for it) is switched on for
            // the look, with the panel it sits on.
            for (cView* view = button; view != nullptr && view != dialog; view = view->getParent())
                view->enable();
            ASSERT_TRUE(button->isEnabled());
            for (eButtonState state : {BS_NORMAL, BS_HOVER, BS_PRESSED, BS_DISABLED})
            {
                SCOPED_TRACE(static_cast<int>(state));
                checkState(button, state);
            }
        }
        delete dialog;
        cScavenger::freeAll();
    }

    static void open(cView* dialog)
    {
        dialog->hide();
        dialog->enable();
        dialog->showTransparently();
    }

    cView* root = nullptr;
};

} // namespace

TEST_F(DialogCaptionsTest, EveryStateOfEveryCaptionDrawsInsideItsButton)
{
    // A player, so that the player dialog lists a name button too.
    new cPlayer(u"Ann");
    const struct
    {
        const char* layout;
        std::function<cView*()> make;
    } dialogs[] = {
        {"UI/YesNo.xml", [] { return new cYesNo(nullptr); }},
        {"UI/YesNoExit.xml", [] { return new cYesNo(nullptr, "UI/YesNoExit.xml"); }},
        {"UI/YesNoContinue.xml", [] { return new cYesNo(nullptr, "UI/YesNoContinue.xml"); }},
        {"UI/YesNoDelete.xml", [] { return new cYesNo(nullptr, "UI/YesNoDelete.xml"); }},
        {"UI/YesNoReturn.xml", [] { return new cYesNo(nullptr, "UI/YesNoReturn.xml"); }},
        {"UI/ProfileCorrupted.xml", [] { return new cYesNo(nullptr, "UI/ProfileCorrupted.xml"); }},
        {"UI/LevelSaveCorrupted.xml", [] { return new cYesNo(nullptr, "UI/LevelSaveCorrupted.xml"); }},
        {"UI/WindowCorrupted.xml", [] { return new cYesNo(nullptr, "UI/WindowCorrupted.xml"); }},
        {"UI/SaveFailed.xml", [] { return new cYesNo(nullptr, "UI/SaveFailed.xml"); }},
        {"Shop/UnlockUpgradePanel.xml", [] { return new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", 0, -1); }},
        {"Shop/UnlockElementPanel.xml", [] { return new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", 0, 0); }},
        {"UI/NewUser.xml", [] { return new cNewProfile(); }},
        {"UI/SelectUser.xml", [] { return new cScrollableSelectProfile(); }},
        {"Game/GameMenu.xml", [this] { return new cGameMenu(root); }},
        {"MainMenu/Options.xml", [this] { return new cOptions(root, "MainMenu/Options.xml"); }},
        {"Game/Options.xml", [this] { return new cOptions(root, "Game/Options.xml"); }},
        {"Game/BuyTimeDialog.xml", [this] { return new cBuyTimeDialog(root); }},
        {"Tutorial/SelectArrowTip.xml", [] { return new cBlockingTip(nullptr); }},
        {"Tutorial/SelectTipShop.xml", [] { return new cBlockingTip(nullptr); }},
    };
    for (const auto& row : dialogs)
    {
        SCOPED_TRACE(row.layout);
        cView* dialog = row.make();
        if (auto* tip = dynamic_cast<cBlockingTip*>(dialog))
        {
            iXML* layout = world.cache().getXML(row.layout);
            tip->loadXML(layout);
            layout->release();
            tip->setText(u"TIP");
            tip->setShowButton(true);
            tip->update();
        }
        dialog->enable();
        if (auto* modal = dynamic_cast<cDialog*>(dialog))
            modal->showModal(nullptr, nullptr, nullptr);
        else
            open(dialog);
        checkDialog(dialog);
    }
}
