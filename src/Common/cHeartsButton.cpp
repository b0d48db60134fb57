/*
 * Builds the hearts button from its layout file and starts the game module when played. The
 * constructor reads the layout through the resource cache and hands it to loadXML. loadXML lets
 * the animated button read its own keys first, so the button's position is known before the
 * caption and pictures are shifted by it.
 */
#include "src/Common/cHeartsButton.h"

#include "engine/Ui/cPicture.h"
#include "engine/core/Guard.h"
#include "engine/text/cTextLine.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Game/cGameModule.h"

namespace
{
const String layoutFile = "Shop/HeartsButton.xml";
}

cHeartsButton::cHeartsButton(cView* _parent) : cAnimButton(_parent)
{
    Engine::guard("cHeartsButton::cHeartsButton(cView* _parent)", [&] {
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        document->release();
    });
}

// The pictures are views of the tree and go with it; the list only refers to them.
cHeartsButton::~cHeartsButton() noexcept(false) = default;

void cHeartsButton::loadXML(iXML* xml_doc)
{
    Engine::guard("void cHeartsButton::loadXML(iXML* xml_doc)", [&] {
        if (xml_doc == nullptr)
            return;
        // Base keys come first, because placeRelative reads the position this call sets.
        cAnimButton::loadXML(xml_doc);
        const auto placeRelative = [this](cControl* control) {
            const Vector2& own = getPosition();
            const Vector2& read = control->getPosition();
            // Positions in the file are offsets: a caption read at (10, 5) under a button at (100,
            // 200) ends at (110, 205).
            control->setPosition(Vector2(own.x + read.x, own.y + read.y));
        };
        iXML* caption = nullptr;
        if (xml_doc->get("Caption", caption) && caption != nullptr)
        {
            // A second loadXML reuses the caption, but it appends a new set of pictures.
            if (m_caption == nullptr)
                m_caption = new cTextLine(this);
            m_caption->loadXML(caption);
            placeRelative(m_caption);
        }
        iXML* background = nullptr;
        // Without Background, the caption is still kept and only the pictures are skipped.
        if (!xml_doc->get("Background", background) || background == nullptr)
            return;
        const UInt count = background->getNodeCount("Picture");
        for (UInt i = 0; i < count; ++i)
        {
            iXML* node = nullptr;
            // A node that cannot be read is skipped, so the list may hold fewer pictures than
            // count.
            if (!background->get(i, node, nullptr) || node == nullptr)
                continue;
            auto* picture = new cPicture(this);
            picture->loadXML(node);
            placeRelative(picture);
            m_background.push_back(picture);
        }
    });
}

void cHeartsButton::play(UInt)
{
    Engine::guard("void cHeartsButton::play(UInt _count)", [&] {
        // Without an application, play does nothing.
        if (auto* application = cApplication::getInstance())
            application->startModule(cGameModule::getInstance());
    });
}
