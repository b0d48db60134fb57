#include "src/Tutorial/cTutorials.h"

#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cSettings.h"
#include "engine/text/cStringManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cAchievementPopup.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Tutorial/cBlockingTip.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr Float degrees = 3.14159265358979f / 180.0f;

const char* const catalogueFile = "Tutorial/Tutorial.xml";
const char* const layoutFiles[2] = {"Tutorial/SelectArrowTip.xml", "Tutorial/SelectTipShop.xml"};

Bool isNone(const Vector2& v)
{
    return v.x == -1 && v.y == -1;
}

Float frameTime()
{
    auto* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

Bool isPopupShown()
{
    auto* achievements = cAchievementManager::getInstance();
    cAchievementPopup* popup = achievements != nullptr ? achievements->getPopup() : nullptr;
    return popup != nullptr && popup->isVisible();
}

WString translated(const WString& key)
{
    auto* strings = cStringManager::getInstance();
    return strings != nullptr ? WString(strings->getString(key)) : key;
}

} // namespace

cBasicItem* boardItemLogic(cItem* item)
{
    return item;
}

Bool isBoardDarkCells()
{
    const cBoard* board = cBoard::getInstance();
    return board != nullptr && board->isDarkCells();
}

cView* buyStepsPanelView()
{
    return cBuyStepsPanel::getInstance();
}

cBasicItem* cTutorials::itemLogic(cItem* item)
{
    return item != nullptr && hooks.itemLogic != nullptr ? hooks.itemLogic(item) : nullptr;
}

cControl* cTutorials::itemControl(cItem* item)
{
    return dynamic_cast<cControl*>(itemLogic(item));
}

cControl* cTutorials::cellControl(cItem* item)
{
    cBasicItem* logic = itemLogic(item);
    return logic != nullptr ? dynamic_cast<cControl*>(logic->getCell()) : nullptr;
}

cTutorials::cTutorials()
{
    Engine::guard("cTutorials::cTutorials()", [&] {
        cResourceManager* cache = cResourceManager::getInstance();
        try
        {
            m_documents.push_back(cache->getXML(catalogueFile));
            for (const char* file : layoutFiles)
                m_documents.push_back(cache->getXML(file));
            build(m_documents[0], m_documents[1], m_documents[2]);
        }
        catch (...)
        {
            for (iXML* document : m_documents)
                if (document != nullptr)
                    document->release();
            m_documents.clear();
            throw;
        }
    });
}

cTutorials::cTutorials(iXML* catalogue, iXML* boardLayout, iXML* shopLayout)
{
    Engine::guard("cTutorials::cTutorials()", [&] { build(catalogue, boardLayout, shopLayout); });
}

void cTutorials::build(iXML* catalogue, iXML* boardLayout, iXML* shopLayout)
{
    try
    {
        m_tutorialArrow = new cPicture(nullptr);
        // The centre of the configured screen, from the start values when the settings hold none.
        Float width = 500, height = 400;
        if (auto* settings = cSettings::getInstance())
        {
            settings->getPropertyT("graphics", "width", width);
            settings->getPropertyT("graphics", "height", height);
        }
        screenCenterX = width / 2;
        screenCenterY = height / 2;
        loadXML(catalogue);
        iXML* layouts[2] = {boardLayout, shopLayout};
        for (Int key = 0; key < 2; ++key)
        {
            auto* view = new cBlockingTip(nullptr);
            m_views[key] = view;
            view->loadXML(layouts[key]);
            view->cDialog::hide();
            view->disable();
        }
        m_currentView = nullptr;
        updateTutorial();
    }
    catch (...)
    {
        // Nothing made here outlives a failed construction.
        for (auto& [key, view] : m_views)
            delete view;
        m_views.clear();
        delete m_tutorialArrow;
        m_tutorialArrow = nullptr;
        throw;
    }
}

cTutorials::~cTutorials() noexcept(false)
{
    Engine::guard("cTutorials::~cTutorials()", [&] {
        takeAway();
        for (auto& [key, view] : m_views)
            discard(view);
        m_views.clear();
        if (m_tutorialArrow != nullptr)
            discard(m_tutorialArrow);
        m_tutorialArrow = nullptr;
        for (iXML* document : m_documents)
            if (document != nullptr)
                document->release();
        m_documents.clear();
    });
}

void cTutorials::loadXML(iXML* root)
{
    Engine::guard("void cTutorials::loadXML(iXML* xml_doc)", [&] {
        if (root == nullptr)
            throw "Tip strings are not found.";
        fromWString((*root)[u"ArrowAnimSpeed"], ArrowAnimSpeed);
        fromWString((*root)[u"ArrowAnimDistance"], ArrowAnimDistance);
        fromWString((*root)[u"ArrowTargetDistance"], ArrowTargetDistance);
        fromWString((*root)[u"ArrowShowDelay"], ArrowShowDelay);
        fromWString((*root)[u"ShowDelay"], ShowDelay);
        iXML* arrow = nullptr;
        if (root->get("Arrow", arrow) && arrow != nullptr && m_tutorialArrow != nullptr)
            m_tutorialArrow->loadXML(arrow);
        iXML* tips = nullptr;
        if (!root->get("Tips", tips) || tips == nullptr)
            throw "Tip strings are not found.";
        for (UInt i = 0; i < tipCount; ++i)
        {
            iXML* node = nullptr;
            if (!tips->get(TIP_NAMES[i], node) || node == nullptr)
                throw String(TIP_NAMES[i]) + "Tip is not found.";
            sTipInfo& info = m_records[i];
            info = sTipInfo();
            const WString& text = (*node)[u"Text"];
            info.Text = text.empty() ? WString() : translated(text);
            fromWString((*node)[u"Offset"], info.Offset);
            fromWString((*node)[u"NoAutocomplete"], info.NoAutocomplete);
            fromWString((*node)[u"ShowButton"], info.ShowButton);
            fromWString((*node)[u"BlockCloseTimer"], info.BlockCloseTimer);
            fromWString((*node)[u"BlockView"], info.BlockView);
            fromWString((*node)[u"ShowArrow"], info.ShowArrow);
            fromWString((*node)[u"AutoClose"], info.AutoClose);
            fromWString((*node)[u"Angle"], info.Angle);
            Bool off = false;
            fromWString((*node)[u"Off"], off);
            m_off[i] = off;
            if (off)
                tipDone[i] = true;
        }
    });
}

void cTutorials::updateTutorial()
{
    Engine::guard("void cTutorials::updateTutorial()", [&] {
        cPlayer* player = cPlayer::getInstance();
        if (player == nullptr)
            return;
        for (UInt i = 0; i < tipCount; ++i)
            tipDone[i] = player->getTutorialShowed(i) || m_off[i];
    });
}

void cTutorials::process()
{
    Engine::guard("void cTutorials::process()", [&] {
        const Float dt = frameTime();
        m_showDelayCountdown -= dt;
        m_arrowTime += dt;
        if (m_currentView != nullptr)
        {
            // A view no longer visible has faded out after its close, its tip ended already (answered, followed or
            // taken away); or it was hidden while still open, and nothing the player did ended its tip. A tip still
            // on show beneath a window the program opened after it was not the player's to answer either. Both are
            // taken away and come again.
            if (!m_currentView->isVisible() || isCoveredByWindow())
                takeAway();
        }
        for (sTipArrow& arrow : m_arrows)
            processArrow(arrow);
    });
}

Bool cTutorials::isCoveredByWindow() const
{
    if (!isTip(currentTip))
        return false;
    // The buy-steps panel, which the level opens over itself without the modal layer.
    const cView* panel = hooks.buyStepsPanel != nullptr ? hooks.buyStepsPanel() : nullptr;
    if (panel != nullptr && panel->isVisible())
        return true;
    // A window of the modal layer that began showing after the tip took the screen.
    const cModalLayer* layer = cModalLayer::getInstance();
    const cView* top = layer != nullptr ? layer->getTop() : nullptr;
    return top != nullptr && top != m_currentView && cModalLayer::getShowOrder(top) > m_windowsAtShow;
}

void cTutorials::storeDone(eTip tip)
{
    // A tip switched off by the data stays the data's business: the player never holds it.
    if (!isTip(tip) || !tipDone[tip] || m_off[tip])
        return;
    if (cPlayer* player = cPlayer::getInstance())
        player->setTutorialShowed(static_cast<UInt>(tip), true);
}

void cTutorials::markDone(eTip tip)
{
    if (!isTip(tip))
        return;
    if (!m_records[tip].NoAutocomplete)
        tipDone[tip] = true;
    storeDone(tip);
}

void cTutorials::setClosedTip()
{
    Engine::guard("void cTutorials::setClosedTip()", [&] {
        if (isTip(currentTip) && m_showDelayCountdown < 0)
            markDone(currentTip);
        currentTip = Tip_NONE;
    });
}

void cTutorials::setFollowedTip()
{
    Engine::guard("void cTutorials::setFollowedTip()", [&] {
        if (isTip(currentTip))
            markDone(currentTip);
        currentTip = Tip_NONE;
    });
}

cBlockingTip* cTutorials::getView(Int kind) const
{
    auto found = m_views.find(kind);
    return found != m_views.end() ? found->second : nullptr;
}

Bool cTutorials::tryShowTip(eTip tip, Int kind, const Vector2& pos, const Rect& rect, cView* owner, Bool force,
                            fCallback onClose)
{
    return Engine::guard("bool cTutorials::tryShowTip(eTip _tip, int _kind, const Vector2& _pos, ...)", [&]() -> Bool {
        // Only the two views exist, and only real tips have records.
        cBlockingTip* view = getView(kind);
        if (view == nullptr || !isTip(tip))
            return false;
        const Bool free = m_currentView == nullptr && !(m_showDelayCountdown > 0) && !isPopupShown();
        if (!free && !force)
            return false;
        if (hooks.isDarkCells != nullptr && hooks.isDarkCells())
            return false;
        m_currentView = view;
        view->setText(WString());
        view->setTip(tip);
        // A view reused by a forced request stops following the item of the tip it showed.
        view->setItem(nullptr);
        const sTipInfo& info = m_records[tip];
        view->setText(info.Text);
        view->setShowArrow(info.ShowArrow);
        view->setAutoclose(info.AutoClose);
        view->setShowButton(info.ShowButton || !info.AutoClose);
        view->setBlockCloseTimer(info.BlockCloseTimer);
        view->setTargetPosition(pos, info.Angle);
        view->setTipRect(rect);
        view->update();
        currentTip = tip;
        // Windows that begin showing from now on come over the tip.
        m_windowsAtShow = cModalLayer::getShowCount();
        // Shown first: a view enabled while hidden would not join the frame's processing nor take its keys.
        view->showModal(info.BlockView ? owner : nullptr, onClose, nullptr);
        view->enable();
        return true;
    });
}

Bool cTutorials::tryShowTip(eTip tip, cItem* item, const Vector2& pos, const Bool& force)
{
    return Engine::guard("bool cTutorials::tryShowTip(eTip _tip, cItem* _item, const Vector2& _pos, bool _force)",
                         [&]() -> Bool {
                             cControl* cell = cellControl(item);
                             if (m_currentView != nullptr && m_currentView->getItem() == item &&
                                 (isNone(pos) || pos == m_currentView->getTargetPosition()) && cell != nullptr)
                                 return false;
                             if (item == nullptr)
                                 return false;
                             if (tip == currentTip && m_currentView != nullptr && m_currentView->getItem() != nullptr &&
                                 m_currentView->getItem() != item)
                                 return false;
                             const Bool forced = tip == currentTip || force;
                             cControl* control = itemControl(item);
                             if (cell == nullptr || control == nullptr)
                                 return false;
                             const Vector2 target = isNone(pos) ? control->getPosition() : pos;
                             const Vector2& at = cell->getPosition();
                             const Vector2& size = cell->getSize();
                             Rect rect;
                             rect.left = at.x - size.x / 2;
                             rect.top = at.y - size.y / 2;
                             rect.right = rect.left + size.x;
                             rect.bottom = rect.top + size.y;
                             if (!tryShowTip(tip, 0, target, rect, nullptr, forced, nullptr))
                                 return false;
                             m_currentView->setItem(item);
                             return true;
                         });
}

Bool cTutorials::tryShowTip(eTip tip, cView*, cItem* item, const Vector2& pos, Bool force)
{
    return tryShowTip(tip, item, pos, Bool(force));
}

Bool cTutorials::tryShowTip(const Vector2& pos, const Rect& rect, eTip tip, Int kind, cView* parent, cItem* item,
                            Bool force)
{
    if (!tryShowTip(tip, kind, pos, rect, parent, force, nullptr))
        return false;
    if (item != nullptr)
        m_currentView->setItem(item);
    return true;
}

Bool cTutorials::isPossible(eTip tip) const
{
    if (!isTip(tip) || tipDone[tip] || m_currentView != nullptr)
        return false;
    cView* panel = hooks.buyStepsPanel != nullptr ? hooks.buyStepsPanel() : nullptr;
    return panel == nullptr || !panel->isVisible();
}

cItem* cTutorials::getFollowedItem() const
{
    return m_currentView != nullptr ? m_currentView->getItem() : nullptr;
}

void cTutorials::forgetItem(const cItem* item)
{
    if (m_currentView != nullptr && m_currentView->getItem() == item)
        m_currentView->setItem(nullptr);
}

WString cTutorials::getShownText() const
{
    return m_currentView != nullptr ? m_currentView->getText() : WString();
}

void cTutorials::setShownText(const WString& text)
{
    if (m_currentView != nullptr)
        m_currentView->setText(text);
}

void cTutorials::complete(eTip tip)
{
    Engine::guard("void cTutorials::complete(eTip _tip)", [&] {
        if (!isTip(tip) || tipDone[tip])
            return;
        tipDone[tip] = true;
        storeDone(tip);
    });
}

void cTutorials::clear()
{
    Engine::guard("void cTutorials::clear()", [&] { closeCurrent(true); });
}

void cTutorials::takeAway()
{
    Engine::guard("void cTutorials::takeAway()", [&] { closeCurrent(false); });
}

void cTutorials::closeCurrent(Bool followed)
{
    if (m_currentView != nullptr)
    {
        // How the tip ends is decided here alone. A tip the player answered (its OK, a press past it as the press
        // comes, Escape as its view closes) or followed (its item matched) is no longer current: it ended as done
        // when that happened, whatever comes over it since. One still current is done only when the caller knows
        // the player did what it asked; otherwise it is taken away, not done, and comes again when next asked for.
        if (isTip(currentTip) && followed)
            markDone(currentTip);
        // No longer current when its view closes, so the view's report makes nothing done.
        currentTip = Tip_NONE;
        // A view that closed already is fading or gone: closing it again would run its on-close callback twice.
        // One hidden while still open is closed, so its owner comes back into play.
        if (m_currentView->isOpen())
            m_currentView->close();
        m_showDelayCountdown = ShowDelay;
        m_currentView = nullptr;
    }
    for (sTipArrow& arrow : m_arrows)
        if (arrow.arrow != nullptr)
            discard(arrow.arrow);
    m_arrows.clear();
    m_arrowTime = 0;
}

void cTutorials::hideTip(iTip*, Bool)
{
    Engine::guard("void cTutorials::hideTip(iTip* _tip, bool _force)", [&] {
        cBlockingTip* view = m_currentView;
        if (view == nullptr)
            return;
        view->close();
        view->cDialog::hide();
        view->setParent(nullptr);
        m_currentView = nullptr;
    });
}

void cTutorials::hideTip(eTip tip, Bool force)
{
    if (currentTip == tip && m_currentView != nullptr)
        hideTip(m_currentView, force);
}

void cTutorials::processArrow(sTipArrow& arrow)
{
    if (arrow.arrow == nullptr)
        return;
    const Float d = ArrowAnimDistance * std::sin(ArrowAnimSpeed * m_arrowTime) + ArrowTargetDistance;
    const Float r = arrow.angle * degrees;
    arrow.arrow->setPosition(Vector2(arrow.target.x - d * std::cos(r), arrow.target.y + d * std::sin(r)));
    const Float alpha = ArrowShowDelay != 0 ? (m_arrowTime - ArrowShowDelay / 3) / ArrowShowDelay : 1.0f;
    arrow.arrow->setAlpha(std::clamp(alpha, 0.0f, 1.0f));
}
