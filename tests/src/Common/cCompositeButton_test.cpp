/*
 * Checks how cCompositeButton builds itself from XML. Each back piece becomes a child of the
 * button and loads as a plain picture or a framed cBorder, depending on its attributes. Texts are
 * moved onto the button unless it keeps their own positions, and tags are ordered by element name,
 * then document order. The hover frame is set on the button's own picture only. Every test builds
 * its buttons through make, which wraps the given child markup in a visible, enabled 120 by 40
 * button at 400,300.
 */
#include "src/Common/cCompositeButton.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cBorder.h"
#include "tests/src/Common/widgetFixture.h"

#include <gtest/gtest.h>

namespace
{

class CompositeButtonTest : public cWidgetFixture
{
protected:
    void SetUp() override
    {
        cWidgetFixture::SetUp();
        startWidgets();
    }

    // The caller's attributes go after the fixed ones, inner becomes the button's child markup,
    // and the button is created under the fixture's root.
    cCompositeButton* make(const String& inner, const String& attributes = "")
    {
        auto* button = new cCompositeButton(root.get());
        button->loadXML(node("<Button Visible=\"1\" Enable=\"1\" Picture=\"ui/white.png\" position=\"400,300\" "
                             "size=\"120,40\" " +
                             attributes + ">" + inner + "</Button>"));
        return button;
    }

    // Builds a self-closing text element that carries the test font and texture plus the given
    // attributes.
    static String textLine(const String& name, const String& attributes)
    {
        return "<" + name + " Visible=\"1\" Font=\"fonts/test.fnt\" Texture=\"fonts/test.png\" " + attributes + "/>";
    }
};

} // namespace

TEST_F(CompositeButtonTest, BackPiecesFollowTheFramedPicturesRule)
{
    struct sCase
    {
        const char* attributes;
        Bool framed;
    };
    // Each row pairs a piece's attributes with whether it must load as a cBorder. For example,
    // anim_columns 2 with sliceTopLeft 4,4 is expected framed, while a 2 by 2 grid with both
    // slices at 4,4 is expected plain.
    const sCase cases[] = {
        {"", false},
        {R"(anim_columns="2" anim_rows="2" sliceTopLeft="4,4" sliceBottomRight="4,4")", false},
        {R"(anim_columns="2" sliceTopLeft="4,4")", true},
        {R"(sliceTopLeft="0.9,0.9" sliceBottomRight="0.9,0.9")", false},
        {R"(sliceTopLeft="0,0" sliceBottomRight="0,1")", true},
        {R"(sliceTopLeft="1,0")", true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        auto* button = make(String("<Background><Piece Visible=\"1\" Picture=\"ui/white.png\" ") + c.attributes +
                            "/></Background>");
        ASSERT_EQ(button->getBackParts().size(), 1u);
        cView* piece = button->getBackParts()[0];
        EXPECT_EQ(piece->getParent(), button);
        // Framed or not, the piece must be a cPicture; only the cBorder check follows the row.
        EXPECT_NE(dynamic_cast<cPicture*>(piece), nullptr);
        EXPECT_EQ(dynamic_cast<cBorder*>(piece) != nullptr, c.framed);
        // Each case deletes its button, so the next case starts with a fresh one.
        delete button;
    }

    // Every kind of piece, each a child of the button.
    auto* button = make("<Background><A/><B/></Background><BackText>" + textLine("T", "String=\"HELLO\"") +
                        "</BackText><BackMultitext>" + textLine("M", "String=\"TWO_LINES\"") +
                        "</BackMultitext><BackNova><N/></BackNova>");
    // Two Background pieces come first, then one each from BackText, BackMultitext and BackNova in
    // that order, so index 2 is the text line and index 3 the multiline text.
    ASSERT_EQ(button->getBackParts().size(), 5u);
    EXPECT_NE(dynamic_cast<cTextLine*>(button->getBackParts()[2]), nullptr);
    EXPECT_NE(dynamic_cast<cMultilineText*>(button->getBackParts()[3]), nullptr);
    for (cView* piece : button->getBackParts())
        EXPECT_EQ(piece->getParent(), button);
}

TEST_F(CompositeButtonTest, TextsStandOnTheButtonUnlessTheyKeepTheirOwnPlace)
{
    const String texts = "<Texts>" + textLine("A", "position=\"10,20\" String=\"HELLO\"") +
                         textLine("B", "position=\"30,40\" String=\"LONG\"") + "</Texts>";
    auto* placed = make(texts);
    ASSERT_EQ(placed->getTexts().size(), 2u);
    // UseTextPosition is not set, so both lines stand at the button's 400,300 instead of their own
    // 10,20 and 30,40.
    EXPECT_EQ(placed->getTexts()[0]->getPosition(), Vector2(400, 300));
    EXPECT_EQ(placed->getTexts()[1]->getPosition(), Vector2(400, 300));
    // The line's stored text: translated already.
    EXPECT_EQ(placed->getText(0), u"Hello");
    // LONG is stored as its string-table entry, not as the key.
    EXPECT_EQ(placed->getText(1), u"AAA BBB CCC");

    auto* own = make(texts, "UseTextPosition=\"1\"");
    EXPECT_TRUE(own->UseTextPosition);
    EXPECT_EQ(own->getTexts()[0]->getPosition(), Vector2(10, 20));
    EXPECT_EQ(own->getTexts()[1]->getPosition(), Vector2(30, 40));

    // setText goes through the string table the same way loading does.
    own->setText(1, u"HELLO");
    EXPECT_EQ(own->getText(1), u"Hello");
    // Past the end: nothing, and an empty text.
    own->setText(2, u"HELLO");
    EXPECT_EQ(own->getText(2), u"");
    EXPECT_EQ(own->getText(1), u"Hello");
    // The substring matches both Unknown and unknown, so no attribute or element used here may be
    // reported either way.
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
}

TEST_F(CompositeButtonTest, TagsAreIndexedInTheNodesChildOrder)
{
    // Different element names go by name; one name keeps the document order.
    auto* button = make(R"(<Tags>
            <Sale Visible="1" position="1,0"><Text Font="fonts/test.fnt" Texture="fonts/test.png" String="HELLO"/></Sale>
            <Best Visible="1" position="2,0"/>
            <Sale Visible="0" position="3,0"/>
        </Tags>)");
    ASSERT_EQ(button->getTags().size(), 3u);
    // Best sorts before Sale, and the two Sale elements keep their document order: index 0 is at
    // 2,0, index 1 at 1,0 and index 2 at 3,0.
    EXPECT_EQ(button->getTags()[0]->getPosition(), Vector2(2, 0));
    EXPECT_EQ(button->getTags()[1]->getPosition(), Vector2(1, 0));
    EXPECT_EQ(button->getTags()[2]->getPosition(), Vector2(3, 0));
    // Index 1 is the first Sale, whose Text child became its caption, translated and parented to
    // that tag.
    EXPECT_EQ(button->getTags()[1]->getCaption()->getText(), u"Hello");
    EXPECT_EQ(button->getTags()[1]->getCaption()->getParent(), button->getTags()[1]);

    EXPECT_TRUE(button->isTagVisible(0));
    EXPECT_FALSE(button->isTagVisible(2));
    // Index 3 is past the three tags and reads as hidden.
    EXPECT_FALSE(button->isTagVisible(3));
    button->visibleTag(2, true);
    button->visibleTag(0, false);
    EXPECT_TRUE(button->isTagVisible(2));
    EXPECT_FALSE(button->isTagVisible(0));
    // Setting an index past the end is expected to do nothing and not fail.
    button->visibleTag(3, true);

    // A tag's own flag, even while the whole button is hidden.
    button->hide();
    EXPECT_TRUE(button->isTagVisible(2));
    // isTagVisible reports the tag's own flag, while isVisible is false because the button is
    // hidden.
    EXPECT_FALSE(button->getTags()[2]->isVisible());
    button->visibleAllTags(true);
    for (UInt i = 0; i < 3; ++i)
        EXPECT_TRUE(button->isTagVisible(i));
    button->visibleAllTags(false);
    for (UInt i = 0; i < 3; ++i)
        EXPECT_FALSE(button->isTagVisible(i));
}

TEST_F(CompositeButtonTest, TheStateFramesStayOnTheButtonsOwnPicture)
{
    // Four frames in four columns, with normal 0, hover 1 and pressed 2, are given to the button
    // itself, not to its Back piece.
    auto* button = make("<Background><Back Visible=\"1\" Picture=\"ui/white.png\"/></Background>",
                        R"(anim_columns="4" frames_count="4" frame_normal="0" frame_hover="1" frame_pressed="2")");
    auto* back = static_cast<cControl*>(button->getBackParts()[0]);
    // A frame with the mouse on the button's position puts it in the hover state.
    frame(400, 300);
    EXPECT_EQ(button->getState(), BS_HOVER);
    EXPECT_EQ(button->getAnimFrame(), 1u);
    // The back piece keeps frame 0, because the state frame is not passed on to it.
    EXPECT_EQ(back->getAnimFrame(), 0u);
}
