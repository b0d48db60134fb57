#pragma once
// The level's score gauge: a vertical fill from the bottom whose maximum is the score needed to win. Crystal
// sockets along it are gates: progress never passes the next closed socket until a crystal collected on the board
// opens it. The bar keeps the count of crystals still to be collected, a reminder counter for a player stuck at a
// socket, fading numbers for the progress and the aim (each with an optional word naming it), bubbles on the fill
// level and a wave over the sockets. Once the level has reached its aim the numbers stay away while the bar empties.
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"

#include <vector>

class iFile;
class cProgressFloat;
class cTextLine;
namespace Engine
{
class cNovaEffect;
}

class cProgressBar : public cBack
{
public:
    // A crystal in an opened socket: a small button that sparkles now and then and plays its animation when
    // hovered.
    class cBarCrystal : public cButtonPrototype
    {
    public:
        explicit cBarCrystal(cView* parent);
        cBarCrystal(const cBarCrystal& source);
        ~cBarCrystal() noexcept(false) override;
        void process() override;
        // The button's keys and "FlarePeriod".
        void loadXML(iXML* xml) override;
        void getXMLKeys(std::vector<const char16_t*>& keys) const override;
        void onAnimationEnd() override;
        void hovered() override;
        Engine::cNovaEffect* getFlare() const { return m_flare; }

    private:
        void attachFlare(Engine::cNovaEffect* flare);
        Float m_flarePeriod = 0;
        Engine::cNovaEffect* m_flare = nullptr;
    };

    // A gate on the bar at a progress value; its crystal shows once it is opened.
    class cCrystalSocket : public cPicture
    {
    public:
        explicit cCrystalSocket(cView* parent);
        cCrystalSocket(const cCrystalSocket& source);
        void loadXML(iXML* xml) override;
        virtual const Float& getValue() const { return m_value; }
        virtual void setValue(const Float& value) { m_value = value; }
        void showCrystal();
        cBarCrystal* getCrystal() const { return m_crystal; }

    private:
        Float m_value = 0;
        cBarCrystal* m_crystal = nullptr;
    };

    explicit cProgressBar(cView* parent);
    ~cProgressBar() noexcept(false) override;

    void process() override;
    // The screen keys, "WaveAnimPeriod", "WaveMoveSpeed" and "TextsHideSpeed", and the children "Progress",
    // "SocketProto", "AimText" and "ProgressText", and our own "AimCaption" and "ProgressCaption": the word over
    // each number, which keeps its place beside its number as laid out and shows and fades with it.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual const Vector2& getBarPosition() const;
    virtual Float getAim() const;
    virtual void setAim(const Float& value);
    virtual Float getProgress() const;
    // Clamped at the next closed socket (or the aim); a clamped update counts toward the reminder.
    virtual void setProgress(const Float& value);
    virtual Bool isFull() const;
    virtual Bool isAtNextCrystal() const;
    virtual void addProgress(const Float& delta);
    virtual void openCrystall();
    virtual UInt decCrystalsLeft();
    virtual void putCrystal(const Float& at);
    virtual void pullAllCrystals();
    virtual UInt getOpenedCrystals() const { return m_openedCrystals; }
    virtual UInt getCrystalsLeft() const { return m_crystalsLeft; }
    virtual Float getNextCrystalValue() const;
    virtual Vector2 getPositionOfProgress() const;
    virtual Vector2 getPositionOfNextCrystal() const;
    // The aim is reached: the effect plays, and the numbers stay hidden until the next aim is set, so the bar
    // empties into the finish panel's count without a number running down beside it.
    virtual void playFullEffect();
    // The numbers and their words shown again for their whole time, as a change of progress shows them (the aim's
    // only where it does not stand on the progress number); nothing once the aim is reached.
    void showNumbers();
    // Once the player has been held at a closed socket for eight updates: a hint effect at it.
    virtual Bool showReminder();
    virtual void load(iFile* file);
    virtual void save(iFile* file);
    virtual void sortCrystals();
    // Throws what load would throw for these saved values, changing nothing.
    void checkSaved(UInt opened, Float progress) const;

    // The screen point of a progress value on the fill (value 0 at the bottom edge, the aim at the top).
    Vector2 fillLevel(Float value) const;
    UInt getSocketCount() const { return static_cast<UInt>(m_sockets.size()); }
    const std::vector<cCrystalSocket*>& getSockets() const { return m_sockets; }
    Int getReminderCounter() const { return m_reminderCounter; }
    cTextLine* getProgressText() const { return m_progressText; }
    cTextLine* getAimText() const { return m_aimText; }
    cTextLine* getProgressCaption() const { return m_progressCaption; }
    cTextLine* getAimCaption() const { return m_aimCaption; }
    cProgressFloat* getProgressPicture() const { return m_progress; }
    Engine::cNovaEffect* getBubbles() const { return m_bubbles; }
    Float getTextsCounter() const { return m_textsCounter; }
    // The wave and flare countdowns are shared by every bar of the program.
    static void resetCountdowns();

private:
    // The numbers' shown state, alpha and the progress caption's place follow their numbers.
    void showNumber(cTextLine* number, Bool shown);
    void placeProgressCaption();

    cTextLine* m_progressText = nullptr;
    cTextLine* m_aimText = nullptr;
    cTextLine* m_progressCaption = nullptr;
    cTextLine* m_aimCaption = nullptr;
    // The progress caption's place relative to the progress number, as laid out.
    Vector2 m_progressCaptionOffset;
    // Set when the aim is reached, cleared by a new aim: setProgress moves the fill but shows no number.
    Bool m_numbersQuiet = false;
    Float m_textsShowTime = 3.0f;
    Float m_textsCounter = 0;
    Float m_textsHideSpeed = 1.0f;
    cProgressFloat* m_progress = nullptr;
    cCrystalSocket* m_socketProto = nullptr;
    Engine::cNovaEffect* m_bubbles = nullptr;
    std::vector<cCrystalSocket*> m_sockets;
    Float m_wavePeriod = 3.0f;
    Float m_waveStep = 0.1f;
    UInt m_waveIndex = 0;
    UInt m_openedCrystals = 0;
    UInt m_crystalsLeft = 0;
    Int m_reminderCounter = 0;
};
