/*
 * Shows a strip of screenshot pages of other games, moved by Previous and Next, by a row of page
 * dots or by dragging it sideways. Each page may carry a link button, and the current page's info
 * text and caption show beside the strip. The layout file builds the buttons, the pages inside the
 * roll, the texts and the dots. selectPage fixes the current page: it updates the buttons, dots
 * and texts and starts a slide that process plays out frame by frame. A drag moves the roll
 * directly, and its release picks the page the roll was pulled towards; the static handlers reach
 * the screen through getInstance.
 */
#include "src/MainMenu/cMoreGames.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/input/eControl.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cStringManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/UrlCheck.h"
#include "src/Common/cUrlButton.h"
#include "src/MainMenu/cMainMenu.h"

#include <algorithm>
#include <cmath>

namespace
{
const String layoutFile = "MainMenu/MoreGames.xml";

// Null when the node is null or has no child of that name, so each optional part of the layout can
// be absent.
iXML* child(iXML* node, const char* name)
{
    iXML* found = nullptr;
    if (node != nullptr && node->get(name, found))
        return found;
    return nullptr;
}

// The return button is made with the screen as its parent, so its parent is the screen that onOk
// hides.
void onReturnClick(cButtonPrototype* button)
{
    if (button != nullptr)
        cMoreGames::onOk(button->getParent());
}

// The drag handlers compare successive values of this; without a logic it stays 0 and a drag moves
// nothing.
Float cursorX()
{
    cLogic* logic = cLogic::getInstance();
    return logic != nullptr ? logic->getCursorPosition().x : 0.0f;
}
} // namespace

cMoreGames::cMoreGames(cView* parent) : cBack(parent)
{
    Engine::guard("cMoreGames::cMoreGames(cView* parent)", [&] {
        m_returnButton = new cTextAnimButton(this);
        m_prevButton = new cTextAnimButton(this);
        m_nextButton = new cTextAnimButton(this);
        m_roll = new cButtonPrototype(this);
        // The drag area takes the roll's place from the same layout node but is never moved, so a
        // press over the strip starts a drag wherever the pages have slid.
        m_dragArea = new cButtonPrototype(this);
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        document->release();
        m_dragArea->setOnPress(&cMoreGames::onRollPressed);
        if (auto* input = cInput::getInstance())
        {
            // Release and move stay bound for the screen's whole life; escape is bound only while
            // it is enabled.
            input->bind(Control::primaryReleased, &cMoreGames::onMouseReleased, this);
            input->bindMouse(&cMoreGames::onMouseMove, this);
        }
        m_returnButton->setOnClick(&onReturnClick);
        m_prevButton->setOnClick(&cMoreGames::onPageButton);
        m_nextButton->setOnClick(&cMoreGames::onPageButton);
        if (m_pageCount > 0)
            selectPage(0);
    });
}

cMoreGames::~cMoreGames() noexcept(false)
{
    Engine::guard("cMoreGames::~cMoreGames()", [&] {
        if (auto* input = cInput::getInstance())
        {
            input->unbindMouse(&cMoreGames::onMouseMove, this);
            input->unbind(Control::primaryReleased, &cMoreGames::onMouseReleased, this);
            // Escape is unbound here too, for a screen destroyed while still enabled.
            input->unbind(Control::key::escape, &cMoreGames::onOk, this);
        }
    });
}

void cMoreGames::loadXML(iXML* node)
{
    Engine::guard("void cMoreGames::loadXML(iXML* node)", [&] {
        if (node == nullptr)
            return;
        cBack::loadXML(node);
        if (iXML* found = child(node, "ReturnButton"))
            m_returnButton->loadXML(found);
        if (iXML* found = child(node, "PrevButton"))
            m_prevButton->loadXML(found);
        if (iXML* found = child(node, "NextButton"))
            m_nextButton->loadXML(found);
        iXML* rollNode = child(node, "DragableRoll");
        if (rollNode != nullptr)
            m_roll->loadXML(rollNode);
        // Read after the roll's node, so origin and page width are the roll's laid-out position
        // and size.
        m_rollOrigin = m_roll->getPosition();
        m_pageSize = m_roll->getSize();
        if (rollNode != nullptr)
            m_dragArea->loadXML(rollNode);

        if (iXML* shots = child(node, "Screenshots"))
        {
            // Each screenshot is one page; a ScreenInfos list below overrides this count.
            m_pageCount = static_cast<Int>(shots->getChildCount());
            for (Int i = 0; i < m_pageCount; ++i)
            {
                iXML* shot = nullptr;
                if (!shots->get(static_cast<UInt>(i), shot, nullptr) || shot == nullptr)
                    continue;
                auto* page = new cBorder(m_roll);
                page->loadXML(shot);
                if (iXML* button = child(shot, "Button"))
                {
                    auto* link = new cUrlButton(page);
                    link->loadXML(button);
                    link->setOnClick(&cMoreGames::onVisit);
                }
                // Page i sits one page width right of page i-1: with origin x 100 and width 400,
                // page 2 starts at 900.
                page->setPosition(Vector2(m_rollOrigin.x + m_pageSize.x * static_cast<Float>(i), m_rollOrigin.y));
                m_pages.push_back(page);
            }
        }

        if (iXML* infos = child(node, "ScreenInfos"))
        {
            // When present, the info list decides how many pages can be selected and how many dots
            // are made.
            m_pageCount = static_cast<Int>(infos->getChildCount());
            iXML* infoPattern = child(node, "ScreenInfoPattern");
            iXML* captionPattern = child(node, "ScreenCaptionPattern");
            for (Int i = 0; i < m_pageCount; ++i)
            {
                iXML* info = nullptr;
                if (!infos->get(static_cast<UInt>(i), info, nullptr) || info == nullptr)
                    continue;
                WString text;
                // Each info text and caption copies its pattern's look and starts hidden;
                // showTexts reveals only the current page's pair.
                auto* infoText = new cMultilineText(this);
                if (infoPattern != nullptr)
                    infoText->loadXML(infoPattern);
                text = (*info)[u"String"];
                infoText->setText(text, false);
                infoText->hide();
                m_infoTexts.push_back(infoText);

                WString caption;
                auto* captionText = new cMultilineText(this);
                if (captionPattern != nullptr)
                    captionText->loadXML(captionPattern);
                caption = (*info)[u"CaptionString"];
                captionText->setText(caption, false);
                captionText->hide();
                m_captions.push_back(captionText);
            }
        }

        // The word after a link's click, standing where the info text stands while it shows.
        if (iXML* note = child(node, "VisitNote"))
        {
            if (m_visitNote == nullptr)
                m_visitNote = new cMultilineText(this);
            m_visitNote->loadXML(note);
            // The raw string is kept; onVisit looks it up and fills in the address on each click.
            m_visitNoteText = (*note)[u"String"];
            m_visitNote->hide();
        }

        iXML* map = child(node, "RollMap");
        iXML* dot = nullptr;
        if (map != nullptr && map->get(0u, dot, nullptr) && dot != nullptr)
        {
            Vector2 position(0, 0);
            Vector2 dotSize(0, 0);
            Float margin = 0;
            fromWString((*map)[u"position"], position);
            fromWString((*dot)[u"size"], dotSize);
            fromWString((*map)[u"margin"], margin);
            const Float count = static_cast<Float>(m_pageCount);
            // The row is centred on the map's x: 3 dots 20 wide with margin 10 make a row 80 wide,
            // so the first starts 40 left of x and each next one 30 further.
            const Float halfWidth = ((count - 1) * margin + count * dotSize.x) * 0.5f;
            const Float left = position.x - halfWidth;
            for (Int p = 0; p < m_pageCount; ++p)
            {
                auto* button = new cAnimButton(this);
                button->loadXML(dot);
                button->setPosition(Vector2(left + (dotSize.x + margin) * static_cast<Float>(p), position.y));
                button->setOnClick(&cMoreGames::onPageButton);
                m_pageDots.push_back(button);
            }
        }
    });
}

void cMoreGames::enabled()
{
    Engine::guard("void cMoreGames::enabled()", [&] {
        cBack::enabled();
        // Escape closes the screen only while it is enabled.
        if (auto* input = cInput::getInstance())
            input->bind(Control::key::escape, &cMoreGames::onOk, this);
        if (cAchievementManager* manager = cAchievementManager::getInstance())
            manager->hideAchievements();
    });
}

void cMoreGames::disabled()
{
    Engine::guard("void cMoreGames::disabled()", [&] {
        if (auto* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cMoreGames::onOk, this);
        cBack::disabled();
    });
}

void cMoreGames::onOk(cView* self)
{
    Engine::guard("void cMoreGames::onOk()", [&] {
        // A repeated escape or click after the screen has hidden does nothing, and a view that is
        // no longer valid is left alone.
        if (self == nullptr || !cView::isValid(self) || !self->isVisible())
            return;
        self->hide();
        // The note and its countdown end with the screen, so a reopened screen shows the info
        // text.
        if (auto* screen = dynamic_cast<cMoreGames*>(self))
            screen->hideVisitNote();
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->show();
    });
}

void cMoreGames::selectPage(Int page)
{
    Engine::guard("void cMoreGames::selectPage(int _page)", [&] {
        if (m_pageCount <= 0)
            return;
        const Int previous = m_currentPage;
        // Requests out of range land on the nearest end: -1 gives page 0, the page count gives the
        // last page.
        m_currentPage = std::clamp(page, 0, m_pageCount - 1);
        // The word after a link's click belongs to its page.
        if (m_currentPage != previous)
            hideVisitNote();
        // On the last page only Previous shows, on the first only Next; a single page hides both.
        if (m_currentPage == m_pageCount - 1)
            m_nextButton->hide();
        else
            m_nextButton->show();
        if (m_currentPage > 0)
            m_prevButton->show();
        else
            m_prevButton->hide();
        // The current page's dot is disabled so it can't be clicked again; every other dot is
        // enabled.
        for (cAnimButton* dot : m_pageDots)
            dot->enable();
        if (m_currentPage < static_cast<Int>(m_pageDots.size()))
            m_pageDots[static_cast<size_t>(m_currentPage)]->disable();
        // The slide starts wherever the roll stands, even mid-drag or mid-slide, and aims one page
        // width left of the origin per page: origin x 100, width 400, page 2 gives -700.
        m_slideStart = m_roll->getPosition().x;
        m_slideTarget = m_rollOrigin.x - m_pageSize.x * static_cast<Float>(m_currentPage);
        m_slideDuration = slideDuration;
        m_slideElapsed = 0;
        m_sliding = true;
        showTexts();
    });
}

void cMoreGames::showTexts()
{
    // Runs over the info texts; a caption is paired with the info text of the same index.
    for (size_t i = 0; i < m_infoTexts.size(); ++i)
    {
        const Bool current = static_cast<Int>(i) == m_currentPage;
        // While the word after a link's click shows, it stands in the place of the info text.
        const Bool noted = m_visitNote != nullptr && m_visitNote->isOwnVisible();
        for (cMultilineText* text : {m_infoTexts[i], i < m_captions.size() ? m_captions[i] : nullptr})
            if (text != nullptr)
            {
                if (current && !(noted && text == m_infoTexts[i]))
                    text->show();
                else
                    text->hide();
            }
    }
}

void cMoreGames::hideVisitNote()
{
    // The countdown is cleared even when the note is already hidden, so process stops counting.
    m_visitNoteLeft = 0;
    if (m_visitNote == nullptr || !m_visitNote->isOwnVisible())
        return;
    m_visitNote->hide();
    showTexts();
}

void cMoreGames::onVisit(cButtonPrototype* link)
{
    Engine::guard("void cMoreGames::onVisit(cView* _sender)", [&] {
        cMoreGames* screen = getInstance();
        // The handler is static: it finds the screen through getInstance and needs the sender to
        // be a URL button.
        const auto* button = dynamic_cast<const cUrlButton*>(link);
        // Only an address the button opened is named.
        if (screen == nullptr || button == nullptr || screen->m_visitNote == nullptr ||
            !UrlCheck::refusal(button->getUrl()).empty())
            return;
        // The address was handed to the desktop's opener; where no browser answers, the player still sees where
        // the link leads.
        WString words = screen->m_visitNoteText;
        if (const cStringManager* strings = cStringManager::getInstance())
            words = strings->getString(words);
        replaceAll(words, u"%url%", button->getUrl());
        screen->m_visitNote->setLocalized(false);
        screen->m_visitNote->setText(words, true);
        screen->m_visitNote->show();
        // The note stays for visitNoteTime, counted down in process by frame time.
        screen->m_visitNoteLeft = visitNoteTime;
        screen->showTexts();
    });
}

void cMoreGames::process()
{
    Engine::guard("void cMoreGames::process()", [&] {
        cBack::process();
        if (m_visitNoteLeft > 0)
        {
            cTimer* clock = cTimer::getInstance();
            // Without a timer the countdown stands still and the note stays until the page changes
            // or the screen closes.
            m_visitNoteLeft -= clock != nullptr ? clock->getFrameTime() : 0.0f;
            if (m_visitNoteLeft <= 0)
                hideVisitNote();
        }
        // While the roll is dragged the slide is paused; the release selects a page, which starts
        // a new slide.
        if (m_roll == nullptr || m_dragging || !m_sliding)
            return;
        cTimer* timer = cTimer::getInstance();
        m_slideElapsed += timer != nullptr ? timer->getFrameTime() : 0.0f;
        // A zero duration goes straight to the target.
        Float t = m_slideDuration > 0 ? m_slideElapsed / m_slideDuration : 1.0f;
        if (t > 1)
        {
            t = 1;
            m_sliding = false;
            // The pages answer again once the roll has come to rest. Selecting the page anew would start a second
            // slide from the previous frame's x back to where the roll lands now: the roll stays at rest instead.
            forbidUserInput(false);
            // forbidUserInput re-selected the page, which set m_sliding again and reset the slide;
            // this clears it, so the line below places the roll on its target and the slide ends.
            m_sliding = false;
        }
        const Vector2 position = m_roll->getPosition();
        // The square root eases out: at t 0.25 the roll has covered half the distance.
        m_roll->setPosition(Vector2(m_slideStart + std::sqrt(t) * (m_slideTarget - m_slideStart), position.y));
    });
}

void cMoreGames::forbidUserInput(Bool forbid)
{
    Engine::guard("void cMoreGames::forbidUserInput(bool _forbid)", [&] {
        for (cBorder* page : m_pages)
        {
            if (forbid)
                page->disable();
            else
                page->enable();
        }
        if (!forbid)
            selectPage(m_currentPage);
    });
}

void cMoreGames::onPageButton(cButtonPrototype* sender)
{
    Engine::guard("void cMoreGames::onPageButton(cView* _sender)", [&] {
        cMoreGames* screen = getInstance();
        if (screen == nullptr || sender == nullptr)
            return;
        // Previous and Next step by one; the clamp in selectPage keeps a step past either end on
        // that end.
        if (sender == screen->m_nextButton)
        {
            screen->selectPage(screen->m_currentPage + 1);
            return;
        }
        if (sender == screen->m_prevButton)
        {
            screen->selectPage(screen->m_currentPage - 1);
            return;
        }
        // A dot selects the page of its own index.
        for (size_t i = 0; i < screen->m_pageDots.size(); ++i)
        {
            if (screen->m_pageDots[i] == sender)
            {
                screen->selectPage(static_cast<Int>(i));
                return;
            }
            screen->m_pageDots[i]->enable();
        }
    });
}

void cMoreGames::onRollPressed(cButtonPrototype*)
{
    Engine::guard("void cMoreGames::onRollPressed(cView* _sender)", [&] {
        cMoreGames* screen = getInstance();
        // No drag starts while the return button is disabled.
        if (screen == nullptr || !screen->m_returnButton->isEnabled())
            return;
        screen->m_dragging = true;
        // The press gives no position, so the drag starts from the last cursor x that onMouseMove
        // recorded.
        screen->m_dragX = screen->m_lastCursorX;
        screen->m_lastStep = 0;
    });
}

void cMoreGames::onMouseMove(eControl, Long, cView*)
{
    Engine::guard("void cMoreGames::onMouseMove()", [&] {
        cMoreGames* screen = getInstance();
        if (screen == nullptr)
            return;
        const Float x = cursorX();
        if (!screen->m_dragging)
        {
            // Tracked while no drag runs, for onRollPressed.
            screen->m_lastCursorX = x;
            return;
        }
        const Float step = x - screen->m_dragX;
        if (std::fabs(step) > 0)
        {
            // Once the roll really moves, the pages and their links take no clicks until the drag
            // ends.
            screen->forbidUserInput(true);
            // Only a nonzero move is kept, so the release sees the direction of the last real step
            // rather than of the whole drag.
            screen->m_lastStep = step;
        }
        const Vector2 position = screen->m_roll->getPosition();
        screen->m_roll->setPosition(Vector2(position.x + step, position.y));
        screen->m_dragX = x;
    });
}

void cMoreGames::onMouseReleased(cView*)
{
    Engine::guard("void cMoreGames::onMouseReleased()", [&] {
        cMoreGames* screen = getInstance();
        if (screen == nullptr || !screen->m_dragging)
            return;
        screen->m_dragging = false;
        // A press without movement keeps the page and gives the pages their input back.
        if (screen->m_lastStep == 0)
        {
            screen->forbidUserInput(false);
            return;
        }
        const Float sign = screen->m_lastStep > 0 ? 1.0f : -1.0f;
        const Float width = screen->m_pageSize.x;
        if (width <= 0)
        {
            screen->selectPage(screen->m_currentPage);
            return;
        }
        const Float distance = screen->m_rollOrigin.x - screen->m_roll->getPosition().x;
        // The cast truncates towards zero. Width 400 on page 0, dragged 100 left (sign -1): (100 +
        // 200) / 400 + 0.5 = 1.25, page 1. From page 1 dragged 100 right (sign +1): (300 - 200) /
        // 400 + 0.5 = 0.75, page 0.
        const Float n = (distance - sign * width * 0.5f) / width + 0.5f;
        // Far beyond either end the clamp of selectPage takes over; the cast stays in range.
        screen->selectPage(static_cast<Int>(std::clamp(n, -1.0e6f, 1.0e6f)));
    });
}
