#include "src/Game/Board/cCursor.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Game/Board/cBoard.h"

cCursor::cCursor(cView* _parent) : cDynamicControl<cPicture>(_parent) {}

cCursor::~cCursor() noexcept(false) = default;

void cCursor::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDynamicControl<cPicture>::getXMLKeys(keys);
    keys.insert(keys.end(), {u"ShowTime", u"HideTime"});
}

void cCursor::loadXML(iXML* xml_doc)
{
    Engine::guard("void cCursor::loadXML(iXML* xml_doc)", [&] {
        cDynamicControl<cPicture>::loadXML(xml_doc);
        if (xml_doc == nullptr)
            return;
        m_layoutDeep = getDeep();
        fromWString((*xml_doc)[u"ShowTime"], ShowTime);
        fromWString((*xml_doc)[u"HideTime"], HideTime);
    });
}

void cCursor::selectItem(cControl* item)
{
    Engine::guard("void cCursor::selectItem(cItem* _item)", [&] {
        if (item == nullptr)
            return;
        cView::show();
        // Its fade runs in the frame's processing.
        cView::enable();
        setAlpha(0);
        // A fade-out cut short must not hide the cursor at the end of this fade-in.
        setRealphaCallback(nullptr);
        // A show time of 0 or less shows the cursor at once.
        if (ShowTime > 0)
            realphaTo(1, 1.0f / ShowTime, nullptr);
        else
        {
            stopRealpha(false);
            setAlpha(1);
        }
        setPosition(item->getPosition());
        // As a child it rides with its item's depth (a pressed piece, raised above its neighbours, raises it too)
        // and keeps what that did when it leaves: each selection starts it at the layout's depth, or the raises of
        // the pieces selected one after another would pile up and lift it over the help clouds and the popups.
        setDeep(m_layoutDeep);
        setParent(item);
    });
}

void cCursor::deselect()
{
    Engine::guard("void cCursor::deselect()", [&] {
        if (HideTime > 0)
        {
            realphaTo(0, 1.0f / HideTime, &onHide);
            return;
        }
        // A hide time of 0 or less hides the cursor at once.
        stopRealpha(false);
        setRealphaCallback(nullptr);
        setAlpha(0);
        onHide(this);
    });
}

void cCursor::clear()
{
    onHide(this);
}

void cCursor::onHide(cDynamicControl<cPicture>* self)
{
    if (!cView::isValid(self))
        return;
    self->setParent(cBoard::getInstance());
    self->cView::hide();
}
