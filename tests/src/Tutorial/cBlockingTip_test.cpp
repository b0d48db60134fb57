#include "src/Tutorial/cBlockingTip.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "tests/src/Tutorial/tipsFixture.h"

#include <cmath>
#include <memory>

namespace
{

class BlockingTipTest : public cTipsFixture
{
protected:
    void SetUp() override
    {
        cTipsFixture::SetUp();
        cTutorials::screenCenterX = 400;
        cTutorials::screenCenterY = 300;
    }

    void TearDown() override
    {
        delete view;
        view = nullptr;
        cTipsFixture::TearDown();
    }

    // A view of its own over a layout, shown with a text.
    cBlockingTip& make(const String& layout = tipLayoutXml())
    {
        delete view;
        view = new cBlockingTip(nullptr);
        view->loadXML(node(layout));
        view->enable();
        view->show();
        view->setText(u"Some text");
        return *view;
    }

    cBlockingTip* view = nullptr;
};

const Vector2 none(-1, -1);

Bool finite(const Vector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

TEST_F(BlockingTipTest, TheArrowAndTheTextBlockFaceTheCentreInEveryQuarter)
{
    cBlockingTip& tip = make();
    struct sCase
    {
        Vector2 target;
        Float angle;  // after the quadrant rule
        Vector2 side; // signs of the arrow point's offset from the target
    };
    const sCase cases[] = {
        {Vector2(200, 150), 135, Vector2(1, 1)},   // top left
        {Vector2(600, 150), 45, Vector2(-1, 1)},   // top right
        {Vector2(200, 450), -135, Vector2(1, -1)}, // bottom left
        {Vector2(600, 450), -45, Vector2(-1, -1)}, // bottom right
        {Vector2(400, 300), 45, Vector2(-1, 1)},   // the centre itself counts as top right
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
        tip.setShowArrow(true);
        tip.setTargetPosition(c.target, 45);
        tip.setTipRect(Rect());
        tip.update();
        EXPECT_FLOAT_EQ(tip.getTipAngle(), c.angle);
        const Vector2 point = tip.getArrowPoint();
        const Float d = 60 / std::sqrt(2.0f);
        EXPECT_NEAR(point.x, c.target.x + c.side.x * d, 1e-3);
        EXPECT_NEAR(point.y, c.target.y + c.side.y * d, 1e-3);
        EXPECT_TRUE(tip.getSelectArrow()->isVisible());
        EXPECT_EQ(tip.getSelectArrow()->getPosition(), point); // no swing at time 0
        EXPECT_FLOAT_EQ(tip.getSelectArrow()->getAngle(), c.angle);
        // The text block lies beyond the arrow: half the block (200 x 100) plus the arrow's distance.
        const Vector2 block = tip.getTextGround()->getPosition();
        EXPECT_NEAR(block.x, c.target.x + c.side.x * (100 + 60) / std::sqrt(2.0f), 1e-3);
        EXPECT_NEAR(block.y, c.target.y + c.side.y * (50 + 60) / std::sqrt(2.0f), 1e-3);
        // The OK button and the text travel with it.
        EXPECT_NEAR(tip.getOkButton()->getPosition().x, block.x, 1e-3);
        EXPECT_NEAR(tip.getOkButton()->getPosition().y, block.y + 30, 1e-3);
    }
    // Other angles follow the same rule and need not face the centre: 10 degrees at the bottom left is -30.
    tip.setTargetPosition(Vector2(200, 450), 10);
    EXPECT_FLOAT_EQ(tip.getTipAngle(), -30);
}

TEST_F(BlockingTipTest, TheTextBlockIsPlacedByTargetAndRectangle)
{
    cBlockingTip& tip = make();
    struct sCase
    {
        const char* name;
        Vector2 target;
        Rect rect;
        Vector2 block;
    };
    const sCase cases[] = {
        // No target: the centre, whatever the rectangle.
        {"no target", none, Rect{10, 10, 50, 50}, Vector2(400, 300)},
        // The rectangle at least the block's larger side (200) away: half way between.
        {"far rectangle", Vector2(100, 100), Rect{380, 80, 420, 120}, Vector2(250, 100)},
        // Nearer: 0.6 x 200 beyond the rectangle's middle, along target -> middle.
        {"near rectangle", Vector2(300, 300), Rect{380, 280, 420, 320}, Vector2(520, 300)},
        // That place does not fit the screen: towards the centre along the axis the direction leans least on.
        {"near the right edge", Vector2(650, 200), Rect{680, 230, 720, 270}, Vector2(580, 250)},
        // The middle on the centre's row leaves no length on that axis: the other one is taken, never a NaN.
        {"near the edge on the centre's row", Vector2(650, 300), Rect{680, 280, 720, 320}, Vector2(580, 300)},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tip.getTextGround()->setPosition(Vector2(-500, -500));
        tip.setTargetPosition(c.target, 45);
        tip.setTipRect(c.rect);
        tip.updateTextPosition();
        const Vector2 block = tip.getTextGround()->getPosition();
        EXPECT_TRUE(finite(block));
        EXPECT_NEAR(block.x, c.block.x, 1e-3);
        EXPECT_NEAR(block.y, c.block.y, 1e-3);
    }
    // A block within 2 of its place stays where it is.
    tip.getTextGround()->setPosition(Vector2(401, 301));
    tip.setTargetPosition(none, 45);
    EXPECT_EQ(tip.getTextGround()->getPosition(), Vector2(401, 301));
    tip.getTextGround()->setPosition(Vector2(403, 300));
    tip.updateTextPosition();
    EXPECT_EQ(tip.getTextGround()->getPosition(), Vector2(400, 300));
}

TEST_F(BlockingTipTest, ARectangleIsFramedByFourSwingingArrowsAndAHighlight)
{
    cBlockingTip& tip = make(tipLayoutXml(true, R"(RectArrowAnimDistance="4" RectArrowAnimSpeed="2")"
                                                R"( RectArrowOffset="10" ArrowAnimDistance="6" ArrowAnimSpeed="3")"));
    // The target in the middle of its cell: the four arrows point at it, the pointer arrow goes.
    tip.setShowArrow(true);
    tip.setTargetPosition(Vector2(232, 232), 45);
    tip.setTipRect(Rect{200, 200, 264, 264});
    EXPECT_FALSE(tip.getShowArrow());
    EXPECT_FALSE(tip.getSelectArrow()->isVisible());
    ASSERT_NE(tip.getSelectRect(), nullptr);
    EXPECT_EQ(tip.getSelectRect()->getSize(), Vector2(64, 64));
    EXPECT_EQ(tip.getSelectRect()->getPosition(), Vector2(232, 232));
    const Vector2 bases[4] = {Vector2(232, 200), Vector2(200, 232), Vector2(264, 232), Vector2(232, 264)};
    const Vector2 outward[4] = {Vector2(0, -1), Vector2(-1, 0), Vector2(1, 0), Vector2(0, 1)};
    struct sStep
    {
        Float dt;
        Float time;
    };
    for (const sStep& step : {sStep{0, 0}, sStep{0.4f, 0.4f}, sStep{0.7f, 1.1f}})
    {
        SCOPED_TRACE(step.time);
        tip.updateAnimation(step.dt);
        const Float d = 4 * std::sin(2 * step.time) + 10;
        for (UInt i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(tip.getRectArrow(i)->isVisible());
            EXPECT_NEAR(tip.getRectArrow(i)->getPosition().x, bases[i].x + d * outward[i].x, 1e-3);
            EXPECT_NEAR(tip.getRectArrow(i)->getPosition().y, bases[i].y + d * outward[i].y, 1e-3);
        }
    }
    // The text block lies along the angle from the target.
    tip.updateTextPosition();
    EXPECT_NEAR(tip.getTextGround()->getPosition().x, 232 + 160 / std::sqrt(2.0f), 1e-3);
    EXPECT_TRUE(tip.getSelectRect()->isOwnVisible());
    // An empty rectangle hides the frame and the highlight, whose corners would stand at the screen's corner.
    tip.setTipRect(Rect());
    for (UInt i = 0; i < 4; ++i)
        EXPECT_FALSE(tip.getRectArrow(i)->isVisible());
    ASSERT_NE(tip.getSelectRect(), nullptr);
    EXPECT_FALSE(tip.getSelectRect()->isOwnVisible());

    // The pointer arrow swings along its direction.
    cBlockingTip& swinging = make(tipLayoutXml(true, R"(ArrowAnimDistance="6" ArrowAnimSpeed="3")"));
    swinging.setShowArrow(true);
    swinging.setTargetPosition(Vector2(600, 150), 45);
    swinging.updateAnimation(0.5f);
    const Float s = 6 * std::sin(1.5f);
    const Float r = 45 * 3.14159265f / 180;
    EXPECT_NEAR(swinging.getSelectArrow()->getPosition().x, swinging.getArrowPoint().x - s * std::cos(r), 1e-3);
    EXPECT_NEAR(swinging.getSelectArrow()->getPosition().y, swinging.getArrowPoint().y + s * std::sin(r), 1e-3);

    // A layout without rectangle arrows keeps no rectangle: its block goes along the angle.
    cBlockingTip& plain = make(tipLayoutXml(false));
    EXPECT_FALSE(plain.hasRectArrows());
    plain.setTargetPosition(Vector2(600, 150), 45);
    plain.setTipRect(Rect{380, 80, 420, 120});
    EXPECT_EQ(plain.getTipRect(), Rect());
    plain.updateTextPosition();
    EXPECT_NEAR(plain.getTextGround()->getPosition().x, 600 - 160 / std::sqrt(2.0f), 1e-3);
}

TEST_F(BlockingTipTest, ButtonAutocloseAndTextShowTheRightParts)
{
    cBlockingTip& tip = make();
    struct sCase
    {
        Bool autoclose;
        Bool showButton;
        Bool button;        // the OK button shown
        Bool autocloseThen; // the flag afterwards
    };
    const sCase cases[] = {
        {true, true, true, true},
        {true, false, false, true},
        {false, true, true, false},
        {false, false, false, true}, // a tip without a button must close by itself
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.autoclose << c.showButton);
        tip.setAutoclose(c.autoclose);
        EXPECT_EQ(tip.getOkButton()->isVisible(), !c.autoclose);
        tip.setShowButton(c.showButton);
        EXPECT_EQ(tip.getOkButton()->isVisible(), c.button);
        EXPECT_EQ(tip.isAutoclose(), c.autocloseThen);
        // Only the shown button counts as the tip.
        EXPECT_EQ(tip.pointInRect(Vector2(400, 330)), c.button);
        EXPECT_FALSE(tip.pointInRect(Vector2(100, 100)));
    }
    tip.setText(u"A tip");
    EXPECT_EQ(tip.getText(), u"A tip");
    EXPECT_TRUE(tip.getTextGround()->isVisible());
    EXPECT_TRUE(tip.getTextControl()->isVisible());
    tip.setText(u"");
    EXPECT_FALSE(tip.getTextGround()->isVisible());
    EXPECT_FALSE(tip.getTextControl()->isVisible());
    EXPECT_FALSE(tip.getOkButton()->isVisible()); // it sits on the ground
}

TEST_F(BlockingTipTest, EscapeAndClicksElsewhereWaitForTheCountdownButTheButtonWorksAtOnce)
{
    cTutorials& m = tutorials(catalogueXml({{Tip_SHOP_FIRST_ENTER, R"(BlockCloseTimer="2")"}}));
    ASSERT_TRUE(m.tryShowTip(Tip_SHOP_FIRST_ENTER, 1, Vector2(600, 150), Rect(), nullptr, false));
    cBlockingTip* tip = m.getCurrentView();
    EXPECT_TRUE(tip->getOkButton()->isVisible());
    // The frame of the fade-in: a fading view is not processed, so the countdown starts after it.
    tick(0.1f);
    for (Int i = 0; i < 4; ++i)
    {
        tip->closedByEscape();
        tick(0.5f);
        EXPECT_TRUE(tip->isVisible()) << "frame " << i;
    }
    // 2 s have passed: the countdown is at 0, not yet below it.
    tip->closedByEscape();
    tick(0.1f);
    EXPECT_TRUE(tip->isVisible());
    tick(0.1f);
    tip->closedByEscape();
    tick(0.1f); // closes in this frame's processing and starts fading
    EXPECT_EQ(m.getCurrentTip(), Tip_NONE);
    EXPECT_TRUE(m.isCompleted(Tip_SHOP_FIRST_ENTER));

    // The OK button closes at once, countdown or not, also a tip that does not close by itself.
    tick(4);
    cTutorials& again = tutorials(catalogueXml({{Tip_SHOP_AVAILABLE, R"(BlockCloseTimer="5" AutoClose="0")"}}));
    ASSERT_TRUE(again.tryShowTip(Tip_SHOP_AVAILABLE, 1, Vector2(600, 150), Rect(), nullptr, false));
    cBlockingTip* shown = again.getCurrentView();
    shown->closedByEscape();
    tick(0.1f);
    EXPECT_EQ(again.getCurrentTip(), Tip_SHOP_AVAILABLE);
    cBlockingTip::onButtonClick(shown->getOkButton());
    EXPECT_EQ(again.getCurrentTip(), Tip_NONE);
    EXPECT_FALSE(shown->getTextGround()->isVisible()); // the contents go at once
    // A button that is not a tip's OK button closes nothing.
    cBlockingTip::onButtonClick(nullptr);
}

TEST_F(BlockingTipTest, ATipOverAWindowStaysAndAWindowOverATipTakesItAwayNeitherPutAside)
{
    // A dialog registered with the real modal layer, and the manager's real tip view. The tip points at what lies
    // beneath it, so the layer neither gives it the screen nor puts it aside, whichever came first. Shown over the
    // window, it stays with it; a window that begins showing over the tip takes it away (not done: it comes again),
    // as any window the program opens over a tip does.
    auto layer = std::make_unique<cModalLayer>();
    cTutorials& m = tutorials();
    auto window = std::make_unique<cDialog>(nullptr);
    window->loadXML(node(R"(<Window Visible="1" Enable="1" Picture="ui/white.png" position="400,300" size="300,200"
        deep="50"/>)"));
    window->hide();
    ASSERT_TRUE(cModalLayer::isRegistered(window.get()));
    struct sCase
    {
        const char* order;
        Bool tipFirst;
    };
    for (const sCase& c : {sCase{"the tip over the window", false}, sCase{"the window over the tip", true}})
    {
        SCOPED_TRACE(c.order);
        cBlockingTip* tip = nullptr;
        auto showTip = [&] {
            ASSERT_TRUE(m.tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), Rect(), nullptr, true));
            tip = m.getCurrentView();
            tick(0.1f);
        };
        auto showWindow = [&] {
            window->showModal(nullptr, nullptr, nullptr);
            window->enable();
            tick(0.1f);
        };
        if (c.tipFirst)
        {
            showTip();
            showWindow();
        }
        else
        {
            showWindow();
            showTip();
        }
        for (Int i = 0; i < 8; ++i)
            tick(0.1f);
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(cModalLayer::isPutAside(tip));
        EXPECT_TRUE(cModalLayer::isShowing(window.get()));
        EXPECT_FALSE(cModalLayer::isPutAside(window.get()));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(layer->getTop(), window.get());
        if (c.tipFirst)
        {
            EXPECT_EQ(m.getCurrentView(), nullptr) << "the tip stays under the window";
            EXPECT_FALSE(cModalLayer::isShowing(tip));
            EXPECT_FALSE(m.isCompleted(Tip_TIME_BAR)) << "taken away, yet done";
        }
        else
        {
            EXPECT_EQ(m.getCurrentView(), tip);
            EXPECT_TRUE(cModalLayer::isShowing(tip));
            EXPECT_TRUE(tip->isEnabled());
        }
        m.takeAway();
        window->close();
        for (Int i = 0; i < 8; ++i)
            tick(0.1f);
    }
}
