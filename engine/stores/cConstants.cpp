/*
 * Builds a cPropertyTable over one file, loaded when constructed and cleared when destroyed, and
 * passes the table the label texts below.
 */
#include "engine/stores/cConstants.h"

#include "engine/core/Guard.h"

namespace
{

const cPropertyTable::sLabels constantsLabels{
    "void cConstants::load(const String &_filename)",
    "Bool cConstants::getPropertyT(const String &_section, const String &_name, _PropType &_res)",
    "Bool cConstants::getPropertyT(const String &_section, const String &_name, Vector3& _res)",
    "Bool cConstants::getPropertyT(const String &_section, const String &_name, DXColor& _res)",
    "Bool cConstants::getPropertyT(const String &_section, const String &_name, WString& _res)",
    "Bool cConstants::getPropertyT(const String &_section, const String &_name, String& _res)",
};

} // namespace

cConstants::cConstants(const String& fileName) : cPropertyTable(fileName, constantsLabels)
{
    // Loading runs inside the guard under this label, and a failed load raises out of the
    // constructor.
    Engine::guard("cConstants::cConstants()", [&] { load(fileName); });
}

cConstants::~cConstants() noexcept(false)
{
    // Runs unguarded, so anything clear raises leaves this throwing destructor.
    clear();
}
