#pragma once
// The calendar, the building of the story's last act: its stages are sheets that slide into place with
// acceleration ("CalendarDust<index>" when they stand) and fall away one after another, each after its own delay,
// returning hidden to their places. Stage positions in the layout are absolute.
#include "engine/Ui/cPicture.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Shop/iPyramid.h"

class cAccelerationMoveTask;
class cUpDownTask;

class cCalendar : public iPyramid
{
public:
    class cBuildStage : public cAnimatedControl<Engine::cPicture>, public iPyramid::iBuildStage
    {
    public:
        explicit cBuildStage(cCalendar* parent);
        ~cBuildStage() noexcept(false) override;

        // The picture's keys, "FallDelay", then "BuildAnimation" (acceleration-move keys) and "FallAnimation".
        void loadXML(iXML* xml) override;
        void getXMLKeys(std::vector<const char16_t*>& keys) const override;
        void build() override;
        void fall() override;

        static void onBuild(void* data);
        static void onFall(void* data);

        cAccelerationMoveTask* getBuildTask() const { return buildTask; }
        cUpDownTask* getFallTask() const { return fallTask; }
        Float getFallDelay() const { return fallDelay; }
        const Vector2& getHomePosition() const { return homePosition; }

    private:
        cAccelerationMoveTask* buildTask = nullptr;
        cUpDownTask* fallTask = nullptr;
        Float fallDelay = 0;
        Vector2 homePosition;
    };

    explicit cCalendar(cView* parent);
    ~cCalendar() noexcept(false) override;

    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void showStagesTo(const UInt& stage) override { showStagesToShared(stage); }
    void buildNextStage() override { buildNextStageShared(); }
    void buildStagesTo(const UInt& stage) override { buildStagesToShared(stage); }
    void crash() override { crashShared(); }
};
