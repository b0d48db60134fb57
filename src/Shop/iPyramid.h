#pragma once
// A building of the shop that rises stage by stage: a control whose children are its stages, the count of stages
// whose build has been started, and a callback through which each landed stage is reported to the owner. Each act
// of the story has one: a pyramid, the last act the calendar.
#include "engine/Ui/cControl.h"

#include <functional>
#include <vector>

class iXML;

class iPyramid : public cControl
{
public:
    // One stage of a building; carried beside the stage's control base.
    class iBuildStage
    {
    public:
        virtual ~iBuildStage() noexcept(false) = default;

        virtual UInt& getIndex() { return index; }
        virtual void setIndex(const UInt& value) { index = value; }
        virtual void build() = 0;
        virtual void fall() = 0;

    protected:
        // The stage's place in its building, counted from 0; set before the stage reads its layout.
        UInt index = 0;
    };

    using fBuildStageCallback = void (*)(iPyramid* building, UInt builtStages);

    explicit iPyramid(cView* parent) : cControl(parent) {}
    ~iPyramid() noexcept(false) override = default;

    virtual fBuildStageCallback& getOnBuildStage() { return buildStageCallback; }
    virtual void setOnBuildStage(const fBuildStageCallback& callback) { buildStageCallback = callback; }
    // Stages whose build has been started (not finished), 0 to the stage count.
    virtual UInt& getCurrentStage() { return currentStage; }
    virtual UInt getStagesCount() const { return static_cast<UInt>(stages.size()); }
    // From none built to all built.
    virtual UInt getStatesCount() const { return getStagesCount() + 1; }
    // Shows the stages below the number and hides the others, without animation or callback.
    virtual void showStagesTo(const UInt& stage) = 0;
    virtual void buildNextStage() = 0;
    // Starts the builds of every stage below the number that is neither counted nor still visible.
    virtual void buildStagesTo(const UInt& stage) = 0;
    // Every counted stage falls; the count is 0 at once.
    virtual void crash() = 0;
    // The effect the owner plays when the building is complete.
    virtual const String& getEffectName() const { return effectName; }
    virtual void setEffectName(String name) { effectName = std::move(name); }
    // Reports a landed stage to the owner; nothing without a callback.
    virtual void onBuildStage(UInt builtStages)
    {
        if (buildStageCallback != nullptr)
            buildStageCallback(this, builtStages);
    }

    iBuildStage* getStage(UInt index) const { return index < stages.size() ? stages[index] : nullptr; }

protected:
    // The four stage operations shared by every building; the stages are controls.
    static cView* stageView(iBuildStage* stage);
    void showStagesToShared(UInt stage);
    void buildNextStageShared();
    void buildStagesToShared(UInt stage);
    void crashShared();
    // Reads "Stages": each child in order becomes the stage `makeStage` makes for it (given the node and the
    // stage's index); the stage is then hidden and kept. Nothing without the node.
    void loadStages(iXML* xml, const std::function<iBuildStage*(iXML* node, UInt index)>& makeStage);
    // A landed stage: the dust named by the prefix and the stage's index rises where the stage stands (nothing when
    // the effect cannot be made), then the stage's building hears that the stages below the next one stand.
    static void landStage(iBuildStage* stage, const char* dustPrefix);

    fBuildStageCallback buildStageCallback = nullptr;
    // Child views of the building, deleted with it; the vector only refers to them.
    std::vector<iBuildStage*> stages;
    UInt currentStage = 0;
    String effectName;
};
