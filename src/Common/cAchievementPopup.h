#pragma once
// The notice of a newly taken achievement: a framed panel with the achievement's title, description and picture that
// slides in from its hidden place (easing out), rests, slides back (linearly) and then hides and disables itself.
// A root view made and owned by the achievement manager; its frame, resting place and timings come from
// "Achivments/AchievementsPopup.xml". All movement follows the frame clock's scaled time.
#include "engine/Ui/cBorder.h"
#include "src/Common/cAchievementManager.h"

class cMultilineText;

class cAchievementPopup : public Engine::cBorder
{
public:
    // Makes the four fields and reads "Achivments/AchievementsPopup.xml"; a missing or broken layout raises the
    // resource cache's error.
    explicit cAchievementPopup(cView* _parent);
    // The same from the given layout.
    cAchievementPopup(cView* _parent, iXML* layout);

    // The border's keys, the timings and offsets, then the four fields; the resting place is the position the
    // layout gives. A hiding offset of (0, 0) becomes (0, the pop-up's height): it slides in from above.
    void loadXML(iXML* xml_doc) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The slide, while enabled.
    void process() override;

    using cView::show;
    // Fills the fields from the manager's record of the achievement, shows and enables the pop-up, restarts its
    // slide from the hidden place and plays "AchievementGet".
    void show(eAchievement id);

    // Where the pop-up stands at a time of its announcement; hidden true once the slide out has ended.
    Vector2 positionAt(Float time, Bool& hidden) const;

    cMultilineText* FieldName = nullptr;  // the achievement's caption
    cMultilineText* FieldText1 = nullptr; // its description
    cMultilineText* FieldText2 = nullptr; // emptied by every show
    cPicture* FieldIcon = nullptr;

    Vector2 shownPosition;
    // Added to the resting place while the level screen is shown.
    Vector2 game_offset;
    // The hidden place is the resting place minus this.
    Vector2 hiding_offset;
    // Seconds since the last show.
    Float elapsed = 0.0f;
    Float time_show = 1.0f;
    Float time_display = 3.0f;
    Float time_showdown = 0.16f;

private:
    void makeFields();
};
