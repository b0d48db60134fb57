#include "src/Game/Board/Items/cItem.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"

#include <cmath>

namespace
{
Float frameTime()
{
    cTimer* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

Vector2 cellPosition(cBasicCell* cell)
{
    auto* view = dynamic_cast<cCell*>(cell);
    return view != nullptr ? view->getPosition() : Vector2();
}
} // namespace

cItem::cItem(cView* parent) : cButtonPrototype(parent) {}

cItem::cItem(const cItem& source) : cButtonPrototype(source), cBasicItem(source), m_speed(source.m_speed) {}

cItem::~cItem() noexcept(false)
{
    if (cBoard* board = cBoard::getInstance())
        board->removeItem(this);
    if (m_partner != nullptr && m_partner->m_partner == this)
        m_partner->m_partner = nullptr;
}

cItem* cItem::clone() const
{
    return new cItem(*this);
}

iBoardItem* cItem::makePrototype(cView* parent, Int, Int, Int)
{
    return new cItem(parent);
}

Bool cItem::interchangeWith(iBoardItem& other)
{
    auto* item = dynamic_cast<cItem*>(&other);
    return item != nullptr && interchange(*item);
}

void cItem::loadXML(iXML* xml)
{
    Engine::guard("void cItem::loadXML(iXML* _xml)", [&] {
        cButtonPrototype::loadXML(xml);
        if (xml != nullptr)
            fromWString((*xml)[u"Speed"], m_speed);
    });
}

void cItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.push_back(u"Speed");
}

void cItem::process()
{
    cButtonPrototype::process();
    const Float dt = frameTime();
    if (m_moving)
    {
        const Vector2 position = getPosition();
        const Vector2 delta(m_target.x - position.x, m_target.y - position.y);
        const Float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        const Float step = m_speed * dt;
        if (distance <= step || m_speed <= 0)
        {
            m_moving = false;
            setPositionBase(m_target);
            if (m_partner != nullptr && m_leader && !m_partner->m_moving)
                finishInterchange();
            else if (m_partner != nullptr && !m_leader && !m_partner->m_moving && m_partner->m_leader)
                m_partner->finishInterchange();
        }
        else
            setPosition(Vector2(position.x + delta.x * (step / distance), position.y + delta.y * (step / distance)));
    }
    if (m_destroyPending && !m_moving)
    {
        m_destroyDelay -= dt;
        if (m_destroyDelay <= 0)
        {
            m_destroyPending = false;
            destroy();
        }
    }
}

void cItem::clicked()
{
    cButtonPrototype::clicked();
    cBoard* board = cBoard::getInstance();
    if (board == nullptr || !isValid() || !isIdle() || getBlock() == Block_Locked)
        return;
    if (m_selected)
        deselect();
    else
        select();
}

void cItem::select()
{
    if (m_selected)
        return;
    m_eyesOpen = true;
    m_selected = true;
    if (cBoard* board = cBoard::getInstance())
        board->select(*this);
}

void cItem::deselect()
{
    if (!m_selected)
        return;
    m_selected = false;
    if (cBoard* board = cBoard::getInstance())
        board->deselect(*this);
}

Bool cItem::interchange(cItem& other)
{
    return Engine::guard("bool cItem::interchange(cItem& _item)", [&]() -> Bool {
        if (&other == this || !canMove(other.getCell()))
            return false;
        auto ready = [](const cItem& item) {
            return item.isValid() && item.isIdle() && !item.canFall() && !item.isInterchanging() &&
                   item.getBlock() == Block_Free;
        };
        if (!ready(*this) || !ready(other))
        {
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->playItemCantMove();
            return false;
        }
        swap(other);
        m_partner = &other;
        other.m_partner = this;
        m_leader = true;
        other.m_leader = false;
        m_undoing = false;
        move(getCell());
        other.move(other.getCell());
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playElementMove();
        return true;
    });
}

void cItem::finishInterchange()
{
    Engine::guard("void cItem::finishInterchange()", [&] {
        cItem* other = m_partner;
        if (other == nullptr)
            return;
        if (m_undoing)
        {
            m_partner = nullptr;
            other->m_partner = nullptr;
            m_leader = false;
            m_undoing = false;
            return;
        }
        cMatcher* matcher = cMatcher::getInstance();
        cBasicMatch* mine = createMatch();
        cBasicMatch* theirs = other->createMatch();
        const Bool mineOk = checkMatch(mine);
        const Bool theirsOk = other->checkMatch(theirs);
        m_partner = nullptr;
        other->m_partner = nullptr;
        m_leader = false;
        if (!mineOk && !theirsOk)
        {
            mine->realise();
            theirs->realise();
            // The move made nothing: both pieces go back.
            swap(*other);
            m_partner = other;
            other->m_partner = this;
            m_leader = true;
            m_undoing = true;
            move(getCell());
            other->move(other->getCell());
            return;
        }
        // The match of the running combo colour carries the move, else this piece's.
        cBasicMatch* carrier = mineOk ? mine : theirs;
        if (mineOk && theirsOk && matcher != nullptr && !mine->hasColor(matcher->getComboColor()) &&
            theirs->hasColor(matcher->getComboColor()))
            carrier = theirs;
        carrier->setMoveMatch(true);
        for (cBasicMatch* made : {mine, theirs})
        {
            const Bool ok = made == mine ? mineOk : theirsOk;
            if (!ok)
                made->realise();
            else if (matcher != nullptr)
                matcher->addMatch(made);
            else
                made->realise();
        }
    });
}

void cItem::highlight(const Bool& on)
{
    if (on)
    {
        if (m_highlight == nullptr)
        {
            cEffectsManager* effects = cEffectsManager::getInstance();
            if (effects == nullptr)
                return;
            m_highlight = effects->createEffect<cComboHighlightEffect>("TouchItem" + std::to_string(Int(getColor())));
            if (m_highlight == nullptr)
                return;
            m_highlight->setParent(this);
            m_highlight->setPosition(getPosition());
            m_highlight->enable();
        }
        m_highlight->show();
    }
    else if (m_highlight != nullptr)
        m_highlight->hide();
}

void cItem::replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                      const eItemBlock& block)
{
    Engine::guard("void cItem::replaceBy(...)", [&] {
        cBoard* board = cBoard::getInstance();
        cBasicCell* cell = getCell();
        release();
        if (board != nullptr)
            board->fillCell(dynamic_cast<cCell*>(cell), color, level, prize, block);
    });
}

Bool cItem::canFall() const
{
    if (isInterchanging() || isMatching() || isMatched() || m_busy || m_destroyPending || m_moving)
        return false;
    return cBasicItem::canFall();
}

Bool cItem::fall()
{
    if (isInterchanging() || isMatching() || isMatched() || m_busy || m_destroyPending || m_moving)
        return false;
    cBasicCell* own = getCell();
    if (own == nullptr || own->getFallCell() == nullptr)
        return false;
    if (m_fallDelay > 0)
    {
        m_fallDelay -= frameTime();
        return false;
    }
    if (!cBasicItem::fall())
        return false;
    move(getCell());
    return true;
}

void cItem::move(cBasicCell* cell)
{
    if (cell == nullptr)
        return;
    m_target = cellPosition(cell);
    m_moving = true;
}

void cItem::forceFree()
{
    if (m_moving)
        setPositionBase(m_target);
    m_moving = false;
    m_busy = false;
}

void cItem::setPositionBase(const Vector2& position)
{
    setPosition(position);
}

void cItem::openEyes(const Float&)
{
    m_eyesOpen = true;
}

void cItem::match(const Float& delay)
{
    setMatched(true);
    setMatching(true);
    if (delay > 0)
        m_destroyDelay += delay;
    m_destroyPending = true;
}

void cItem::deferredDestroy(const Float& delay)
{
    if (m_destroyPending)
        return;
    m_destroyPending = true;
    if (delay > 0)
        m_destroyDelay += delay;
}

Bool cItem::isIdle() const
{
    return !m_moving && !m_busy && !isInterchanging() && !m_destroyPending;
}

void cItem::release()
{
    Engine::guard("void cItem::release()", [&] {
        deselect();
        cBasicCell* cell = getCell();
        if (cell != nullptr && cell->getItem() == this)
            cell->setItem(nullptr);
        setCell(nullptr);
        if (cBoard* board = cBoard::getInstance())
            board->removeItem(this);
        if (m_partner != nullptr)
        {
            m_partner->m_partner = nullptr;
            m_partner = nullptr;
        }
        hide();
        disable();
        discard(this);
    });
}

void cItem::destroy()
{
    Engine::guard("void cItem::destroy()", [&] {
        setMatched(true);
        setMatching(true);
        cBoard* board = cBoard::getInstance();
        cBasicCell* cell = getCell();
        const Int next = Int(getLevel()) + m_levelUp;
        if (m_levelUp > 0 && board != nullptr && cell != nullptr && next <= 2 &&
            board->isItemAvailable(getColor(), eItemLevel(next)))
        {
            if (next == 2)
                board->putMaximumUpdate(Int(getColor()));
            replaceBy(getColor(), eItemLevel(next), Prize_None, Block_Free);
            return;
        }
        release();
    });
}

cBasicMatch* cItem::createMatch()
{
    if (cMatcher* matcher = cMatcher::getInstance())
        if (cBasicMatch* made = matcher->createMatch<cTypicalMatch>("TypicalMatch" + std::to_string(Int(getColor()))))
            return made;
    return cBasicItem::createMatch();
}
