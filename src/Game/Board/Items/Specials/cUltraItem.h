#pragma once
// The ultra item, the special of colour 1 at level 2. Destroyed, it sends a comet to every other usable item of
// its recorded colours; each target bursts and is destroyed as its comet arrives. Without an upgrade it is a
// wildcard that matches with any colour and records the colours of the match it ends in; with an upgrade it is a
// colour bomb that joins no chain, takes the colour of the neighbour it is swapped with and makes a match of its
// own from that swap alone.
#include "src/Game/Board/Items/cDraggingItem.h"

#include <set>

class cUltraItem : public cDraggingItem
{
public:
    // The comet's flight, the target's burst delay, its destroy delay and its cue's delay.
    static constexpr Float cometTime = 0.5f;

    explicit cUltraItem(cView* parent);
    // The recorded colours and the chosen colour are copied.
    cUltraItem(const cUltraItem& source);
    ~cUltraItem() noexcept(false) override;

    cUltraItem* clone() const override;
    // The rolling piece's keys; "CometeEffectTime" is read and kept, and the comets keep their fixed time.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void checkTutorialShow() override;
    virtual void reshowTutorial();

    // The wildcard tries every side with the colour of the neighbour there; the colour bomb answers for its chosen
    // colour alone (and for any swap when there is no match to fill).
    Bool checkMatch(cMatchGraph* match) override;
    // A chain of another item runs through the wildcard with that item's colour; the colour bomb joins none.
    UInt continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match) override;
    // Records the chosen colour and the colours of the match's other items.
    void matchAnalyze(cBasicMatch* match) override;
    // The colour bomb takes the other item's colour for the swap and drops it when the swap does not go ahead.
    Bool interchange(cItem& other) override;
    void interchangedBy(cItem& other) override;
    // Sends the comets, then ends as a piece's destroy does. Every call sends them again.
    void destroy() override;
    void destroyOthers();

    const std::set<eItemColor>& getColors() const { return m_colors; }
    const eItemColor& getChosenColor() const { return m_chosenColor; }
    const Float& getCometeEffectTime() const { return m_cometeEffectTime; }

private:
    std::set<eItemColor> m_colors;
    eItemColor m_chosenColor = Color_Any;
    // Read from the prototype's file only; clones start from the default.
    Float m_cometeEffectTime = cometTime;
};
