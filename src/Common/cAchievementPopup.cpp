/*
 * Drives the notice of a newly taken achievement. Construction makes the four child fields and
 * loads the layout, which also fixes the resting place and the timings. show fills the fields from
 * the manager's record and resets the clock. process then advances elapsed by the scaled frame
 * time each frame and places the panel where positionAt says. positionAt splits the time into
 * slide-in, rest and slide-out phases measured from shownPosition, shifted by game_offset on the
 * level screen. Once the slide-out ends, process hides and disables the panel.
 */
#include "src/Common/cAchievementPopup.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/iLevelScreen.h"

namespace
{

const String popupFile = "Achivments/AchievementsPopup.xml";

// Whether the level screen is shown: its resting place then moves by game_offset.
Bool isLevelScreenShown()
{
    return iLevelScreen::isShown();
}

// A factor of 1 gives the hidden place and 0 the resting place.
Vector2 minus(const Vector2& a, const Vector2& b, Float factor)
{
    return Vector2(a.x - b.x * factor, a.y - b.y * factor);
}

} // namespace

cAchievementPopup::cAchievementPopup(cView* _parent) : cBorder(_parent)
{
    Engine::guard("cAchievementPopup::cAchievementPopup(cView* _parent)", [&] {
        // The fields must exist before loadXML, which loads each one from its child element.
        makeFields();
        iXML* document = cResourceManager::getInstance()->getXML(popupFile);
        loadXML(document);
        // Only the cache's document is released here; a layout passed to the other constructor is
        // not released by the pop-up.
        document->release();
    });
}

cAchievementPopup::cAchievementPopup(cView* _parent, iXML* layout) : cBorder(_parent)
{
    Engine::guard("cAchievementPopup::cAchievementPopup(cView* _parent)", [&] {
        makeFields();
        loadXML(layout);
    });
}

void cAchievementPopup::makeFields()
{
    FieldName = new cMultilineText(this);
    FieldText1 = new cMultilineText(this);
    FieldText2 = new cMultilineText(this);
    FieldIcon = new cPicture(this);
}

void cAchievementPopup::loadXML(iXML* xml_doc)
{
    Engine::guard("void cAchievementPopup::loadXML(iXML* xml_doc)", [&] {
        cBorder::loadXML(xml_doc);
        fromWString((*xml_doc)[u"time_show"], time_show);
        fromWString((*xml_doc)[u"time_display"], time_display);
        fromWString((*xml_doc)[u"time_showdown"], time_showdown);
        fromWString((*xml_doc)[u"game_offset"], game_offset);
        fromWString((*xml_doc)[u"hiding_offset"], hiding_offset);
        iXML* child = nullptr;
        // A field whose element is missing keeps its defaults.
        if (xml_doc->get("FieldIcon", child))
            FieldIcon->loadXML(child);
        if (xml_doc->get("FieldText1", child))
            FieldText1->loadXML(child);
        if (xml_doc->get("FieldText2", child))
            FieldText2->loadXML(child);
        if (xml_doc->get("FieldName", child))
            FieldName->loadXML(child);
        // Taken after the border's keys have set the position, so the layout's position becomes
        // the resting place.
        shownPosition = getPosition();
        // For example, a panel 120 high with no offset gets (0, 120) and starts at the resting y
        // minus 120.
        if (hiding_offset.x == 0 && hiding_offset.y == 0)
            hiding_offset = Vector2(0, getSize().y);
    });
}

void cAchievementPopup::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    keys.insert(keys.end(), {u"time_show", u"time_display", u"time_showdown", u"game_offset", u"hiding_offset"});
}

void cAchievementPopup::show(eAchievement id)
{
    Engine::guard("void cAchievementPopup::show(eAchievement _id)", [&] {
        // Resetting the clock restarts the slide, even if an earlier one was still running.
        elapsed = 0.0f;
        // Without a manager the fields are filled from an empty record.
        static const sAchievement none;
        cAchievementManager* manager = cAchievementManager::getInstance();
        const sAchievement& record = manager != nullptr ? manager->getAchievementInfo(id) : none;
        // The texts arrive translated: the fields show them as they are.
        FieldName->setLocalized(false);
        FieldText1->setLocalized(false);
        FieldName->setText(record.caption, false);
        FieldText1->setText(record.text, false);
        FieldText2->setText(WString(), false);
        FieldIcon->setPicture(record.icon);
        cView::show();
        enable();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("AchievementGet");
    });
}

Vector2 cAchievementPopup::positionAt(Float time, Bool& hidden) const
{
    hidden = false;
    Vector2 base = shownPosition;
    if (isLevelScreenShown())
        base = Vector2(base.x + game_offset.x, base.y + game_offset.y);
    // Example with time_show 1: at 0.5 s, t is 0.5 and the factor is 1 - 0.125 = 0.875, so the
    // panel is still seven eighths of the offset away from rest.
    if (time < time_show)
    {
        // In from the hidden place: slow at first, arriving at full speed.
        const Float t = time / time_show;
        return minus(base, hiding_offset, 1.0f - t * t * t);
    }
    // From time_show to time_show + time_display (1 to 4 s with the defaults) it rests.
    if (time <= time_show + time_display)
        return base;
    // The slide-out is linear: with the default 0.16 s, 0.08 s into it the panel is halfway back.
    const Float u = (time - time_show - time_display) / time_showdown;
    if (u >= 1.0f)
    {
        hidden = true;
        // Returns the current position, so the last frame before hiding does not jump.
        return getPosition();
    }
    return minus(base, hiding_offset, u);
}

void cAchievementPopup::process()
{
    Engine::guard("void cAchievementPopup::process()", [&] {
        cBorder::process();
        if (cTimer* timer = cTimer::getInstance())
            elapsed += timer->getScaledFrameTime();
        Bool hidden = false;
        const Vector2 position = positionAt(elapsed, hidden);
        if (hidden)
        {
            // The announcement is over: hidden and disabled, which also ends this processing.
            hide();
            disable();
            return;
        }
        setPosition(position);
    });
}
