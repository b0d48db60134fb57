#pragma once
// The program's own text output: raw UTF-16 units into an open file, whole documents saved into the user folder
// as UTF-16LE files with the signature FF FE, and the escaping of text for XML attributes.
#include "engine/core/Types.h"
#include "engine/files/writeUserFile.h"

class iFile;

// Writes the units with one write of 2 * length bytes, little-endian, without a terminator; returns the bytes
// written.
ULong writeWStringAsRaw(iFile* file, const char16_t* data, ULong length);

// Saves the document under a name of the file index in the user folder: FF FE, then the text. The bytes go to a
// temporary file in the same folder, reach the disk, and replace the old file in one rename only after every byte
// was written, so the name always means the old file or the new one, whole (writeUserFile). Raises when the file
// cannot be made, is written short or cannot be renamed (the old file is then untouched). Returns the bytes
// written.
ULong writeWStringAsXml(const WString& data, const String& fileName);
// The same save, answering what the disk refused instead of raising; raises only for a name that is no file of
// the user folder or a text too long to be written.
sUserFileWrite saveWStringAsXml(const WString& data, const String& fileName);
// The message writeWStringAsXml raises for a failed save: "File "name" was not saved: " and what went wrong.
String saveFailureText(const String& fileName, const sUserFileWrite& outcome);

// "&" by "&amp;", then "'" by "&apos;", ">" by "&gt;", "<" by "&lt;" and the double quote by "&quot;".
WString escapeXml(const WString& text);

// The text with every unit an XML file cannot carry replaced by U+FFFD: control characters other than tab, line
// feed and carriage return, U+FFFE and U+FFFF, and surrogates that are not half of a pair. Written as they are, a
// control character makes the saved file unreadable, and a lone half takes the next unit as its partner when the
// file is read again, so a value would change at every save.
WString xmlCharacters(const WString& text);

// escapeXml, and tab, line feed and carriage return as character references: the stores write every name and
// value through it, because an XML reader turns those three into blanks inside an attribute. A unit XML cannot
// carry (a control character, U+FFFE, U+FFFF, half a surrogate pair) becomes U+FFFD, so the file reads back.
WString escapeXmlValue(const WString& text);
// Appends escapeXmlValue of the text to the target in one pass, without a copy of the value between.
void appendXmlValue(WString& target, const WString& text);
