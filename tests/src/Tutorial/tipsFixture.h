#pragma once
// Fixtures for the tips: the achievements' world (UI over the recording renderer, the string table, players in a
// profile folder, the achievement manager with its pop-up) with a tips manager over small test documents, and a
// board item and cell of the test's own that stand where the board's own will: a picture with the item's logic
// half, and a picture with the cell's. The tips reach the test item through the manager's item hook.
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cBasicCell.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Common/AchievementWorld.h"

#include <map>
#include <sstream>

class cTestTipCell : public cPicture, public cBasicCell
{
public:
    cTestTipCell(const Vector2& at, const Vector2& size) : cPicture(nullptr), cBasicCell(nullptr)
    {
        setPosition(at);
        setSize(size);
    }
};

class cTestTipItem : public cPicture, public cBasicItem
{
public:
    explicit cTestTipItem(const Vector2& at) : cPicture(nullptr) { setPosition(at); }
    Bool isIdle() const override { return idle; }
    // Lays the item into the cell (both sides of the link).
    void putInto(cTestTipCell& cell)
    {
        setCell(&cell);
        cell.setItem(this);
    }
    // The pointer the tips are handed: the manager's hook turns it back into this item.
    cItem* handle() { return reinterpret_cast<cItem*>(this); }
    Bool idle = true;
};

inline cBasicItem* testItemLogic(cItem* item)
{
    return reinterpret_cast<cTestTipItem*>(item);
}

// The catalogue with every tip; the map gives a tip's node extra attributes, `missing` leaves one tip out and
// `withTips` false leaves "Tips" out.
inline String catalogueXml(const std::map<Int, String>& extra = {}, Int missing = -1, Bool withTips = true,
                           const String& rootAttributes = R"(ShowDelay="3")")
{
    std::ostringstream text;
    text << "<Tutorial " << rootAttributes << ">";
    if (withTips)
    {
        text << "<Tips>";
        for (Int i = 0; i < static_cast<Int>(tipCount); ++i)
        {
            if (i == missing)
                continue;
            auto found = extra.find(i);
            const String attributes = found != extra.end() ? found->second : String();
            // A node given its own text has no other.
            const String own = attributes.find("Text=") == String::npos ? R"(Text="YESNO_YES" )" : "";
            text << "<" << TIP_NAMES[i] << " " << own << attributes << "/>";
        }
        text << "</Tips>";
    }
    text << "</Tutorial>";
    return text.str();
}

// A tip view layout over the test pictures: a 200 x 100 text ground, its OK button below its middle, the arrow
// 60 from the target; with rectangle arrows unless told otherwise.
inline String tipLayoutXml(Bool rectArrows = true, const String& attributes = "")
{
    String text = R"(<Tip CloseByMouse="1" CloseByEscape="1" ArrowTargetDistance="60" )" + attributes + ">" +
                  R"(<TipTextGround Visible="1" Enable="1" Picture="ui/white.png" position="400,300" size="200,100"/>)"
                  R"(<TipText Visible="1" Enable="1" Localized="0" position="400,290" size="180,60"/>)"
                  R"(<OkButton Visible="1" Enable="1" Picture="ui/white.png" position="400,330" size="80,30"/>)"
                  R"(<SelectArrow Visible="1" Enable="1" Picture="ui/white.png" size="40,20"/>)";
    if (rectArrows)
        text += R"(<SelectRectArrows><T Visible="1" Enable="1" Picture="ui/white.png" size="10,10"/>)"
                R"(<R Visible="1" Enable="1" Picture="ui/white.png" size="10,10"/>)"
                R"(<D Visible="1" Enable="1" Picture="ui/white.png" size="10,10"/>)"
                R"(<L Visible="1" Enable="1" Picture="ui/white.png" size="10,10"/></SelectRectArrows>)";
    text += R"(<SelectRect Visible="1" Enable="1" Picture="ui/white.png"/></Tip>)";
    return text;
}

class cTipsFixture : public cAchievementFixture
{
protected:
    void SetUp() override
    {
        cAchievementFixture::SetUp();
        cTutorials::hooks = sTipHooks();
    }

    void TearDown() override
    {
        delete cTutorials::getInstance();
        cTutorials::hooks = sTipHooks();
        cScavenger::freeAll();
        cAchievementFixture::TearDown();
    }

    // A new manager over the documents (the previous one deleted).
    cTutorials& tutorials(const String& catalogue = catalogueXml(), const String& board = tipLayoutXml(),
                          const String& shop = tipLayoutXml(false))
    {
        delete cTutorials::getInstance();
        cScavenger::freeAll();
        return *new cTutorials(node(catalogue), node(board), node(shop));
    }

    // One frame of the given length: the views' processing, then the manager's post-process step.
    void tick(Float seconds)
    {
        step(seconds);
        if (auto* manager = cTutorials::getInstance())
            manager->process();
    }
};
