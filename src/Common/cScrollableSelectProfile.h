#pragma once
// The player-selection dialog, laid out from "UI/SelectUser.xml": the store's players as a draggable list of name
// buttons, a name field, and OK, Delete, Cancel and Exit. A name that exists offers OK, a new one "New" (up to the
// most players the store may hold); picking a list entry switches to that player at once. OK makes the typed name
// the current player; Delete asks first ("Ui/YesNoDelete.xml"). A player whose file cannot be read, met by any of
// these, is told in the damaged-player notice and forgotten, the player before him staying current; the dialog waits
// hidden beneath the notice. It cannot be left by a cancel while the store holds no player whose file was read (none
// left, or only players whose files could not be read, in a folder that refused the list without them). The opener
// sets the callbacks, shows and enables it; it fades out and deletes itself on closing.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class cScrollableList;
class cTextBox;
class cTextLine;
namespace Engine
{
class cBorder;
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

class cScrollableSelectProfile : public Engine::cSingleton<cScrollableSelectProfile>, public cBack
{
public:
    using fCallback = void (*)(cScrollableSelectProfile* dialog);
    static constexpr Int defaultMaxProfiles = 50;

    // Builds and loads the dialog, hidden until the opener shows it; a second one throws "Object already exist.".
    cScrollableSelectProfile();
    ~cScrollableSelectProfile() noexcept(false) override;

    // Loads "UI/SelectUser.xml" (kept for the list entries) into the view.
    virtual void loadXML();
    // The list anew from the store's names, one button per name.
    virtual void updateList();

    // OK follows the name field every frame.
    void process() override;
    // The root's captions and "MaxProfiles", the children, then the list.
    void loadXML(iXML* node) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Binds Enter to OK and Escape to Exit; the name field shows the store's current user.
    void enabled() override;
    void disabled() override;

    // Whether the name field holds exactly one of the store's names.
    Bool isNameInsideList() const;

    // The name field's filter: backspace, and letters, digits, the space and the hyphen where the font has them.
    static Bool OnConfirmChar(char16_t& character);
    static void onNameChange(cTextBox* box);
    static void onOk(cView* view);
    static void onNameSelect(Engine::cButtonPrototype* entry);
    static void onDelete(Engine::cButtonPrototype* button);
    static void onDeleteConfirm(cView* question);
    static void onDeleteCancel(cView* question);
    // Exit and Escape: only while a player whose file was read is current and Cancel is enabled and visible.
    static void onCancel(cView* view);
    // Cancel: only while a player whose file was read is current.
    static void onCancelForced(Engine::cButtonPrototype* button);

    fCallback onOkCallback = nullptr;
    fCallback onCancelCallback = nullptr;
    // After each switch of the current player while the dialog is open (a pick, a deletion, a damaged player
    // forgotten), so the screen beneath it names the player now current, none when none is.
    fCallback onSwitchCallback = nullptr;

    cScrollableList* getList() const { return m_list; }
    cTextBox* getNameEdit() const { return m_nameEdit; }
    Engine::cTextAnimButton* getOkButton() const { return m_okButton; }
    Engine::cTextAnimButton* getExitButton() const { return m_exitButton; }
    Engine::cTextAnimButton* getDeleteButton() const { return m_deleteButton; }
    Engine::cTextAnimButton* getCancelButton() const { return m_cancelButton; }
    const WString& getStringOK() const { return m_stringOK; }
    const WString& getStringNew() const { return m_stringNew; }
    Int getMaxProfiles() const { return m_maxProfiles; }
    Bool isLoaded() const { return m_loaded; }

private:
    // The number of players in the store; 0 without one.
    static Int profileCount();
    // Fades the dialog out, deletes it and calls the callback.
    void close(fCallback callback);

    cScrollableList* m_list = nullptr;
    cTextBox* m_nameEdit = nullptr;
    Engine::cTextAnimButton* m_exitButton = nullptr;
    Engine::cTextAnimButton* m_deleteButton = nullptr;
    Engine::cTextAnimButton* m_okButton = nullptr;
    Engine::cTextAnimButton* m_cancelButton = nullptr;
    Engine::cBorder* m_background = nullptr;
    Engine::cBorder* m_bigLogo = nullptr;
    Engine::cBorder* m_nameBacking = nullptr;
    cTextLine* m_enterNameText = nullptr;
    // A row button like the list's own, so the pattern reads the rows' keys as they do; kept hidden.
    Engine::cButtonPrototype* m_namePattern = nullptr;
    WString m_stringOK;
    WString m_stringNew;
    WString m_stringConfirm;
    Bool m_loaded = false;
    Int m_maxProfiles = defaultMaxProfiles;
    iXML* m_document = nullptr;
};
