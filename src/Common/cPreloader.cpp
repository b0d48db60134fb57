/*
 * Builds the loading screen from its resource file and keeps the bar's lid turning with the fill.
 * loadXML loads the bar, then derives the lid's circumference from the given or measured radius.
 * setCurrent passes the value to the bar and turns the lid by the distance its fill covers,
 * measured against that circumference.
 */
#include "src/Common/cPreloader.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>

namespace
{
// 2 pi as a Float.
constexpr Float fullTurn = 6.2831855f;
constexpr Float degreesPerTurn = 360.0f;
} // namespace

cPreloader::cPreloader() : cBack(nullptr)
{
    Engine::guard("cPreloader::cPreloader()", [&] {
        // The bar is made before loading because loadXML hands it its node and asks it for the
        // lid.
        m_progress = new cProgressFloat(this);
        iXML* document = cResourceManager::getInstance()->getXML("Preloader.xml");
        loadXML(document);
        document->release();
    });
}

cPreloader::~cPreloader() noexcept(false) = default;

void cPreloader::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBack::getXMLKeys(keys);
    keys.push_back(u"LidRadius");
}

void cPreloader::loadXML(iXML* xml)
{
    Engine::guard("void cPreloader::loadXML(iXML* xml_doc)", [&] {
        cBack::loadXML(xml);
        if (xml == nullptr)
            return;
        iXML* progress = nullptr;
        if (xml->get("Progress", progress) && progress != nullptr)
            m_progress->loadXML(progress);
        fromWString((*xml)[u"LidRadius"], m_lidRadius);
        if (!(m_lidRadius > 0))
            if (const cPicture* lid = m_progress->getLid())
                m_lidRadius = std::max(lid->getSize().x, lid->getSize().y);
        // A radius of 20 gives a circumference of about 125.7. A radius still at 0 gives 0, which
        // setCurrent takes as no rolling.
        m_lidCircumference = m_lidRadius * fullTurn;
    });
}

void cPreloader::setMaxValue(const Float& v)
{
    Engine::guard("void cPreloader::setMaxValue(const float& _v)", [&] { m_progress->setMaxValue(v); });
}

void cPreloader::setCurrent(const Float& v)
{
    Engine::guard("void cPreloader::setCurrent(const float& _v)", [&] {
        m_progress->setCurrentValue(v);
        cPicture* lid = m_progress->getLid();
        if (lid == nullptr)
            return;
        // A lid without a size has no circumference to roll on: it stays as it is.
        if (!(m_lidCircumference > 0))
            return;
        // A bar 400 wide at v 0.5 gives a distance of 200. With a circumference of 125.7 the angle
        // is about 573 degrees, and side 1 turns it the other way.
        const Float distance = m_progress->getSize().x * v;
        Float angle = distance / m_lidCircumference * degreesPerTurn;
        if (m_progress->getSide() == 1)
            angle = -angle;
        lid->setAngle(angle);
    });
}
