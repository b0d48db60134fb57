#pragma once
// A button whose face is assembled from pieces described in its node: back pictures or framed pictures, fixed
// texts, wrapped texts and particle effects ("Background", "BackText", "BackMultitext", "BackNova"), tags (small
// captioned pictures the game shows or hides one by one) and text lines the game fills in by index. The state
// frames belong to the button's own picture; the pieces keep their look whatever the state. Every piece, tag and
// text is a child of the button and goes with the view tree.
#include "engine/Ui/cAnimButton.h"

#include <vector>

class cMultilineText;
class cTextLine;

class cCompositeButton : public cAnimButton
{
public:
    // A small picture with a caption over the button.
    class cButtonTag : public cPicture
    {
    public:
        // The picture under the parent, then its caption as a child.
        explicit cButtonTag(cView* parent);
        ~cButtonTag() noexcept(false) override = default;

        // The picture's keys, then the caption from the child "Text" when there is one.
        void loadXML(iXML* xml) override;

        cMultilineText* getCaption() const { return m_caption; }

    private:
        cMultilineText* m_caption = nullptr;
    };

    explicit cCompositeButton(cView* parent);
    // A copy would share the pieces of its source.
    cCompositeButton(const cCompositeButton&) = delete;
    cCompositeButton& operator=(const cCompositeButton&) = delete;
    ~cCompositeButton() noexcept(false) override = default;

    // The button's keys, the back pieces, "Tags", "UseTextPosition", then "Texts" (each placed on the button
    // unless UseTextPosition is set). Children of each group are taken in the node's child order: by element name,
    // same-named ones in document order.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Index operations past the end do nothing, answer false or an empty text.
    // The tag's own visible flag, whatever the button's.
    virtual Bool isTagVisible(const UInt& index);
    virtual void visibleTag(const UInt& index, const Bool& visible);
    virtual void visibleAllTags(const Bool& visible);
    // The text as the line stores it (already translated when the line is localised).
    virtual WString getText(const UInt& index);
    virtual void setText(const UInt& index, const WString& text);

    const std::vector<cView*>& getBackParts() const { return m_backParts; }
    const std::vector<cButtonTag*>& getTags() const { return m_tags; }
    const std::vector<cTextLine*>& getTexts() const { return m_texts; }

    // Off: every line of "Texts" stands on the button's position.
    Bool UseTextPosition = false;

private:
    std::vector<cView*> m_backParts;
    std::vector<cButtonTag*> m_tags;
    std::vector<cTextLine*> m_texts;
};
