#include "engine/Ui/cSlideGroup.h"

#include "engine/Ui/cPicture.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

Int groupsDeleted = 0;

struct cCountedGroup : cSlideGroup
{
    ~cCountedGroup() override { ++groupsDeleted; }
};

class SlideGroupTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start(false);
        clock = timer;
        clock->total = 1;
        groupsDeleted = 0;
    }

    // Runs the group once per frame of the given length, returning the offset after each frame.
    std::vector<Float> run(cSlideGroup& group, Int frames, Float frameTime)
    {
        std::vector<Float> offsets;
        for (Int i = 0; i < frames; ++i)
        {
            clock->total += frameTime;
            group.process();
            offsets.push_back(group.getOffset());
        }
        return offsets;
    }

    cFixedTimer* clock = nullptr;
};

} // namespace

TEST_F(SlideGroupTest, TheOffsetStepsInWholeUnitsAt700PerSecond)
{
    cPicture view(nullptr);
    view.setPosition(Vector2(50, 200));
    cSlideGroup group;
    group.addView(&view);
    group.grow(100);
    // The first frame only reads the time; then 11 units a frame (700 / 60 = 11.67), cut to the limit at the
    // tenth step.
    EXPECT_EQ(run(group, 12, 1.0f / 60), (std::vector<Float>{0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 100, 100}));
    EXPECT_EQ(view.getPosition(), Vector2(50, 100));
    EXPECT_FALSE(group.isDone());

    // Frames shorter than a unit carry their time over: 0.7 units, then 1.4 of which 1 is taken and the rest
    // dropped.
    group.shrink();
    EXPECT_EQ(run(group, 4, 0.001f), (std::vector<Float>{100, 99, 99, 98}));
    EXPECT_EQ(view.getPosition(), Vector2(50, 102));
}

TEST_F(SlideGroupTest, ShrinkingEndsAtZeroAndOnlyAnOvershootIsDone)
{
    struct sCase
    {
        Float limit;
        std::vector<Float> back;
        Bool done;
    } cases[] = {{22, {11, 0, 0}, false}, {20, {9, 0, 0}, true}};
    for (const sCase& c : cases)
    {
        cSlideGroup group;
        group.grow(c.limit);
        run(group, 4, 1.0f / 60);
        ASSERT_EQ(group.getOffset(), c.limit);
        group.shrink();
        EXPECT_EQ(run(group, 3, 1.0f / 60), c.back) << c.limit;
        EXPECT_EQ(group.isDone(), c.done) << c.limit;
    }
}

TEST_F(SlideGroupTest, ScreensViewsAndViewsThatAreGone)
{
    // A screen with two background pictures in its set; a third child is not part of the background.
    cView screen(nullptr);
    auto* first = new cPicture(&screen);
    auto* second = new cPicture(&screen);
    auto* other = new cPicture(&screen);
    first->setPosition(Vector2(10, 10));
    second->setPosition(Vector2(20, 20));
    other->setPosition(Vector2(30, 30));
    UI::VIEW_SET background{first, second};

    auto* single = new cPicture(nullptr);
    single->setPosition(Vector2(5, 300));
    cSlideGroup group;
    group.addScreen(&screen, background);
    group.addView(single);
    group.addView(nullptr);
    // A view added to the screen's set later moves from a base of (0, 0).
    auto* late = new cPicture(&screen);
    late->setPosition(Vector2(40, 40));
    background.insert(late);

    group.grow(11);
    run(group, 2, 1.0f / 60);
    EXPECT_EQ(first->getPosition(), Vector2(10, -1));
    EXPECT_EQ(second->getPosition(), Vector2(20, 9));
    EXPECT_EQ(late->getPosition(), Vector2(0, -11));
    EXPECT_EQ(other->getPosition(), Vector2(30, 30));
    EXPECT_EQ(single->getPosition(), Vector2(5, 289));

    // Views and screens that are gone are passed over.
    delete single;
    background.erase(late);
    delete late;
    group.shrink();
    run(group, 2, 1.0f / 60);
    EXPECT_EQ(first->getPosition(), Vector2(10, 10));

    auto* gone = new cView(nullptr);
    UI::VIEW_SET goneViews;
    group.addScreen(gone, goneViews);
    delete gone;
    group.grow(22);
    run(group, 2, 1.0f / 60);
    EXPECT_EQ(first->getPosition(), Vector2(10, -12));
}

TEST_F(SlideGroupTest, AViewOwnsItsGroupAndRunsItFromItsProcess)
{
    auto* owner = new cView(nullptr);
    cPicture moved(nullptr);
    moved.setPosition(Vector2(0, 50));
    auto* group = new cCountedGroup;
    group->addView(&moved);
    group->grow(50);
    owner->setSlideGroup(group);
    EXPECT_EQ(owner->getSlideGroup(), group);
    for (Int i = 0; i < 3; ++i)
    {
        owner->process();
        clock->total += 1.0f / 60;
    }
    EXPECT_EQ(moved.getPosition(), Vector2(0, 28));

    // Controls and pictures run their own group from their process too.
    cPicture picture(nullptr);
    auto* own = new cSlideGroup;
    own->addView(&moved);
    own->setBasePosition(&moved, Vector2(0, 50));
    own->grow(100);
    picture.setSlideGroup(own);
    picture.process();
    clock->total += 1.0f / 60;
    picture.process();
    EXPECT_EQ(moved.getPosition(), Vector2(0, 39));

    // Replacing the group deletes the old one, and so does deleting the owner.
    owner->setSlideGroup(new cCountedGroup);
    EXPECT_EQ(groupsDeleted, 1);
    delete owner;
    EXPECT_EQ(groupsDeleted, 2);
}
