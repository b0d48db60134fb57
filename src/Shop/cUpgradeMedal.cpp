/*
 * An upgrade medal button built from its layout: background pieces, glow effects and gem sockets.
 * Each piece is recorded as a part with its base size and its offset from the medal. setScale can
 * then resize the whole group about the medal's position, and the open pulse drives it through
 * cSinusScaleAnimation. A socket holds a gem (with an idle effect and an open effect), an effect
 * for the empty state and a lock picture. setUpgrade shows gems in the first n sockets, and
 * openGem plays the open effect on sockets from the current upgrade up to n. Socket clicks go
 * through the static onSocketClick to the medal's callback, which receives the medal's tag and the
 * socket's position. While selected, the medal is pinned to one frame.
 */
#include "src/Shop/cUpgradeMedal.h"

#include "engine/Ui/cBorder.h"
#include "engine/core/Guard.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"
#include "src/Shop/iShopScreen.h"

#include <cmath>

using Engine::cNovaEffect;

namespace
{

// Every child of the node in child order, also those the node cannot hand out (skipped).
template <class F> void forEachChildOf(iXML* node, F&& step)
{
    // The index handed to the step is the child's position, skipped children included.
    const UInt count = node->getChildCount();
    for (UInt i = 0; i < count; ++i)
    {
        iXML* child = nullptr;
        if (node->get(i, child, nullptr) && child != nullptr)
            step(i, child);
    }
}

} // namespace

cUpgradeMedal::cGem::cGem(cView* parent) : cPicture(parent)
{
    // The idle effect plays once loaded; the open effect only serves as a template that openGem
    // copies.
    effect = new cNovaEffect(this, String());
    openEffect = new cNovaEffect(this, String());
}

void cUpgradeMedal::cGem::loadXML(iXML* xml)
{
    Engine::guard("void cUpgradeMedal::cGem::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml);
        iXML* node = nullptr;
        if (xml != nullptr && xml->get("Effect", node))
            effect->loadXML(node);
        effect->play(false, 0, nullptr, nullptr);
        if (xml != nullptr && xml->get("OpenEffect", node))
            openEffect->loadXML(node);
    });
}

void cUpgradeMedal::cGem::openGem()
{
    show();
    // A fresh copy is played on each call, so the loaded template is left unchanged for later
    // opens.
    auto* copy = new cNovaEffect(*openEffect);
    // The copy goes under the shop's effects parent when there is one; otherwise it stays under
    // the gem.
    if (iShopScreen* shop = iShopScreen::getInstance(); shop != nullptr && shop->getEffectsParent() != nullptr)
        copy->setParent(shop->getEffectsParent());
    // It outlives the scroll and the medal, so it must go by itself when its life ends.
    copy->play(true, 0, nullptr, nullptr);
}

cUpgradeMedal::cSocket::cSocket(cView* parent) : cAnimButton(parent)
{
    gem = new cGem(this);
    emptyEffect = new cNovaEffect(this, String());
    lockPicture = new cPicture(this);
}

void cUpgradeMedal::cSocket::loadXML(iXML* xml)
{
    Engine::guard("void cUpgradeMedal::cSocket::loadXML(iXML* xml_doc)", [&] {
        cAnimButton::loadXML(xml);
        iXML* node = nullptr;
        if (xml != nullptr && xml->get("Gem", node))
            gem->loadXML(node);
        if (xml != nullptr && xml->get("EmptyEffect", node))
            emptyEffect->loadXML(node);
        if (xml != nullptr && xml->get("LockPicture", node))
            lockPicture->loadXML(node);
        // The lock picture is always hidden after loading, whatever the layout says.
        lockPicture->hide();
        // The empty effect plays from the start; showGem hides it and hideGem brings it back.
        emptyEffect->play(false, 0, nullptr, nullptr);
    });
}

void cUpgradeMedal::cSocket::showGem()
{
    gem->show();
    emptyEffect->hide();
}

void cUpgradeMedal::cSocket::hideGem()
{
    gem->hide();
    emptyEffect->show();
}

void cUpgradeMedal::cSocket::openGem()
{
    emptyEffect->hide();
    gem->openGem();
}

void cUpgradeMedal::cSinusScaleAnimation::change(const Float& value, const Float)
{
    // The sine value is applied as the medal's scale; nothing happens until a medal is set, as
    // openMedal does on its copies.
    if (medal != nullptr)
        medal->setScale(value);
}

cUpgradeMedal::cUpgradeMedal(cView* parent) : cAnimatedControl<Engine::cAnimButton>(parent)
{
    // A template that loadXML fills and openMedal copies; the medal owns it and deletes it in the
    // destructor.
    openAnimation = new cSinusScaleAnimation(this);
}

cUpgradeMedal::~cUpgradeMedal() noexcept(false)
{
    delete openAnimation;
}

void cUpgradeMedal::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cAnimButton::getXMLKeys(keys);
    keys.push_back(u"frame_selected");
}

void cUpgradeMedal::addPart(cControl* control)
{
    // The offset is taken from positions at the time of the call, so a part must already be loaded
    // and placed.
    const Vector2 offset(control->getPosition().x - getPosition().x, control->getPosition().y - getPosition().y);
    parts.push_back({control, control->getSize(), offset});
}

void cUpgradeMedal::loadXML(iXML* xml)
{
    Engine::guard("void cUpgradeMedal::loadXML(iXML* xml_doc)", [&] {
        cAnimButton::loadXML(xml);
        // The medal itself is the first part, with a zero offset: scaling resizes it in place.
        parts.push_back({this, getSize(), Vector2(0, 0)});
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"frame_selected"], frameSelected);
        iXML* node = nullptr;
        if (xml->get("OpenAnimation", node))
        {
            openAnimation->loadXML(node);
            m_hasOpenAnimation = true;
        }
        if (xml->get("Background", node))
            forEachChildOf(node, [&](UInt, iXML* child) {
                UInt columns = 0, rows = 0;
                Vector2 topLeft(0, 0), bottomRight(0, 0);
                fromWString((*child)[u"anim_columns"], columns);
                fromWString((*child)[u"anim_rows"], rows);
                fromWString((*child)[u"sliceTopLeft"], topLeft);
                fromWString((*child)[u"sliceBottomRight"], bottomRight);
                // For example, 0.4 truncates to 0 and counts as zero, 12.6 does not, and a NaN
                // never does.
                const auto zero = [](Float v) { return std::isfinite(v) && std::trunc(v) == 0; };
                cPicture* element = nullptr;
                // A piece that has an animation grid, or has all four slice values at zero,
                // becomes a plain picture; any other slice makes it a border.
                if ((columns != 0 && rows != 0) ||
                    (zero(topLeft.x) && zero(topLeft.y) && zero(bottomRight.x) && zero(bottomRight.y)))
                    element = new cPicture(this);
                else
                    element = new cBorder(this);
                element->loadXML(child);
                addPart(element);
            });
        if (xml->get("BackNova", node))
            forEachChildOf(node, [&](UInt, iXML* child) {
                auto* effect = new cNovaEffect(this, String());
                effect->loadXML(child);
                effect->play(false, 0, nullptr, nullptr);
                addPart(effect);
            });
        if (xml->get("Sockets", node))
            forEachChildOf(node, [&](UInt i, iXML* child) {
                auto* socket = new cSocket(this);
                socket->setOnClick(&cUpgradeMedal::onSocketClick);
                // Tag and index are the child's position, which a click reports as the socket
                // number.
                socket->setTag(static_cast<Int>(i));
                socket->setIndex(static_cast<Int>(i));
                socket->setMedalTag(getTag());
                socket->loadXML(child);
                sockets.push_back(socket);
                addPart(socket);
            });
    });
}

void cUpgradeMedal::setStatePicture(eButtonState state)
{
    if (selected)
    {
        // While selected, the pinned frame wins over every button state.
        setAnimFrame(frameSelected);
        markDirty();
        return;
    }
    cAnimButton::setStatePicture(state);
}

void cUpgradeMedal::setSelected(const Bool& value)
{
    selected = value;
    eButtonState state = getState();
    // A negative state is treated as normal.
    if (static_cast<Int>(state) < 0)
        state = BS_NORMAL;
    setStatePicture(state);
}

cUpgradeMedal::cSocket* cUpgradeMedal::getSocket(const UInt& index) const
{
    return index < sockets.size() ? sockets[index] : nullptr;
}

void cUpgradeMedal::setUpgrade(const UInt& n)
{
    // For example, with 3 sockets setUpgrade(2) fills sockets 0 and 1 and empties socket 2. An n
    // above the socket count is ignored, leaving the medal unchanged.
    if (n > sockets.size())
        return;
    upgrade = n;
    for (UInt i = 0; i < sockets.size(); ++i)
    {
        if (i < n)
            sockets[i]->showGem();
        else
            sockets[i]->hideGem();
    }
}

void cUpgradeMedal::openGem(const UInt& n)
{
    if (n > sockets.size())
        return;
    // For example, with upgrade 1 and n 3, sockets 1 and 2 open. The stored upgrade is not changed
    // here.
    for (UInt i = upgrade; i < sockets.size(); ++i)
        if (i < n)
            sockets[i]->openGem();
}

void cUpgradeMedal::openMedal()
{
    show();
    // Without a pulse in the layout the sine's defaults would collapse the medal to nothing.
    if (!m_hasOpenAnimation)
        return;
    // Each open gets its own copy of the template, bound to this medal.
    auto* pulse = new cSinusScaleAnimation(*openAnimation);
    pulse->medal = this;
    startAnimation(pulse);
}

void cUpgradeMedal::setScale(const Float& scale)
{
    const Vector2 origin = getPosition();
    for (sMedalPart& part : parts)
    {
        part.control->setSize(Vector2(part.baseSize.x * scale, part.baseSize.y * scale));
        part.control->setPosition(Vector2(origin.x + part.offset.x * scale, origin.y + part.offset.y * scale));
    }
}

Bool cUpgradeMedal::pointInRound(const Vector2& point) const
{
    // The radius is 35% of the width, measured from the medal's position: a width of 200 gives 70.
    const Float radius = getSize().x * 0.5f * 0.7f;
    const Float dx = point.x - getPosition().x;
    const Float dy = point.y - getPosition().y;
    return dx * dx + dy * dy <= radius * radius;
}

void cUpgradeMedal::onSocketClick(cButtonPrototype* sender)
{
    // A socket's parent is the medal that built it, and the callback receives the medal's tag and
    // the socket's position.
    auto* medal = dynamic_cast<cUpgradeMedal*>(sender->getParent());
    if (medal != nullptr && medal->socketClickCallback != nullptr)
        medal->socketClickCallback(medal->getTag(), sender->getTag());
}
