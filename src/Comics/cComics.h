#pragma once
// The comics screen: plays the introduction (number 0) or the ending (number 1) of "Comics/Comics.xml" scene by
// scene. Each scene is a timed arrangement of pictures (some with particle effects), text lines and wrapped texts,
// framed by a camera that zooms about a moving centre; scenes change behind a fade, Next runs to the next wrapped
// text (a hundred times faster), shows whole what is still fading in, or goes to the next scene; Skip ends at once.
// At the end the screen fades to opaque once and the application is told, which advances the story and starts the
// next screen.
// One at a time: whoever wants a comics played constructs it, the comics module builds its scenes and starts it
// and deletes it when it goes to sleep. A root view; its items, buttons and fade are its children.
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/cSingleton.h"
#include "engine/text/cTextLine.h"
#include "src/Comics/cCameraProperty.h"
#include "src/Comics/cComicsItem.h"
#include "src/Comics/cComicsPicture.h"
#include "src/Effects/cFadeEffect.h"

#include <list>
#include <vector>

class cSound;
namespace Engine
{
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

class cComics : public cBack, public Engine::cSingleton<cComics>
{
public:
    // A picture of "Pictures": follows the camera in position, scale, particle scale and (with "Resize") size.
    class cComicsNovaItem : public cComicsItem<cComicsPicture>
    {
    public:
        explicit cComicsNovaItem(cView* parent) : cComicsItem<cComicsPicture>(parent) {}

        // Moves the picture with its children, then puts each effect at the position plus its offset times the
        // effect's particle scale.
        void setPosition(const Vector2& position) override;
        virtual void setEffectsScale(const Float& scale);
        // Starts showing and starts every effect afresh with its own life time.
        virtual void show();
    };

    // A text line of "Texts": follows the camera in position and letter size. It reads no timing keys, so it
    // shows at its layout's alpha from the first frame of its scene until the scene ends.
    class cComicsText : public cComicsItem<cTextLine>
    {
    public:
        explicit cComicsText(cView* parent) : cComicsItem<cTextLine>(parent) {}

        // The line's keys only, then the base multiplier and position.
        void loadXML(iXML* xml) override;
        void getXMLKeys(std::vector<const char16_t*>& keys) const override;

        virtual const Float& getBaseMultiplier() const { return baseMultiplier; }
        virtual const Vector2& getBasePosition() const { return basePosition; }

    protected:
        Float baseMultiplier = 1;
        Vector2 basePosition;
    };

    // One scene. The items are children of the comics, owned by the view tree; a scene record holds plain
    // pointers and frees only its containers.
    struct sScene
    {
        std::vector<cComicsText*> texts;
        std::vector<cComicsItem<cMultilineText>*> multilineTexts;
        std::vector<cComicsNovaItem*> pictures;
        // At least two keys: the last one holds the camera still from the scene's last event on.
        std::vector<cCameraProperty> cameras;
        // The show time of every wrapped text, in the order they were read: the stops of Next.
        std::list<Float> cueTimes;
        Float timeShowing = 0;
        std::vector<cComicsItem<cPicture>*> staticPictures;
    };

    // A hidden, disabled root view with its two buttons and an opaque fade, laid out from "Comics/Comics.xml"
    // (nothing is read while there is no resource cache). A second comics throws "Object already exist.".
    explicit cComics(Int number);
    // Releases the music and gives the clock its normal speed back if a Next left it fast; the children go with
    // the view tree.
    ~cComics() noexcept(false) override;

    // The scene's timeline, the camera and the items' showing, each frame while shown and enabled.
    void process() override;
    // The screen's keys and background, "NextButton", "SkipButton", "Fade", then the node "Comics<number + 1>".
    void loadXML(iXML* xml) override;
    // Resumes the music.
    void enabled() override;
    // Pauses the music.
    void disabled() override;

    // Whether the file holds this comics; when not, the caller finishes it at once.
    Bool isFound() const { return found; }
    Int getNumber() const { return number; }
    // Builds the scenes of the comics node: nothing without a node; "Comics scenes not found" when it holds no
    // scene.
    void loadScenes();
    // Fades in, shows, enables and starts the music.
    void start();
    // Ends the comics once: locked, the fade to opaque, the music stopped, the clock at normal speed; when the fade
    // ends the application is told.
    void finish();

    // The closing fade has ended: the application's turn (cApplication::onComicsFinished), which advances the story
    // and starts the next screen.
    static void onFadeOutComics(void* data);
    // A wrapped text still to come: the scene runs a hundred times faster to it. Else, while something of the scene
    // is still fading in, it is shown whole at once; else the next scene, or the end after the last one.
    static void onNextClick(Engine::cButtonPrototype* button);
    static void onSkipClick(Engine::cButtonPrototype* button);

    // The camera of a scene's keys at a time: the zoom factor and centre. Before the first key's time the first key
    // holds; from the last key on the last key holds; between a key and the next the values ease by the next key's
    // movement. A point at base position B is drawn at centre + scale * (B - centre).
    static void camera(const std::vector<cCameraProperty>& keys, Float time, Float& scale, Vector2& centre);
    // The easing of a fraction 0 to 1 towards a key of that movement: 0 linear, 1 quadratic, other cubic.
    static Float ease(Float u, Int movement);

    const std::vector<sScene>& getScenes() const { return scenes; }
    const std::list<Float>& getPendingCues() const { return pendingCues; }
    UInt getCurrentScene() const { return currentScene; }
    UInt getTargetScene() const { return targetScene; }
    Float getSceneTime() const { return sceneTime; }
    Bool isSwitching() const { return switching; }
    Bool isFinishing() const { return m_finishing; }
    Bool isStarted() const { return m_started; }
    Engine::cTextAnimButton* getNextButton() const { return nextButton; }
    Engine::cTextAnimButton* getSkipButton() const { return skipButton; }
    cFadeEffect* getFade() const { return fade; }
    cSound* getMusic() const { return music; }

protected:
    // Calls the action with every item of the scene: texts, wrapped texts, pictures, static pictures.
    template <class F> static void forEachItem(const sScene& scene, F&& action)
    {
        for (auto* item : scene.texts)
            action(*item);
        for (auto* item : scene.multilineTexts)
            action(*item);
        for (auto* item : scene.pictures)
            action(*item);
        for (auto* item : scene.staticPictures)
            action(*item);
    }
    // Advances the target scene: a switch behind the fade, or the end after the last scene.
    void nextScene();
    // Ends every fade-in still running in the scene on screen: whether there was one.
    Bool showSceneWhole();
    // Puts every item of the scene where the camera shows it and starts the items whose time has come.
    void layOut(const sScene& scene);
    // Stops and releases the music when there is one.
    void dropMusic();
    // The clock back at its normal speed after a Next that sped it up.
    void normalSpeed();

    std::vector<sScene> scenes;
    std::list<Float> pendingCues;
    Engine::cTextAnimButton* nextButton = nullptr;
    Engine::cTextAnimButton* skipButton = nullptr;
    cFadeEffect* fade = nullptr;
    cFadeEffect::sParams fadeStart;
    cFadeEffect::sParams fadeFinish;
    cFadeEffect::sParams fadeSceneIn;
    cFadeEffect::sParams fadeSceneOut;
    Float fadeRunDeep = 0;
    Float fadeXmlDeep = 0;
    Float sceneTime = 0;
    UInt currentScene = 0;
    UInt targetScene = 0;
    Int number = 0;
    Bool switching = false;
    Bool found = false;
    cSound* music = nullptr;
    iXML* comicsNode = nullptr;

private:
    // finish has run: later calls and the timeline do nothing.
    Bool m_finishing = false;
    // start has run: the comics plays under its module, which deletes it.
    Bool m_started = false;
    // A Next has set the clock's speed and no cue, switch or end has set it back yet.
    Bool m_spedUp = false;
};
