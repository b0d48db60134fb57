#pragma once
// The main menu's achievements screen: a list with one row per achievement of the achievements file, in id order,
// each showing the achievement's title and description, its picture and the taken look (frame 0) or the open look
// (frame 1) of the row, and a back button. The menu module makes it as its child from "MainMenu/Achivements.xml"
// and hides it; the main menu opens it with showScreen; the back button and Escape hide it and show the main menu.
// The rows are built once, when the screen loads; their looks are refreshed at every opening. The view tree owns
// the screen, its controls and its rows.
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/cSingleton.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cListItem.h"

#include <set>

class cMultilineText;
class cScrollableList;
class cTextLine;

class cAchivements : public cBack, public Engine::cSingleton<cAchivements>
{
public:
    // A row: a picture of two frames (0 taken, 1 open) with the achievement's picture, description and title. Every
    // row of the list is a deep copy of the screen's hidden prototype row.
    class cAchivementPanel : public cListItem<cPicture>
    {
    public:
        explicit cAchivementPanel(cView* _parent);
        // The picture's state and the id, and copies of the icon, texts and background pictures moved under the new
        // row; nothing is shared with the source.
        cAchivementPanel(const cAchivementPanel& _panel);
        ~cAchivementPanel() noexcept(false) override;

        // The picture's keys, then "AchivIcon", "InfoText", "CaptionText" and every child of "Background" as one
        // more picture.
        void loadXML(iXML* xml_doc) override;

        virtual const eAchievement& getId() const { return id; }
        virtual void setId(const eAchievement& _id) { id = _id; }
        // The texts arrive translated.
        virtual void setText(WString _text);
        virtual void setCaption(WString _caption);
        // The texture name of the achievement's picture.
        virtual void setIcon(String _icon);
        // Frame 0 and the picture shown when taken; frame 1 and no picture when not.
        virtual void setOpened(bool opened);
        virtual void update() {}

        cPicture* getIcon() const { return AchivIcon; }
        cMultilineText* getInfoText() const { return InfoText; }
        cTextLine* getCaptionText() const { return CaptionText; }
        const std::set<cPicture*, sViewOrder>& getBackgrounds() const { return backgrounds; }

    private:
        eAchievement id = ACHIEVE_MATCH_X_ELEMENTS;
        cPicture* AchivIcon = nullptr;
        cMultilineText* InfoText = nullptr;
        cTextLine* CaptionText = nullptr;
        std::set<cPicture*, sViewOrder> backgrounds;
    };

    // The screen under the menu module, loaded from "MainMenu/Achivements.xml"; a second one throws "Object already
    // exist.". The achievement manager gives the rows; without it the list stays empty.
    explicit cAchivements(cView* _parent);
    ~cAchivements() noexcept(false) override;

    // The screen's keys and background, "BackButton", "List" and "AchivementPanel"; then one row per achievement
    // the file has, in id order.
    void loadXML(iXML* xml_doc) override;
    // Joins the process set, then binds Escape.
    void enabled() override;
    // Unbinds Escape, then leaves the process set.
    void disabled() override;

    // Calls update of every row.
    virtual void update();
    // Opens the screen: shown, a pop-up up is hidden, every row takes the current player's taken look of its own
    // achievement. (The view's notification of showing is a different operation.)
    virtual void showScreen();

    // The back button's click: hides its screen and shows the main menu; any other sender does nothing.
    static void onButtonClick(cButtonPrototype* _self);
    // Escape, and the back button: a shown screen is hidden and the main menu shown. A hidden screen ignores it,
    // so Escape pressed elsewhere in the menus never brings the main menu up.
    static void onEscape(cView* _self);

    cAnimButton* getBackButton() const { return BackButton; }
    cScrollableList* getList() const { return List; }
    cAchivementPanel* getPrototype() const { return AchivementPanel; }
    const std::set<cAchivementPanel*, sViewOrder>& getRows() const { return rows; }

private:
    cAnimButton* BackButton = nullptr;
    cScrollableList* List = nullptr;
    cAchivementPanel* AchivementPanel = nullptr;
    std::set<cAchivementPanel*, sViewOrder> rows;
};
