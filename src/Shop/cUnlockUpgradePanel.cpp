/*
 * The yes/no panel that announces a newly usable item colour. Its own keys are read only once the
 * panel exists; until then loadXML passes straight to the dialog. The panel reads a table that
 * maps acts to colours and turns an act into a colour. It then builds one medal picture per layout
 * child and shows only the picture at the chosen colour's position, with its caption. A delayed
 * show is counted down in absoluteProcess, which then fades the panel in.
 */
#include "src/Shop/cUnlockUpgradePanel.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cStringManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

namespace
{

// A medal picture of the panel: its node names the caption shown with it, beside the picture's own keys.
class cMedalPicture : public cPicture
{
public:
    using cPicture::cPicture;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override
    {
        cPicture::getXMLKeys(keys);
        keys.push_back(u"CaptionText");
    }
};

} // namespace

cUnlockUpgradePanel::cUnlockUpgradePanel(const char* xmlFile, UInt color, Int act)
    : cYesNo(nullptr, xmlFile), color(color), act(act)
{
    Engine::guard("cUnlockUpgradePanel::cUnlockUpgradePanel(const char* xml_file, UInt color, Int act)", [&] {
        // Set before the file is read below, so that this loadXML call reads the panel keys,
        // unlike the dialog's own call made during its construction.
        m_constructed = true;
        caption = new cMultilineText(this);
        // The dialog took its depth before the caption was made: the caption stands with the panel, so the veil
        // beneath the panel's lowest control stays over the shop.
        caption->setDeep(getDeep());
        if (xmlFile == nullptr)
            return;
        cResourceManager* cache = cResourceManager::getInstance();
        iXML* document = cache != nullptr ? cache->getXML(xmlFile) : nullptr;
        if (document == nullptr)
            return;
        loadXML(document);
        // The document comes from the resource cache and is released once it has been read. A
        // missing manager or file leaves the panel with only the dialog's keys.
        document->release();
    });
}

cUnlockUpgradePanel::~cUnlockUpgradePanel() noexcept(false) = default;

void cUnlockUpgradePanel::loadXML(iXML* xml)
{
    // The dialog's constructor reads its own keys through this slot before the panel exists.
    if (!m_constructed)
    {
        cYesNo::loadXML(xml);
        return;
    }
    Engine::guard("void cUnlockUpgradePanel::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        iXML* node = nullptr;
        if (xml->get("Caption", node))
            caption->loadXML(node);
        caption->hide();
        if (xml->get("ActsMedal", node))
        {
            const UInt count = node->getChildCount();
            for (UInt h = 0; h < count; ++h)
            {
                iXML* child = nullptr;
                // Acts are looked up by name, "Act0" up to one less than the child count. A
                // missing name adds no entry, so an act's index into actColors is its place among
                // the acts that were found.
                if (!node->get("Act" + toString(static_cast<Int>(h)), child))
                    continue;
                // An act that names no colour counts colour 0.
                UInt medalColor = 0;
                fromWString((*child)[u"medalColor"], medalColor);
                actColors.push_back(medalColor);
            }
        }
        if (act != -1)
        {
            // For example, act 2 with the table [3, 0, 1] gives colour 1. An act outside the table
            // keeps the constructor's colour, but no picture is shown and the caption stays
            // hidden.
            if (act >= 0 && static_cast<size_t>(act) < actColors.size())
                color = actColors[static_cast<size_t>(act)];
            else
            {
                sysLog("[cUnlockUpgradePanel] act " + toString(act) + " has no colour; no medal picture");
                m_hasColor = false;
            }
        }
        if (xml->get("MedalPictures", node))
        {
            const UInt count = node->getChildCount();
            for (UInt i = 0; i < count; ++i)
            {
                iXML* child = nullptr;
                if (!node->get(i, child, nullptr) || child == nullptr)
                    continue;
                const WString captionText = (*child)[u"CaptionText"];
                cPicture* picture = new cMedalPicture(this);
                picture->loadXML(child);
                // Colour is matched against the child's position, so colour 1 shows the second
                // child. Every other picture is built hidden.
                if (m_hasColor && i == color)
                {
                    picture->show();
                    cStringManager* strings = cStringManager::getInstance();
                    // CaptionText is a string-manager key; without a manager the key itself is
                    // shown.
                    caption->setText(strings != nullptr ? strings->getString(captionText) : captionText, true);
                    caption->show();
                }
                else
                    picture->hide();
                medalPictures.push_back(picture);
            }
        }
    });
}

void cUnlockUpgradePanel::showDelayed(Float seconds)
{
    showDelay = seconds;
    // A second call restarts the countdown with the new delay.
    showPending = true;
}

void cUnlockUpgradePanel::absoluteProcess()
{
    if (!showPending)
        return;
    // For example, a 0.05 s delay at 0.016 s frames counts down over four frames to about -0.014.
    // The panel fades in on the next frame, after the delay has been clamped to 0.
    if (showDelay > 0)
    {
        showDelay -= Animation::frameTime();
        return;
    }
    showDelay = 0;
    showPending = false;
    showTransparently();
}
