#pragma once
// The base of every full screen and large panel: a plain view that, loaded from a node, builds its background
// layer from the same node (pictures and nine-slice borders, text lines, multi-line texts and particle effects)
// and keeps the set of those views, which a slide group moves with the screen.
#include "engine/Ui/UI.h"
#include "engine/Ui/cView.h"

class cBack : public cView
{
public:
    explicit cBack(cView* parent);
    // The background views stay children and go with the view's own children.
    ~cBack() noexcept(false) override;

    // The view keys, then the background.
    void loadXML(iXML* xml) override;
    // Creates the background children of the node and adds them to the set; a second call adds a second layer.
    virtual void loadBack(iXML* xml);

    // Every view the background loading made; plain pointers, never deleted through the set.
    const UI::VIEW_SET& getBackgroundViews() const { return m_backgroundViews; }

protected:
    UI::VIEW_SET m_backgroundViews;
};
