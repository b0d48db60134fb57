#pragma once
// The more-games screen of the menu: pages of other games side by side on a roll, each a picture with an optional
// link button, an info text and a caption. The player drags the roll or uses Previous/Next and the page dots; the
// roll then slides to the chosen page over 0.3 s, fast at first (its x follows the square root of the time). While
// a drag runs the pages ignore clicks, so a drag never opens a link. A link's click hands its address to the desktop
// and, for a few seconds, a note ("VisitNote") naming the address stands in the place of the page's info text. The
// main menu's More-games button opens it; Return or Escape goes back. The view tree owns its views; the lists only
// point to them.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"
#include "engine/input/cInput.h"

#include <vector>

class cMultilineText;
namespace Engine
{
class cAnimButton;
class cBorder;
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

class cMoreGames : public cBack, public Engine::cSingleton<cMoreGames>
{
public:
    static constexpr Float slideDuration = 0.3f;
    // Seconds the note after a link's click stays.
    static constexpr Float visitNoteTime = 6.0f;

    // The screen under the module, loaded from "MainMenu/MoreGames.xml", on its first page; a second one throws
    // "Object already exist.".
    explicit cMoreGames(cView* parent);
    ~cMoreGames() noexcept(false) override;

    // The slide towards the current page.
    void process() override;
    // Buttons, roll, pages ("Screenshots"), texts ("ScreenInfos") and the dots ("RollMap").
    void loadXML(iXML* node) override;
    // Binds Escape to the way back and hides the achievement pop-up.
    void enabled() override;
    void disabled() override;

    // The page, clamped to the pages there are; Previous/Next, dots and texts follow, and the roll slides there.
    void selectPage(Int page);
    // True: the pages stop answering (a drag runs); false: they answer again and the current page is selected anew.
    void forbidUserInput(Bool forbid);

    // Return and Escape: the screen hides, the main menu shows.
    static void onOk(cView* self);
    static void onPageButton(Engine::cButtonPrototype* sender);
    static void onRollPressed(Engine::cButtonPrototype* sender);
    static void onMouseMove(eControl control, Long value, cView* view);
    static void onMouseReleased(cView* view);
    // A link's own handler, after its address went to the desktop: the note naming the address shows.
    static void onVisit(Engine::cButtonPrototype* link);

    Int getPageCount() const { return m_pageCount; }
    Int getCurrentPage() const { return m_currentPage; }
    Float getSlideTarget() const { return m_slideTarget; }
    Bool isSliding() const { return m_sliding; }
    Bool isDragging() const { return m_dragging; }
    Engine::cTextAnimButton* getReturnButton() const { return m_returnButton; }
    Engine::cTextAnimButton* getPrevButton() const { return m_prevButton; }
    Engine::cTextAnimButton* getNextButton() const { return m_nextButton; }
    Engine::cButtonPrototype* getRoll() const { return m_roll; }
    Engine::cButtonPrototype* getDragArea() const { return m_dragArea; }
    const std::vector<Engine::cBorder*>& getPages() const { return m_pages; }
    const std::vector<cMultilineText*>& getInfoTexts() const { return m_infoTexts; }
    const std::vector<cMultilineText*>& getCaptions() const { return m_captions; }
    const std::vector<Engine::cAnimButton*>& getPageDots() const { return m_pageDots; }
    cMultilineText* getVisitNote() const { return m_visitNote; }

private:
    // The current page's caption and info text shown, the others hidden; the note, while it shows, in place of
    // the info text.
    void showTexts();
    void hideVisitNote();

    Engine::cTextAnimButton* m_returnButton = nullptr;
    Engine::cTextAnimButton* m_prevButton = nullptr;
    Engine::cTextAnimButton* m_nextButton = nullptr;
    Engine::cButtonPrototype* m_roll = nullptr;
    Engine::cButtonPrototype* m_dragArea = nullptr;
    Bool m_dragging = false;
    Float m_lastCursorX = 0;
    Float m_dragX = 0;
    Float m_lastStep = 0;
    Int m_pageCount = 0;
    Vector2 m_rollOrigin;
    Vector2 m_pageSize;
    Float m_slideStart = 0;
    Float m_slideTarget = 0;
    Float m_slideDuration = 0;
    Float m_slideElapsed = 0;
    Bool m_sliding = false;
    Int m_currentPage = 0;
    std::vector<Engine::cBorder*> m_pages;
    std::vector<cMultilineText*> m_infoTexts;
    std::vector<cMultilineText*> m_captions;
    std::vector<Engine::cAnimButton*> m_pageDots;
    cMultilineText* m_visitNote = nullptr;
    WString m_visitNoteText;
    Float m_visitNoteLeft = 0;
};
