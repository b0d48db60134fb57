#pragma once
// The dialog that names a new player: a screen with a name field, an OK button and static text lines, laid out
// from "UI/NewUser.xml". Confirming a name (OK or Enter) makes a profile store for it, fades the dialog out and
// deletes it, then runs the continuation its creator set. It exists at most once.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class cTextBox;

namespace Engine
{
class cPicture;
class cTextAnimButton;
} // namespace Engine

class cNewProfile : public Engine::cSingleton<cNewProfile>, public cBack
{
public:
    // The creator's continuation after a new player was made.
    using fUserOk = Int (*)();

    // Throws "Object already exist." while another dialog exists, before anything else is built.
    cNewProfile();
    ~cNewProfile() noexcept(false) override;

    // Kept for the creator; the dialog itself never reads it.
    virtual void setFlag(Bool flag) { m_flag = flag; }

    // The background, then "NamePlate", "NameEdit", "OkButton", and one text line per child of "Texts".
    void loadXML(iXML* xml) override;
    // Binds Enter to OK.
    void enabled() override;
    void disabled() override;

    void setUserOk(fUserOk callback) { m_userOk = callback; }
    Bool getFlag() const { return m_flag; }
    Engine::cTextAnimButton* getOkButton() const { return m_okButton; }
    cTextBox* getNameEdit() const { return m_nameEdit; }

    // The typed name; the dialog must exist.
    static const WString& getName();
    static Bool isNameEmpty();
    // The name field's filter: backspace, letters, digits, the hyphen and the space (each where the font has a
    // glyph); punctuation, symbols and the Latin-1 signs are refused, which also keeps markup out of the name.
    static Bool OnConfirmChar(char16_t& character);
    // Makes the new player current and ends the dialog; an empty name does nothing.
    static void onOk(cView* parent);
    // Runs the continuation when one is set; 0 otherwise.
    static Int callUserOk();

private:
    // OK is enabled exactly while there is a name.
    static void onNameChanged(cTextBox* box);

    Engine::cTextAnimButton* m_okButton = nullptr;
    cTextBox* m_nameEdit = nullptr;
    // Never created: the layout gives the field's backing in its background instead.
    Engine::cPicture* m_namePlate = nullptr;
    Bool m_flag = true;
    fUserOk m_userOk = nullptr;
};
