/*
 * Loading from a node reads the plain view's keys first, then has the border code build background
 * views from that same node, and records each one in the set.
 */
#include "engine/Ui/Back/cBack.h"

#include "engine/Ui/cBorder.h"
#include "engine/core/Guard.h"

cBack::cBack(cView* parent) : cView(parent) {}

cBack::~cBack() noexcept(false)
{
    m_backgroundViews.clear();
}

void cBack::loadXML(iXML* xml)
{
    Engine::guard("cBack::loadXML", [&] {
        cView::loadXML(xml);
        loadBack(xml);
    });
}

void cBack::loadBack(iXML* xml)
{
    Engine::guard("void cBack::loadBack(iXML* xml_doc)", [&] {
        for (cView* view : cBorder::makeBackground(this, xml))
            m_backgroundViews.insert(view);
    });
}
