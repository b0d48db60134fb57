#pragma once
// The upgrade scroll's looping "video": a frame animation cut from one picture's grid, played in a cycle of fade in
// on the first frame, the frames once, fade out on the last frame and an invisible pause, then again. Choosing
// another video restarts the cycle with it. The frames are sheets our tools draw; there is no video decoding.
// Owned by the view tree (the scroll makes it); it releases nothing of its own.
#include "engine/Ui/cPicture.h"

// One video: the picture whose cells are the frames, its grid, how many frames play and how long they take.
struct sVideoState
{
    String Picture;
    UInt anim_rows = 1;
    UInt anim_columns = 1;
    UInt frames_count = 1;
    Float anim_length = 1.0f;

    // "Picture" (one word), "anim_rows", "anim_columns", "frames_count" and "anim_length"; an absent or unreadable
    // attribute leaves its field as it was.
    void loadXML(iXML* xml);
};

// The phase of the cycle. Even values are requests that setState turns at once into the odd phase after them.
enum eVideoState : Int
{
    VS_SHOW = 0,    // alpha 0, the first frame, the fade-in starts
    VS_SHOWING = 1, // fading in over the show time
    VS_PLAY = 2,    // the frames start
    VS_PLAYING = 3, // the frames play once
    VS_HIDE = 4,    // the fade-out starts
    VS_HIDING = 5,  // fading out over the hide time
    VS_WAIT = 6,    // the pause starts
    VS_WAITING = 7, // invisible for the wait time
};

class cVideoTutorial : public cPicture
{
public:
    // Starts in the fade-in of whatever its frame state holds: alpha 0, 1 s for each phase.
    explicit cVideoTutorial(cView* parent);
    ~cVideoTutorial() noexcept(false) override = default;

    // The picture's step (the frames), then the phase's timer and fade with the frame clock's scaled time.
    void process() override;
    // The picture's keys, then "ShowTime", "HideTime" and "WaitTime" in seconds (1 when absent); a value not above
    // 0 becomes its size plus 0.001, so every phase takes some time.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The frames have played: the fade-out starts, once per play.
    void onAnimationEnd() override;
    // A video without frames (an empty grid) draws nothing.
    void makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha) override;

    // Takes the video (a frame count beyond its grid is cut to the grid) and starts the cycle on its first frame.
    virtual void setVideoState(const sVideoState& video);
    // Carries out a request (an even value); a phase or any other value changes nothing.
    virtual void setState(const eVideoState& request);

    eVideoState getState() const { return state; }
    Float getTimer() const { return timer; }
    Float getShowTime() const { return showTime; }
    Float getHideTime() const { return hideTime; }
    Float getWaitTime() const { return waitTime; }
    Bool hasFrames() const { return m_hasFrames; }

protected:
    // Always a phase (an odd value).
    eVideoState state = VS_SHOWING;
    Float showTime = 1.0f;
    Float hideTime = 1.0f;
    Float waitTime = 1.0f;
    // Seconds left in the running phase.
    Float timer = 0;

private:
    Bool m_hasFrames = true;
};
