/*
 * Builds the settings store on cPropertyTable. The constructor loads the file under this file's
 * labels. The typed setters turn each value into text, through ValueText or decimal digits, and
 * store it with set. save serialises the whole table into one XML string and hands it to
 * saveWStringAsXml. Besides the table, the only state is m_failureLogged: a failed save sets it
 * and a successful save clears it, so a run of failures is logged once. The destructor saves one
 * last time and then empties the table.
 */
#include "engine/stores/cSettings.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/stores/textWriting.h"
#include "engine/stores/valueText.h"
#include "engine/text/conversions.h"

namespace
{

// The order must follow the fields of sLabels: load, getNumber, getVector3, getColor, getWString,
// getString.
const cPropertyTable::sLabels settingsLabels{
    "cSettings::load",
    "Bool cSettings::getPropertyT(const String &_section, const String &_name, _PropType &_res)",
    "Bool cSettings::getPropertyT(const String &_section, const String &_name, Vector3& _res)",
    "Bool cSettings::getPropertyT(const String &_section, const String &_name, DXColor& _res)",
    "Bool cSettings::getPropertyT(const String &_section, const String &_name, WString& _res)",
    "Bool cSettings::getPropertyT(const String &_section, const String &_name, String& _res)",
};

// Shared by the Float, UInt, Int and Bool setters.
const char* const setNumberLabel =
    "void cSettings::setPropertyT(const String &_section, const String &_name, const _PropType &_val)";

} // namespace

cSettings::cSettings(const String& fileName) : cPropertyTable(fileName, settingsLabels)
{
    Engine::guard("cSettings::cSettings()", [&] { load(fileName); });
}

cSettings::~cSettings() noexcept(false)
{
    Engine::guard("cSettings::~cSettings()", [&] {
        // The last save happens as the program ends: whatever stops it is logged, never raised.
        try
        {
            save();
        }
        catch (const Engine::cTrace& error)
        {
            // Only the text up to the first line feed is logged; with no line feed, substr with
            // npos takes the whole message.
            sysLog("The settings were not saved: " + error.substr(0, error.find('\n')));
        }
        // Clearing comes after save, which still needs the table.
        clear();
    });
}

void cSettings::setPropertyT(const String& section, const String& name, const DXColor& value)
{
    Engine::guard("void cSettings::setPropertyT(const String &_section, const String &_name, DXColor& _res)",
                  [&] { set(section, name, ValueText::color(value)); });
}

void cSettings::setPropertyT(const String& section, const String& name, const WString& value)
{
    Engine::guard("void cSettings::setPropertyT(const String &_section, const String &_name, const WString& _val)",
                  [&] { set(section, name, value); });
}

void cSettings::setPropertyT(const String& section, const String& name, const String& value)
{
    Engine::guard("void cSettings::setPropertyT(const String &_section, const String &_name, const String& _val)",
                  [&] { set(section, name, toWString(value)); });
}

void cSettings::setPropertyT(const String& section, const String& name, const Vector3& value)
{
    // Example: (1, 0.5, 2) is stored as "1 0.5 2", because the general format drops trailing
    // zeros.
    Engine::guard("void cSettings::setPropertyT(const String &_section, const String &_name, Vector3& _res)", [&] {
        set(section, name,
            ValueText::sixDigits(value.x) + u" " + ValueText::sixDigits(value.y) + u" " +
                ValueText::sixDigits(value.z));
    });
}

void cSettings::setPropertyT(const String& section, const String& name, const Float& value)
{
    Engine::guard(setNumberLabel, [&] { set(section, name, ValueText::sixDigits(value)); });
}

void cSettings::setPropertyT(const String& section, const String& name, const UInt& value)
{
    // Plain decimal, so 42 becomes "42" and an Int of -5 becomes "-5".
    Engine::guard(setNumberLabel, [&] { set(section, name, toWString(String(std::to_string(value)))); });
}

void cSettings::setPropertyT(const String& section, const String& name, const Int& value)
{
    Engine::guard(setNumberLabel, [&] { set(section, name, toWString(String(std::to_string(value)))); });
}

void cSettings::setPropertyT(const String& section, const String& name, const Bool& value)
{
    Engine::guard(setNumberLabel, [&] { set(section, name, value ? u"1" : u"0"); });
}

void cSettings::save()
{
    Engine::guard("void cSettings::save()", [&] {
        // The declared UTF-16 matches the FF FE signature that saveWStringAsXml writes in front of
        // these units.
        WString text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>";
        for (const auto& [section, values] : getTable())
        {
            // Section and attribute names are widened but not escaped; only values go through
            // escapeXmlValue. Names must therefore already be valid XML names for the file to read
            // back. Example: {"audio": {"volume": "0.8"}} becomes <audio volume="0.8" />.
            text += u"<" + toWString(section) + u" ";
            for (const auto& [name, value] : values)
                text += toWString(name) + u"=\"" + escapeXmlValue(value.text) + u"\" ";
            text += u"/>";
        }
        text += u"</main>";
        sUserFileWrite outcome = saveWStringAsXml(text, getFileName());
        if (outcome.ok())
        {
            // Resetting the flag after a success lets the next failure be logged again.
            m_failureLogged = false;
            return;
        }
        // A refused save keeps the old copy whole; the game goes on and the next save tries again. The log tells
        // the first failure of a run of them.
        if (m_failureLogged)
            return;
        m_failureLogged = true;
        // The log entry is the first line of the failure text, then the rest with trailing line
        // breaks removed, joined by one blank. Example: the failure "disk full\ncode 112\n" gives
        // File "x" was not saved: disk full. code 112.
        const String failure = saveFailureText(getFileName(), outcome);
        const size_t lineEnd = failure.find('\n');
        String reason = lineEnd == String::npos ? String() : failure.substr(lineEnd + 1);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        sysLog(failure.substr(0, lineEnd) + (reason.empty() ? String() : " " + reason));
    });
}
