#pragma once
// The one button that leads from the between-levels screens into the next level. At most one exists; the shop and
// the level's finish panel each take the existing one under themselves (or make it) and set their own click
// handler. Its decorative pictures and its caption, children of the button, are placed relative to it by
// "Shop/HeartsButton.xml". The view tree owns the button, its pictures and its caption.
#include "engine/Ui/cAnimButton.h"
#include "engine/core/cSingleton.h"

#include <vector>

class cTextLine;

class cHeartsButton : public cAnimButton, public Engine::cSingleton<cHeartsButton>
{
public:
    // The button under the parent (which may be null), loaded from "Shop/HeartsButton.xml"; a second one throws
    // "Object already exist.".
    explicit cHeartsButton(cView* _parent);
    ~cHeartsButton() noexcept(false) override;

    // The animated button's keys, then one picture per "Picture" of "Background" and the text line "Caption"
    // (which says what the button does), each position read relative to the button.
    void loadXML(iXML* xml_doc) override;
    // Starts the level module; the count is not used.
    void play(UInt _count);

    const std::vector<cPicture*>& getBackground() const { return m_background; }
    cTextLine* getCaption() const { return m_caption; }

private:
    std::vector<cPicture*> m_background;
    cTextLine* m_caption = nullptr;
};
