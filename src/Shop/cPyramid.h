#pragma once
// The pyramid: a building whose stages are buttons that drop into their places under gravity, raise dust when
// they land ("PyramidDust<index>") and can fall away again. Stage positions in the layout are relative to the
// pyramid.
#include "engine/Ui/cButtonPrototype.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Shop/iPyramid.h"

class cUpDownTask;

class cPyramid : public iPyramid
{
public:
    class cBuildStage : public cAnimatedControl<Engine::cButtonPrototype>, public iPyramid::iBuildStage
    {
    public:
        explicit cBuildStage(cView* parent);
        ~cBuildStage() noexcept(false) override;

        // The button's keys, then "BuildAnimation" and "FallAnimation" (up-down keys).
        void loadXML(iXML* xml) override;
        void getXMLKeys(std::vector<const char16_t*>& keys) const override;
        void build() override;
        void fall() override;

        cUpDownTask* getBuildTask() const { return buildTask; }
        cUpDownTask* getFallTask() const { return fallTask; }

    private:
        cUpDownTask* buildTask = nullptr;
        cUpDownTask* fallTask = nullptr;
    };

    explicit cPyramid(cView* parent);
    ~cPyramid() noexcept(false) override;

    // The control's keys, then one stage per child of "Stages".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void showStagesTo(const UInt& stage) override { showStagesToShared(stage); }
    void buildNextStage() override { buildNextStageShared(); }
    void buildStagesTo(const UInt& stage) override { buildStagesToShared(stage); }
    void crash() override { crashShared(); }

    // The end of a stage's build: the dust, then the building reports the stage.
    static void onBuild(void* data);
    // A click on a stage offers the building tips.
    static void onStageClick(cButtonPrototype* sender);
};
