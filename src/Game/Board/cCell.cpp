/*
 * Implements the cell picture: copying a cell with its overlay, loading the overlay and its fade
 * times, and stepping the overlay's fade each frame. highlight() only sets the fade direction;
 * process() moves the overlay's alpha toward its loaded value or toward zero by scaled frame time,
 * and hides it at zero. getDirection maps a screen vector to a cell direction.
 */
#include "src/Game/Board/cCell.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The overlay is a plain picture whose node also carries the cell's fade times.
class cCell::cOverlay : public cPicture
{
public:
    using cPicture::cPicture;
    // Adds ShowTime and HideTime to the picture's keys, since the overlay node carries them for
    // the cell.
    void getXMLKeys(std::vector<const char16_t*>& keys) const override
    {
        cPicture::getXMLKeys(keys);
        keys.insert(keys.end(), {u"ShowTime", u"HideTime"});
    }
};

cCell::cCell(cView* parent, cCellTable* table) : cPicture(parent), cBasicCell(table) {}

// m_highlighted is not copied and starts false, while m_overlayFade is, so a fade running on the
// source keeps running on the copy.
cCell::cCell(const cCell& from)
    : cPicture(from), cBasicCell(from), m_baseAlpha(from.m_baseAlpha), m_overlayAlpha(from.m_overlayAlpha),
      m_showTime(from.m_showTime), m_hideTime(from.m_hideTime), m_overlayFade(from.m_overlayFade)
{
    if (from.m_overlay != nullptr)
    {
        // The copy starts under the source cell, the source overlay's parent.
        m_overlay = new cOverlay(*static_cast<const cOverlay*>(from.m_overlay));
        m_overlay->setParent(this);
    }
}

cCell::~cCell() noexcept(false)
{
    unlinkItem();
}

void cCell::process()
{
    Engine::guard("void cCell::process()", [&] {
        // The serial is taken before the picture's step, which can end this cell; isAlive then
        // tells whether the members may still be touched.
        const auto serial = getSerial();
        cPicture::process();
        if (!isAlive(this, serial) || m_overlay == nullptr || m_overlayFade == 0)
            return;
        Float alpha = m_overlay->getAlpha();
        const Float time = m_overlayFade > 0 ? m_showTime : m_hideTime;
        // A fade time of 0 or less is an instant fade: the overlay goes to its end value in this step.
        const Bool instant = !(time > 0);
        if (instant)
            alpha = m_overlayFade > 0 ? m_overlayAlpha : -1.0f;
        else
        {
            auto* timer = cTimer::getInstance();
            const Float step = timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
            // Example: show time 0.1, loaded alpha 0.6 and frames of 0.016 raise alpha by 0.16 a
            // frame; 0.64 on the fourth frame is clamped to 0.6 and the fade stops. Without a
            // timer the step is 0 and the fade stalls.
            alpha += step * m_overlayFade / time;
        }
        if (alpha < 0)
        {
            m_overlay->hide();
            m_overlayFade = 0;
            alpha = 0;
        }
        else
        {
            m_overlay->show();
            if (instant || alpha > m_overlayAlpha)
            {
                m_overlayFade = 0;
                alpha = m_overlayAlpha;
            }
        }
        m_overlay->setAlpha(alpha);
    });
}

void cCell::loadXML(iXML* node)
{
    Engine::guard("void cCell::loadXML(iXML* _node)", [&] {
        cPicture::loadXML(node);
        if (node == nullptr)
            return;
        // The loaded alpha becomes the cap that setAlpha scales under.
        m_baseAlpha = cPicture::getAlpha();
        iXML* child = nullptr;
        if (!node->get("Overlay", child))
            return;
        fromWString((*child)[u"ShowTime"], m_showTime);
        fromWString((*child)[u"HideTime"], m_hideTime);
        // A second load replaces the overlay of the first.
        delete m_overlay;
        m_overlay = new cOverlay(this);
        m_overlay->loadXML(child);
        // The overlay's loaded alpha is its fully shown value; the overlay then starts transparent
        // and hidden.
        m_overlayAlpha = m_overlay->getAlpha();
        m_overlay->setAlpha(0.0f);
        m_overlay->hide();
        m_highlighted = false;
        m_overlayFade = 0;
    });
}

void cCell::setAlpha(const Float& value)
{
    // Example: base 0.8 with value 0.5 gives 0.4, while value 2 stays at 0.8.
    cPicture::setAlpha(std::min(m_baseAlpha * value, m_baseAlpha));
    if (m_overlay != nullptr)
        m_overlay->setAlpha(std::min(m_overlayAlpha * value, m_overlayAlpha));
}

void cCell::highlight(const Bool& on)
{
    m_highlighted = on;
    if (m_overlay != nullptr)
        m_overlayFade = on ? 1.0f : -1.0f;
}

void cCell::release()
{
    unlinkItem();
    discard(this);
}

cCell* cCell::getNeighborCell(const eCellDirection& direction) const
{
    return dynamic_cast<cCell*>(cBasicCell::getNeighborCell(direction));
}

eCellDirection cCell::getDirection(const Vector2& direction)
{
    const Float x = direction.x;
    const Float y = direction.y;
    // In diagonal mode, same-sign components pick rows and the rest pick columns: (1, 1) gives
    // NextRow, (-1, 1) PreviousColumn, (1, -1) NextColumn, and any zero component falls into the
    // column case.
    if (diagonalMode)
    {
        if (x * y > 0)
            return y > 0 ? Direction_NextRow : Direction_PreviousRow;
        return y > 0 ? Direction_PreviousColumn : Direction_NextColumn;
    }
    // Otherwise the larger component wins and a tie goes to rows: (2, 1) gives NextColumn, (1, 1)
    // NextRow, and (0, 0) PreviousColumn.
    if (std::fabs(x) > std::fabs(y))
        return x > 0 ? Direction_NextColumn : Direction_PreviousColumn;
    if (y > 0)
        return Direction_NextRow;
    if (y < 0)
        return Direction_PreviousRow;
    return x > 0 ? Direction_NextColumn : Direction_PreviousColumn;
}
