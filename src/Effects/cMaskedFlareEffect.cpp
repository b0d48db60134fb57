/*
 * Runs the flare effect. loadXML reads the timing, path and alphas, configures the flare prototype
 * from its node and hides it. process counts down and calls startEffect, which copies the
 * prototype and gives the copy one timed operation. OnMiddle carries a two-stage copy on, and
 * OnFlareFinish discards a copy when its last operation ends. A copy left with nothing to run is
 * kept through keepStanding, which tracks it by pointer and serial so that one destroyed elsewhere
 * is never touched.
 */
#include "src/Effects/cMaskedFlareEffect.h"

#include "engine/core/cScavenger.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

cMaskedFlareEffect::cMaskedFlareEffect(cView* _parent) : cPicture(_parent)
{
    Engine::guard("cMaskedFlareEffect::cMaskedFlareEffect(cView* _parent)", [&] { flare = new cFlare(this); });
}

// m_standing is not copied: the standing copy belongs to the source effect.
cMaskedFlareEffect::cMaskedFlareEffect(const cMaskedFlareEffect& _copy)
    : cPicture(_copy), Play(_copy.Play), Period(_copy.Period), StartDelay(_copy.StartDelay), countdown(_copy.countdown),
      StartPosition(_copy.StartPosition), EndPosition(_copy.EndPosition), Speed(_copy.Speed),
      StartAlpha(_copy.StartAlpha), MiddleAlpha(_copy.MiddleAlpha), FinishAlpha(_copy.FinishAlpha),
      AlphaSpeed(_copy.AlphaSpeed)
{
    Engine::guard("cMaskedFlareEffect::cMaskedFlareEffect(const cMaskedFlareEffect& _copy)", [&] {
        // The copy of the prototype starts under the source and moves under this effect.
        flare = new cFlare(*_copy.flare);
        flare->setParent(this);
    });
}

void cMaskedFlareEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.insert(keys.end(), {u"StartDelay", u"StartPosition", u"Play", u"EndPosition", u"Speed", u"Period",
                             u"StartAlpha", u"MiddleAlpha", u"FinishAlpha", u"AlphaSpeed"});
}

void cMaskedFlareEffect::loadXML(iXML* xml_doc)
{
    Engine::guard("void cMaskedFlareEffect::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml_doc);
        if (xml_doc == nullptr)
            return;
        Animation::readKey(xml_doc, u"StartDelay", StartDelay);
        Animation::readKey(xml_doc, u"StartPosition", StartPosition);
        Animation::readKey(xml_doc, u"Play", Play);
        Animation::readKey(xml_doc, u"EndPosition", EndPosition);
        Animation::readKey(xml_doc, u"Speed", Speed);
        Animation::readKey(xml_doc, u"Period", Period);
        Animation::readKey(xml_doc, u"StartAlpha", StartAlpha);
        Animation::readKey(xml_doc, u"MiddleAlpha", MiddleAlpha);
        Animation::readKey(xml_doc, u"FinishAlpha", FinishAlpha);
        Animation::readKey(xml_doc, u"AlphaSpeed", AlphaSpeed);
        // Loading restarts the countdown, so the first flare after a reload waits StartDelay.
        countdown = StartDelay;
        iXML* node = nullptr;
        if (flare != nullptr && xml_doc->get("Flare", node) && node != nullptr)
            flare->loadXML(node);
        // The prototype itself is only ever copied; startEffect shows each copy it makes.
        if (flare != nullptr)
            flare->hide();
    });
}

void cMaskedFlareEffect::process()
{
    Engine::guard("void cMaskedFlareEffect::process()", [&] {
        // The serial is taken before the picture's step, which may destroy this effect; isAlive
        // with it tells whether the rest of the step may run.
        const auto serial = getSerial();
        cPicture::process();
        if (!isAlive(this, serial) || !Play)
            return;
        countdown -= Animation::frameTime();
        // The test is strictly below 0, so with StartDelay 0 the first flare comes on the first
        // frame with a positive frame time. With StartDelay 1 and Period 5, flares start about 1,
        // 6 and 11 seconds after playEffect.
        if (countdown < 0)
        {
            countdown = Period;
            startEffect();
        }
    });
}

void cMaskedFlareEffect::setPosition(const Vector2& _position)
{
    Engine::guard("void cMaskedFlareEffect::setPosition(const Vector2& _position)", [&] {
        const Vector2 old = getPosition();
        const Vector2 delta(_position.x - old.x, _position.y - old.y);
        cControl::setPosition(_position);
        // Example: moving from (10, 10) to (15, 7) gives a delta of (5, -3), so a StartPosition of
        // (0, 0) becomes (5, -3) and the path keeps its place relative to the effect.
        StartPosition = Vector2(StartPosition.x + delta.x, StartPosition.y + delta.y);
        EndPosition = Vector2(EndPosition.x + delta.x, EndPosition.y + delta.y);
    });
}

void cMaskedFlareEffect::playEffect()
{
    Play = true;
    countdown = StartDelay;
}

void cMaskedFlareEffect::stopEffect()
{
    Play = false;
}

cMaskedFlareEffect::eFlareKind cMaskedFlareEffect::flareKind() const
{
    // The checks run in order. Differing positions make a gleam whatever the alphas, and equal
    // alphas throughout leave a plain flare with no operation.
    if (StartPosition.x != EndPosition.x || StartPosition.y != EndPosition.y)
        return eFlareKind::gleam;
    if (MiddleAlpha != StartAlpha)
        return eFlareKind::twoStageGlint;
    if (FinishAlpha != StartAlpha)
        return eFlareKind::oneStageGlint;
    return eFlareKind::plain;
}

Bool cMaskedFlareEffect::canRun(eFlareKind kind) const
{
    switch (kind)
    {
    case eFlareKind::gleam:
        return Speed > 0;
    case eFlareKind::twoStageGlint:
        // The half speed is tested because each of the two stages runs at it.
        return AlphaSpeed * 0.5f > 0;
    case eFlareKind::oneStageGlint:
        return AlphaSpeed > 0;
    case eFlareKind::plain:
        // A plain flare has nothing to run, so it always counts as unable to run.
        break;
    }
    return false;
}

Bool cMaskedFlareEffect::hasStanding() const
{
    // The serial check keeps a copy destroyed elsewhere from being used, and the parent check
    // drops one that has moved under another view.
    return m_standing != nullptr && isAlive(m_standing, m_standingSerial) && m_standing->getParent() == this;
}

void cMaskedFlareEffect::keepStanding(cFlare* copy)
{
    // Passing the standing copy itself again does not discard it.
    if (hasStanding() && m_standing != copy)
        discard(m_standing);
    m_standing = copy;
    m_standingSerial = copy->getSerial();
}

void cMaskedFlareEffect::startEffect()
{
    Engine::guard("void cMaskedFlareEffect::startEffect()", [&] {
        if (flare == nullptr)
            return;
        const eFlareKind kind = flareKind();
        // A flare that would only stand where one already stands is not made again.
        if (!canRun(kind) && hasStanding())
            return;
        auto* copy = new cFlare(*flare);
        // Copies come from the prototype, which loadXML hid, so each one must be enabled and
        // shown.
        copy->enable();
        copy->show();
        switch (kind)
        {
        case eFlareKind::gleam:
            copy->setBasePosition(StartPosition);
            copy->setPosition(StartPosition);
            copy->moveTo(EndPosition, Speed, 0, &OnFlareFinish);
            break;
        case eFlareKind::twoStageGlint:
            copy->setBaseAlpha(StartAlpha);
            copy->setAlpha(StartAlpha);
            copy->realphaTo(MiddleAlpha, AlphaSpeed * 0.5f, &OnMiddle);
            break;
        case eFlareKind::oneStageGlint:
            copy->setBaseAlpha(StartAlpha);
            copy->setAlpha(StartAlpha);
            copy->realphaTo(FinishAlpha, AlphaSpeed, &OnFlareFinish);
            break;
        case eFlareKind::plain:
            break;
        }
        // An operation too small to take any time never runs: such a flare stands like one that started none.
        if (!copy->isDynamic())
            keepStanding(copy);
    });
}

void cMaskedFlareEffect::OnMiddle(cFlare* self)
{
    Engine::guard("void cMaskedFlareEffect::OnMiddle(cDynamicControl<cPicture>* self)", [&] {
        // The copy's parent is the effect whose prototype it was copied from, since a copied flare
        // starts under the source's parent.
        auto* effect = dynamic_cast<cMaskedFlareEffect*>(self->getParent());
        if (effect == nullptr)
            return;
        // When the first stage already ended on FinishAlpha there is no second stage, and the copy
        // becomes the standing one.
        if (self->getAlpha() != effect->FinishAlpha)
            self->realphaTo(effect->FinishAlpha, effect->AlphaSpeed * 0.5f, &OnFlareFinish);
        if (!self->isDynamic())
            effect->keepStanding(self);
    });
}

void cMaskedFlareEffect::OnFlareFinish(cFlare* self)
{
    // keepStanding uses the same discard for an earlier standing copy.
    discard(self);
}
