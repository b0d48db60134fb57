#include "src/Game/Board/Items/cHelpCloud.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

Int activations = 0;
void onActivate(void* data)
{
    ++*static_cast<Int*>(data);
}

// A cloud over a 64-pixel item at (100, 100): it opens in a quarter of a second.
class HelpCloudTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
        item = std::make_unique<cPicture>(nullptr);
        item->setPosition(Vector2(100, 100));
        item->setSize(Vector2(64, 64));
        item->show();
        item->enable();
        cloud = new cHelpCloud(item.get());
        cloud->loadXML(node(R"(<HelpCloud size="120,80" position="100,40" anim_length="0.25" anim_loop="0"
                                  Enable="1"/>)"));
        activations = 0;
        cloud->setOnActivate(&onActivate, &activations);
        timer->step = 0.125f;
    }
    void TearDown() override
    {
        item.reset();
        cWorldFixture::TearDown();
    }
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            logic->process();
    }
    std::unique_ptr<cPicture> item;
    cHelpCloud* cloud = nullptr;
};

} // namespace

TEST_F(HelpCloudTest, ItOpensOneDelayAfterTheLastEntryAndAnswersOnlyWhenFullyOpen)
{
    EXPECT_FLOAT_EQ(cloud->getShowDelay(), 1);
    cloud->wait();
    frames(4);
    // Leaving half-way drops the countdown.
    cloud->deactive();
    frames(8);
    EXPECT_FALSE(cloud->isOwnVisible());

    // Entering again restarts the whole delay.
    cloud->wait();
    frames(4);
    cloud->wait();
    frames(7);
    EXPECT_FALSE(cloud->isOwnVisible());
    frames(1);
    EXPECT_TRUE(cloud->isOwnVisible());
    EXPECT_FALSE(cloud->isActive());
    // A click while it is still opening does nothing.
    cloud->clicked();
    EXPECT_EQ(activations, 0);
    frames(3);
    EXPECT_TRUE(cloud->isActive());
    cloud->clicked();
    EXPECT_EQ(activations, 1);

    // Leaving plays it closed, and it hides at the start of its animation.
    cloud->deactive();
    frames(3);
    EXPECT_FALSE(cloud->isOwnVisible());
    EXPECT_FALSE(cloud->isActive());
}

TEST_F(HelpCloudTest, AHoveredCloudStaysOpenUntilThePointerLeavesItForAPointOffTheItem)
{
    cloud->active();
    frames(3);
    ASSERT_TRUE(cloud->isActive());
    // The pointer on the cloud: leaving the item does not close it.
    cursor(100, 40);
    frames(1);
    EXPECT_EQ(cloud->getState(), BS_HOVER);
    cloud->deactive();
    frames(3);
    EXPECT_TRUE(cloud->isActive());
    // Off the cloud but still over the item: it stays.
    cursor(100, 110);
    frames(3);
    EXPECT_TRUE(cloud->isActive());
    // Back on the cloud, then off both: it closes.
    cursor(100, 40);
    frames(1);
    cursor(300, 300);
    frames(4);
    EXPECT_FALSE(cloud->isOwnVisible());
}
