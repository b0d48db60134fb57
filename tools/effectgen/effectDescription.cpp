/*
 * Turns an XML effect description into particle effect files and turns an effect file back into a
 * description. makeEffects reads the description and splits it into variants. For each variant it
 * builds a CEffectFile through cElement-based readers (mesh set, then shapes, then emitters with
 * nested layers and sub-emitters), writes it at the chosen version and checks it by loading the
 * bytes back and comparing two generated descriptions. describeEffect walks an effect and writes
 * only what differs from the fallbacks the readers apply, so each reader default and its writer
 * fallback must be kept equal. dumpEffect uses describeEffect to turn an existing effect file into
 * a description plus one file per frame.
 */
#include "tools/effectgen/effectDescription.h"

#include "engine/core/cString.h"
#include "engine/particles/CException.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMemoryFile.h"
#include "engine/particles/CMemoryStream.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/CReadContext.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "engine/particles/IUserFile.h"
#include "engine/particles/NovaImage.h"
#include "engine/particles/NovaTextures.h"
#include "engine/xml/cXML.h"
#include "tools/effectgen/frameImages.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

using namespace NovaParticles;

namespace effectgen
{

namespace
{

// ---- Text -------------------------------------------------------------------------------------------------------

// Descriptions keep names as bytes: each character below 256 is one byte.
std::string narrow(const WString& text)
{
    std::string out;
    out.reserve(text.size());
    // Each UTF-16 unit below 256 becomes the byte of the same value and any other becomes '?'. So
    // a name with U+00E9 keeps the single byte 0xE9, which escape later writes as "&#233;".
    for (char16_t c : text)
        out.push_back(c < 256 ? static_cast<char>(c) : '?');
    return out;
}

std::string formatFloat(float value)
{
    char text[32];
    // With no format or precision given, std::to_chars writes the shortest text that reads back to
    // the very same float. So formatFloat and parseFloat round-trip each value bit for bit: 0.1f
    // prints as "0.1". The 32-byte buffer is enough for the longest such text.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string formatHex(std::uint32_t value)
{
    char text[16];
    // Upper-case hex with a 0x prefix, for example 255 gives "0xFF". parseInteger reads this form
    // back as base 16.
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Empty pieces are dropped, so runs of separators or a separator at either end add nothing. For
// example split(" 1,,2 ", " ,") gives {"1", "2"}, and an empty text gives no parts. The loop ends
// once no further separator is found.
std::vector<std::string> split(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = text.find_first_of(separators, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

std::optional<float> parseFloat(const std::string& text)
{
    float value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars does not accept a leading '+', so it is skipped here. The rest must then be
    // consumed whole, so "1.5x" and an empty text both give nullopt.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(const std::string& text)
{
    long long value = 0;
    const bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    int base = 10;
    // A 0x or 0X prefix after an optional minus selects base 16 and is stripped, because
    // from_chars takes no prefix: "-0x10" gives -16. The prefix only counts when a digit follows
    // it, so "0x" alone is read in base 10 and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        digits = digits.substr(2);
        base = 16;
    }
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // An empty digit string (from "" or "-") fails, as do trailing characters and values beyond
    // the range of long long.
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

// Prepares text for an XML attribute value. The four markup characters become named entities. Each
// byte below 0x20 or from 0x7F up becomes a decimal character reference: a tab becomes "&#9;" and
// byte 0xE9 becomes "&#233;".
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (byte < 0x20 || byte >= 0x7F)
                out += "&#" + std::to_string(byte) + ";";
            else
                out.push_back(c);
        }
    }
    return out;
}

// ---- What descriptions call things -----------------------------------------------------------------------------

struct sCurveName
{
    const char* name;
    int index;
};

// Maps the names a description uses to indices into an emitter's curve array. readCurves and
// describeCurves both walk this table, so one entry decides both how a curve is read and under
// which name it is written.
const sCurveName emitterCurveNames[] = {
    {"lifeMultiplier", EmitterCurve::LifeMultiplier},
    {"rateMultiplier", EmitterCurve::RateMultiplier},
    {"visibilityMultiplier", EmitterCurve::VisibilityMultiplier},
    {"spinMultiplier", EmitterCurve::SpinMultiplier},
    {"meshSpinMultiplier", EmitterCurve::MeshSpinMultiplier},
    {"velocityMultiplier", EmitterCurve::VelocityMultiplier},
    {"weightMultiplier", EmitterCurve::WeightMultiplier},
    {"spareMultiplier", EmitterCurve::SpareMultiplier},
    {"particleScale", EmitterCurve::ParticleScale},
    {"tintBlend", EmitterCurve::TintBlend},
    {"sizeMultiplier", EmitterCurve::SizeMultiplier},
    {"motionRandomnessMultiplier", EmitterCurve::MotionRandomnessMultiplier},
    {"direction", EmitterCurve::Direction},
    {"spread", EmitterCurve::Spread},
    {"shapeAngle", EmitterCurve::ShapeAngle},
    {"shapeWidth", EmitterCurve::ShapeWidth},
    {"shapeHeight", EmitterCurve::ShapeHeight},
    {"windFactorMultiplier", EmitterCurve::WindFactorMultiplier},
    {"orbitMultiplier", EmitterCurve::OrbitMultiplier},
    {"attractionMultiplier", EmitterCurve::AttractionMultiplier},
};

// The same mapping for a layer's curves; "size" and "sizeY" name the x and y size curves. Each
// name must be unique, because children and attributes are looked up by name.
const sCurveName layerCurveNames[] = {
    {"life", LayerCurve::Life},
    {"rate", LayerCurve::Rate},
    {"visibility", LayerCurve::Visibility},
    {"spare", LayerCurve::Spare},
    {"spin", LayerCurve::Spin},
    {"meshSpin", LayerCurve::MeshSpin},
    {"velocity", LayerCurve::Velocity},
    {"size", LayerCurve::SizeX},
    {"sizeY", LayerCurve::SizeY},
    {"weight", LayerCurve::Weight},
    {"motionRandomness", LayerCurve::MotionRandomness},
    {"windFactor", LayerCurve::WindFactor},
    {"polarMin", LayerCurve::PolarMin},
    {"polarMax", LayerCurve::PolarMax},
    {"orbit", LayerCurve::Orbit},
    {"attraction", LayerCurve::Attraction},
    {"lifeVariation", LayerCurve::LifeVariation},
    {"sizeVariation", LayerCurve::SizeXVariation},
    {"sizeYVariation", LayerCurve::SizeYVariation},
    {"rateVariation", LayerCurve::RateVariation},
    {"velocityVariation", LayerCurve::VelocityVariation},
    {"spareVariation", LayerCurve::SpareVariation},
    {"windFactorVariation", LayerCurve::WindFactorVariation},
    {"visibilityReduction", LayerCurve::VisibilityReduction},
    {"motionRandomnessVariation", LayerCurve::MotionRandomnessVariation},
    {"orbitVariation", LayerCurve::OrbitVariation},
    {"attractionVariation", LayerCurve::AttractionVariation},
    {"weightVariation", LayerCurve::WeightVariation},
    {"spinVariation", LayerCurve::SpinVariation},
    {"meshSpinVariation", LayerCurve::MeshSpinVariation},
    {"sizeOverLife", LayerCurve::SizeXOverLife},
    {"sizeYOverLife", LayerCurve::SizeYOverLife},
    {"velocityOverLife", LayerCurve::VelocityOverLife},
    {"spinOverLife", LayerCurve::SpinOverLife},
    {"meshSpinOverLife", LayerCurve::MeshSpinOverLife},
    {"motionRandomnessOverLife", LayerCurve::MotionRandomnessOverLife},
    {"windFactorOverLife", LayerCurve::WindFactorOverLife},
    {"weightOverLife", LayerCurve::WeightOverLife},
    {"spareOverLife", LayerCurve::SpareOverLife},
    {"visibilityOverLife", LayerCurve::VisibilityOverLife},
    {"orbitOverLife", LayerCurve::OrbitOverLife},
    {"attractionOverLife", LayerCurve::AttractionOverLife},
};

// Curves a description leaves out follow another curve of the same record instead of taking a neutral value: the
// shape's height its width, size y its size x (as the oldest files have it).
struct sFollower
{
    int curve;
    int leader;
};
// Each pair is a follower and its leader. readCurves copies the leader into a follower the
// description leaves out, and describeCurves omits a follower equal to its leader. So a layer with
// size="2" and no sizeY also gets a y size of 2.
const sFollower emitterFollowers[] = {{EmitterCurve::ShapeHeight, EmitterCurve::ShapeWidth}};
const sFollower layerFollowers[] = {{LayerCurve::SizeY, LayerCurve::SizeX},
                                    {LayerCurve::SizeYVariation, LayerCurve::SizeXVariation},
                                    {LayerCurve::SizeYOverLife, LayerCurve::SizeXOverLife}};

struct sEnumName
{
    const char* name;
    int value;
};
// choice reads either a name from these tables or a raw number. enumText writes the name, or the
// bare number for a value no entry has, so values outside the tables still round-trip.
const sEnumName shapeTypeNames[] = {{"point", ShapeType::Point},
                                    {"line", ShapeType::Line},
                                    {"ellipseOutline", ShapeType::EllipseOutline},
                                    {"ellipseArea", ShapeType::EllipseArea},
                                    {"rectangle", ShapeType::Rectangle}};
const sEnumName roleNames[] = {{"ride", 0}, {"death", 1}};
const sEnumName orientationNames[] = {{"own", 0}, {"rotation", 1}, {"direction", 2}};
const sEnumName angleModeNames[] = {{"direction", 0}, {"random", 1}, {"offset", 2}};

// Returns the name of the first entry with this value, otherwise the decimal value itself;
// enumText(roleNames, 7) gives "7".
template <std::size_t N> std::string enumText(const sEnumName (&names)[N], int value)
{
    for (const sEnumName& name : names)
        if (name.value == value)
            return name.name;
    return std::to_string(value);
}

// ---- Reading ----------------------------------------------------------------------------------------------------

// One element of a description: its attributes (with the variant's values put in) and its children, each checked
// off as it is read, so that a misspelt name is refused rather than ignored.
class cElement
{
public:
    // Holds references to the node and the variant, so both must outlive the element. The path
    // prefixes each failure message, for example "Effect/Emitter0/Layer1".
    cElement(const iXML& node, std::string path, const sVariant& variant)
        : m_node(node), m_path(std::move(path)), m_variant(variant)
    {
    }

    const std::string& path() const { return m_path; }
    const sVariant& variant() const { return m_variant; }

    // Failures found while reading an element throw cDescriptionError with the element's path in
    // front, giving messages like "Effect/Shape0/Frame2: a frame needs \"file\" or \"draw\"".
    [[noreturn]] void fail(const std::string& what) const { throw cDescriptionError(m_path + ": " + what); }

    std::optional<std::string> text(const std::string& name)
    {
        // The name counts as read even when the attribute is absent, so finish never rejects it.
        // Attribute keys are wide strings, so the name is widened byte by byte for the lookup. The
        // value found is narrowed and then has the variant's {key} placeholders filled in.
        m_used.insert(name);
        const WString key(name.begin(), name.end());
        const auto found = m_node.getAttributes().find(key);
        if (found == m_node.getAttributes().end())
            return std::nullopt;
        return substitute(narrow(found->second), name);
    }

    bool has(const std::string& name) const
    {
        // Unlike text, this only checks for presence: it neither marks the name as read nor
        // substitutes anything. readCurves, readShape and readLayer use it to pick a branch before
        // the real read.
        return m_node.getAttributes().count(WString(name.begin(), name.end())) != 0;
    }

    float number(const std::string& name, float fallback)
    {
        // An absent attribute gives the fallback; a present one must parse in full as a float, or
        // the read fails.
        const auto value = text(name);
        if (!value)
            return fallback;
        const auto parsed = parseFloat(*value);
        if (!parsed)
            fail("\"" + name + "\" is not a number: " + *value);
        return *parsed;
    }

    long long integer(const std::string& name, long long fallback, long long low, long long high)
    {
        // The range applies only to a value that is given; the fallback is returned unchecked.
        // readEmitter relies on this when it uses the columns just read as the fallback for rows.
        const auto value = text(name);
        if (!value)
            return fallback;
        const auto parsed = parseInteger(*value);
        if (!parsed || *parsed < low || *parsed > high)
            fail("\"" + name + "\" is not a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                 ": " + *value);
        return *parsed;
    }

    bool flag(const std::string& name, bool fallback)
    {
        const auto value = text(name);
        if (!value)
            return fallback;
        // Only the exact texts "0" and "1" are accepted; "true" or "01" fail.
        if (*value != "0" && *value != "1")
            fail("\"" + name + "\" is 0 or 1, not " + *value);
        return *value == "1";
    }

    void numbers(const std::string& name, float* out, std::size_t count)
    {
        // When the attribute is absent, out keeps what it held, so callers fill it with the
        // default first (readShape does this through defaultUnits). When present it needs exactly
        // count numbers separated by whitespace or commas, such as "1, 2" for a count of 2.
        const auto value = text(name);
        if (!value)
            return;
        const std::vector<std::string> parts = split(*value, " \t\r\n,");
        if (parts.size() != count)
            fail("\"" + name + "\" needs " + std::to_string(count) + " numbers: " + *value);
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto parsed = parseFloat(parts[i]);
            if (!parsed)
                fail("\"" + name + "\" is not a list of numbers: " + *value);
            out[i] = *parsed;
        }
    }

    template <std::size_t N> int choice(const std::string& name, const sEnumName (&names)[N], int fallback)
    {
        // A known name is tried first, then a whole number within 32-bit int range. On failure the
        // message lists the known names, such as "own, rotation, direction".
        const auto value = text(name);
        if (!value)
            return fallback;
        for (const sEnumName& entry : names)
            if (*value == entry.name)
                return entry.value;
        const auto parsed = parseInteger(*value);
        if (!parsed || *parsed < INT32_MIN || *parsed > INT32_MAX)
        {
            std::string known;
            for (const sEnumName& entry : names)
                known += std::string(known.empty() ? "" : ", ") + entry.name;
            fail("\"" + name + "\" is one of " + known + " or a number, not " + *value);
        }
        return static_cast<int>(*parsed);
    }

    std::vector<const iXML*> children(const std::string& name)
    {
        // Marks the child name as known for finish even when no such child exists. Returns the
        // children of that name in the node's order.
        m_known.insert(name);
        TAG_LIST list;
        m_node.get(name, list);
        return std::vector<const iXML*>(list.begin(), list.end());
    }

    // Refuses attributes and children that nothing read.
    void finish() const
    {
        // Attribute names are checked against those read through text, and child names against
        // those asked for through children. The first one missing throws, so finish must run only
        // after all reads of this element.
        for (const auto& [name, value] : m_node.getAttributes())
            if (m_used.count(narrow(name)) == 0)
                fail("unknown attribute \"" + narrow(name) + "\"");
        auto child = m_node.getFirst();
        for (UInt i = 0; i < m_node.getNodeCount(); ++i, ++child)
            if (m_known.count(child->first) == 0)
                fail("unknown element <" + child->first + ">");
    }

private:
    // Replaces each {key} with the variant's value: "spark_{size}.tga" with size=32 becomes
    // "spark_32.tga". The search resumes after the inserted text, so a value that itself contains
    // braces is not expanded again. An unclosed brace, or a key the variant does not give, fails.
    std::string substitute(std::string value, const std::string& name) const
    {
        std::size_t at = 0;
        while ((at = value.find('{', at)) != std::string::npos)
        {
            const std::size_t end = value.find('}', at);
            if (end == std::string::npos)
                fail("\"" + name + "\" has an unclosed {");
            const std::string key = value.substr(at + 1, end - at - 1);
            const auto found = m_variant.values.find(key);
            if (found == m_variant.values.end())
                fail("\"" + name + "\" names {" + key + "}, which the variant does not give");
            value.replace(at, end - at + 1, found->second);
            at += found->second.size();
        }
        return value;
    }

    const iXML& m_node;
    std::string m_path;
    const sVariant& m_variant;
    // Names of attributes asked for through text; only finish consults them.
    std::set<std::string> m_used;
    // Names of child elements asked for through children; only finish consults them.
    std::set<std::string> m_known;
};

// Each whitespace-separated token is one key: "time:value", or "time:value" followed by five
// 32-bit words that may be hex, such as "0.5:2:0x1:0:0:0:0". A two-field key leaves key.words as a
// fresh CKey holds them. An empty text sets zero keys.
void parseKeys(cElement& element, const std::string& text, CKeyCurve& curve, bool smooth)
{
    std::vector<CKey> keys;
    for (const std::string& token : split(text, " \t\r\n"))
    {
        const std::vector<std::string> fields = split(token, ":");
        if (fields.size() != 2 && fields.size() != 7)
            element.fail("a key is time:value (or time:value and five words), not " + token);
        CKey key;
        const auto time = parseFloat(fields[0]);
        const auto value = parseFloat(fields[1]);
        if (!time || !value)
            element.fail("a key is time:value, not " + token);
        key.time = *time;
        key.value = *value;
        for (std::size_t i = 2; i < fields.size(); ++i)
        {
            const auto word = parseInteger(fields[i]);
            if (!word || *word < 0 || *word > 0xFFFFFFFFll)
                element.fail("a key's word is a 32-bit number, not " + fields[i]);
            key.words[i - 2] = static_cast<std::uint32_t>(*word);
        }
        keys.push_back(key);
    }
    curve.SetKeys(keys.data(), static_cast<int>(keys.size()), smooth);
}

// Reads the curves of a record: an attribute for a constant, an element for keys. Curves given neither way keep
// their neutral value, or follow their leader.
template <std::size_t N, std::size_t F>
void readCurves(cElement& element, const sCurveName (&names)[N], const sFollower (&followers)[F], CKeyCurve* curves)
{
    // Collects the indices the description set in either form, so the follower loop below can tell
    // a follower that was left out from one given explicitly.
    std::set<int> given;
    for (const sCurveName& name : names)
    {
        const std::vector<const iXML*> keyed = element.children(name.name);
        // A curve is either an attribute (a constant) or a single child element (keys), never both
        // and never two elements.
        if (element.has(name.name) && !keyed.empty())
            element.fail(std::string("\"") + name.name + "\" is given twice");
        if (element.has(name.name))
        {
            curves[name.index].SetConstant(element.number(name.name, 0));
            given.insert(name.index);
        }
        else
            element.text(name.name);
        if (keyed.size() > 1)
            element.fail(std::string("<") + name.name + "> is given more than once");
        if (keyed.size() == 1)
        {
            // The keyed child is read as its own element, with a path like
            // "Effect/Emitter0/Layer0/size", and accepts only smooth and keys. A missing keys
            // attribute gives a curve with no keys.
            cElement curve(*keyed[0], element.path() + "/" + name.name, element.variant());
            const bool smooth = curve.flag("smooth", false);
            parseKeys(curve, curve.text("keys").value_or(""), curves[name.index], smooth);
            curve.finish();
            given.insert(name.index);
        }
    }
    // Followers are handled after all names, so each leader already holds its final curve. The
    // copy happens only for a follower given in neither form.
    for (const sFollower& follower : followers)
        if (given.count(follower.curve) == 0)
            curves[follower.curve].CopyFrom(curves[follower.leader]);
}

void readColours(cElement& element, CColorCurve& colours)
{
    // Reads <colors>: repeat (default 1), random (default 0) and keys such as "0:1,1,1,1
    // 1:1,0.5,0,0". Each key is time:r,g,b,a with exactly four channels. The old keys are cleared
    // first so that only the description's keys remain.
    colours.repeat = static_cast<int>(element.integer("repeat", 1, INT32_MIN, INT32_MAX));
    colours.random = element.flag("random", false);
    colours.keys.clear();
    for (const std::string& token : split(element.text("keys").value_or(""), " \t\r\n"))
    {
        const std::vector<std::string> fields = split(token, ":");
        const std::vector<std::string> channels =
            fields.size() == 2 ? split(fields[1], ",") : std::vector<std::string>();
        if (fields.size() != 2 || channels.size() != 4)
            element.fail("a colour key is time:r,g,b,a, not " + token);
        float values[5];
        const auto time = parseFloat(fields[0]);
        if (!time)
            element.fail("a colour key is time:r,g,b,a, not " + token);
        values[0] = *time;
        for (int i = 0; i < 4; ++i)
        {
            const auto channel = parseFloat(channels[static_cast<std::size_t>(i)]);
            if (!channel)
                element.fail("a colour key is time:r,g,b,a, not " + token);
            values[i + 1] = *channel;
        }
        colours.keys.push_back({values[0], values[1], values[2], values[3], values[4]});
    }
    element.finish();
}

std::vector<int> readIndices(cElement& element, const std::string& name)
{
    // A list of 32-bit integers separated by whitespace or commas; an absent attribute gives an
    // empty list.
    std::vector<int> out;
    for (const std::string& part : split(element.text(name).value_or(""), " \t\r\n,"))
    {
        const auto value = parseInteger(part);
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            element.fail("\"" + name + "\" is a list of whole numbers");
        out.push_back(static_cast<int>(*value));
    }
    return out;
}

std::vector<float> readFloats(cElement& element, const std::string& name)
{
    // The float counterpart of readIndices; an absent attribute gives an empty list.
    std::vector<float> out;
    for (const std::string& part : split(element.text(name).value_or(""), " \t\r\n,"))
    {
        const auto value = parseFloat(part);
        if (!value)
            element.fail("\"" + name + "\" is a list of numbers");
        out.push_back(*value);
    }
    return out;
}

// Exactly N unsigned 32-bit words, in decimal or 0x hex. When the attribute is absent, words keep
// their current values.
template <std::size_t N> void readWords(cElement& element, const std::string& name, std::uint32_t (&words)[N])
{
    const auto text = element.text(name);
    if (!text)
        return;
    const std::vector<std::string> parts = split(*text, " \t\r\n,");
    if (parts.size() != N)
        element.fail("\"" + name + "\" needs " + std::to_string(N) + " words");
    for (std::size_t i = 0; i < N; ++i)
    {
        const auto value = parseInteger(parts[i]);
        if (!value || *value < 0 || *value > 0xFFFFFFFFll)
            element.fail("\"" + name + "\" is a list of 32-bit words");
        words[i] = static_cast<std::uint32_t>(*value);
    }
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened throws with its path; otherwise the whole file is returned as
    // bytes.
    if (!in)
        throw cDescriptionError("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size units a picture takes when its frame names none: 64 on its longer side (64 on both for a picture
// that does not decode).
void defaultUnits(const Bytes& bytes, float units[2])
{
    units[0] = units[1] = 64.0f;
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    CImageRecord image;
    // A picture the library cannot decode, whether DecodeImage returns false or throws
    // CNovaException, keeps the 64 by 64 units instead of failing the description.
    try
    {
        if (DecodeImage(stream, image))
            SetFrameSizeFromImage(units, image.width, image.height);
    }
    catch (const CNovaException&)
    {
    }
}

Bytes drawnFrame(cElement& element)
{
    // The frame is drawn by a named recipe as a square of size pixels (1 to 1024, default 32) in a
    // 32-bit colour (default 0xFFFFFFFF). It is then encoded as TGA, run-length TGA or PNG. An
    // unknown recipe fails with the names from frameRecipes.
    const std::string recipe = element.text("draw").value_or("");
    const int size = static_cast<int>(element.integer("size", 32, 1, 1024));
    const long long colour = element.integer("colour", 0xFFFFFFFFll, 0, 0xFFFFFFFFll);
    const std::string format = element.text("format").value_or("tga");
    sPixels pixels;
    if (!drawFrame(recipe, size, static_cast<std::uint32_t>(colour), pixels))
    {
        std::string known;
        for (const std::string& name : frameRecipes())
            known += (known.empty() ? "" : ", ") + name;
        element.fail("\"draw\" is one of " + known + ", not " + recipe);
    }
    if (format == "tga")
        return encodeTga(pixels, false);
    if (format == "tgaRle")
        return encodeTga(pixels, true);
    if (format == "png")
        return encodePng(pixels);
    // fail never returns, so no value is needed after it.
    element.fail("\"format\" is tga, tgaRle or png, not " + format);
}

void readShape(cElement& element, const std::filesystem::path& folder, CShape& shape, int index)
{
    // The default id is the shape's position plus one, so the third shape gets 3. describeEffect
    // omits an id equal to s + 1, so both sides must keep this rule.
    shape.id = static_cast<unsigned>(element.integer("id", index + 1, 0, 0xFFFFFFFFll));
    shape.name = CSharedString(element.text("name").value_or("").c_str());
    shape.frameRate = element.number("frameRate", 5.0f);
    shape.loopLimit = static_cast<unsigned>(element.integer("loopLimit", 0, 0, 0xFFFFFFFFll));
    shape.reverse = element.flag("reverse", false);
    shape.pingPong = element.flag("pingPong", false);
    shape.randomStart = element.flag("randomStart", false);
    int frameIndex = 0;
    for (const iXML* node : element.children("Frame"))
    {
        cElement frameElement(*node, element.path() + "/Frame" + std::to_string(frameIndex++), element.variant());
        CShapeFrame& frame = shape.AddFrame();
        const auto file = frameElement.text("file");
        // A frame's bytes come either from a file next to the description or from drawnFrame,
        // never from both.
        if (file && frameElement.has("draw"))
            frameElement.fail("a frame is a file or a drawing, not both");
        if (file)
            frame.bytes = readFile(folder / *file);
        else if (frameElement.has("draw"))
            frame.bytes = drawnFrame(frameElement);
        else
            frameElement.fail("a frame needs \"file\" or \"draw\"");
        // The units are first set from the picture and then overridden by a "units" attribute if
        // one is given. Swapping these two calls would let the computed units overwrite the
        // attribute.
        defaultUnits(frame.bytes, frame.sizeUnits);
        frameElement.numbers("units", frame.sizeUnits, 2);
        frameElement.finish();
    }
    element.finish();
}

void readMeshSet(cElement& root, const std::filesystem::path& folder, CMeshSet& set)
{
    // The four kinds are read in this order because each later kind resolves ids against an
    // earlier one: a map's bitmap, an object's material, a reference's object. The raw id is
    // always kept, and the describe side writes it whenever the resolved pointer is null.
    for (const iXML* node : root.children("MeshBitmap"))
    {
        cElement element(*node, root.path() + "/MeshBitmap", root.variant());
        auto bitmap = std::make_unique<CMeshBitmap>(&set);
        bitmap->id = static_cast<unsigned>(element.integer("id", 0, 0, 0xFFFFFFFFll));
        bitmap->name = CSharedString(element.text("name").value_or("").c_str());
        if (const auto file = element.text("file"))
            bitmap->bytes = readFile(folder / *file);
        element.finish();
        set.bitmaps.push_back(std::move(bitmap));
    }
    for (const iXML* node : root.children("Material"))
    {
        cElement element(*node, root.path() + "/Material", root.variant());
        auto material = std::make_unique<CMeshMaterial>(&set);
        material->id = static_cast<unsigned>(element.integer("id", 0, 0, 0xFFFFFFFFll));
        readWords(element, "values", material->values);
        for (const iXML* mapNode : element.children("Map"))
        {
            cElement map(*mapNode, element.path() + "/Map", root.variant());
            // There are two map slots, 0 and 1. Giving the same slot twice lets the later map
            // overwrite the earlier one's values and bitmap.
            const int slot = static_cast<int>(map.integer("slot", 0, 0, 1));
            material->hasMap[slot] = true;
            readWords(map, "values", material->maps[slot].values);
            material->maps[slot].bitmapId = static_cast<unsigned>(map.integer("bitmap", 0, 0, 0xFFFFFFFFll));
            material->maps[slot].bitmap = set.FindBitmap(material->maps[slot].bitmapId);
            map.finish();
        }
        element.finish();
        set.materials.push_back(std::move(material));
    }
    for (const iXML* node : root.children("MeshObject"))
    {
        cElement element(*node, root.path() + "/MeshObject", root.variant());
        auto object = std::make_unique<CMeshObject>(&set);
        object->id = static_cast<unsigned>(element.integer("id", 0, 0, 0xFFFFFFFFll));
        object->name = CSharedString(element.text("name").value_or("").c_str());
        element.numbers("matrix", &object->matrix.m[0][0], 12);
        object->materialId = static_cast<unsigned>(element.integer("material", 0, 0, 0xFFFFFFFFll));
        // A material id of 0 means no material and is not looked up.
        object->material = object->materialId != 0 ? set.FindMaterial(object->materialId) : nullptr;
        object->geometry.positions = readFloats(element, "positions");
        object->geometry.faces = readIndices(element, "faces");
        // Positions are x,y,z triples and faces are triples of indices. Each face index must name
        // an existing position: 6 floats give positions 0 and 1, so a face index of 2 fails.
        if (object->geometry.positions.size() % 3 != 0 || object->geometry.faces.size() % 3 != 0)
            element.fail("positions and faces come in threes");
        for (int index : object->geometry.faces)
            if (index < 0 || static_cast<std::size_t>(index) >= object->geometry.positions.size() / 3)
                element.fail("a face names a position that does not exist");
        for (const iXML* channelNode : element.children("Channel"))
        {
            cElement channelElement(*channelNode, element.path() + "/Channel", root.variant());
            CUVChannel channel;
            channel.coordinates = readFloats(channelElement, "coordinates");
            channel.faces = readIndices(channelElement, "faces");
            // Channel coordinates are u,v pairs, and each channel face index must name an existing
            // pair: 4 floats allow only indices 0 and 1.
            if (channel.coordinates.size() % 2 != 0 || channel.faces.size() % 3 != 0)
                channelElement.fail("coordinates come in twos and faces in threes");
            for (int index : channel.faces)
                if (index < 0 || static_cast<std::size_t>(index) >= channel.coordinates.size() / 2)
                    channelElement.fail("a face names a coordinate that does not exist");
            channelElement.finish();
            object->geometry.channels.push_back(std::move(channel));
        }
        if (object->geometry.channels.size() > CMeshGeometry::maxChannels)
            element.fail("a mesh has at most 128 channels");
        element.finish();
        set.objects.push_back(std::move(object));
    }
    for (const iXML* node : root.children("MeshReference"))
    {
        cElement element(*node, root.path() + "/MeshReference", root.variant());
        auto reference = std::make_unique<CMeshReference>(&set);
        reference->id = static_cast<unsigned>(element.integer("id", 0, 0, 0xFFFFFFFFll));
        reference->objectId = static_cast<unsigned>(element.integer("object", 0, 0, 0xFFFFFFFFll));
        reference->object = set.FindObject(reference->objectId);
        element.numbers("scale", reference->scale, 3);
        element.finish();
        set.references.push_back(std::move(reference));
    }
}

// Declared ahead because layers and emitters read each other recursively: a layer's <Emitter>
// children are sub-emitters.
void readEmitter(cElement& element, CEmitterTemplate& emitter, int nesting);

void readLayer(cElement& element, CLayerTemplate& layer, int nesting)
{
    // layer.file is dereferenced, so the layer must belong to an effect. That effect's shapes and
    // mesh set must already be read, because both are looked up by id below.
    CEffectFile& effect = *layer.file;
    layer.name = CSharedString(element.text("name").value_or("").c_str());
    if (element.has("shape"))
    {
        layer.hasShape = true;
        layer.shapeId = static_cast<unsigned>(element.integer("shape", 0, 0, 0xFFFFFFFFll));
        layer.shape = effect.FindShape(layer.shapeId);
        // An id that names no shape fails here. Only a given shape attribute sets hasShape.
        if (layer.shape == nullptr)
            element.fail("no shape has the id " + std::to_string(layer.shapeId));
    }
    // These defaults must equal those of a CLayerTemplate built from null pointers, because
    // describeLayer omits any field that matches that template. Here additive, sourceAlpha and
    // sameSize default to 1, and orientation defaults to rotation.
    layer.additive = element.flag("additive", true);
    layer.sourceAlpha = element.flag("sourceAlpha", true);
    layer.burst = element.flag("burst", false);
    layer.burstCount = static_cast<int>(element.integer("burstCount", 1, INT32_MIN, INT32_MAX));
    layer.immortal = element.flag("immortal", false);
    layer.randomSpinSign = element.flag("randomSpinSign", false);
    layer.randomOrbitSign = element.flag("randomOrbitSign", false);
    layer.sameSize = element.flag("sameSize", true);
    layer.reverseDrawOrder = element.flag("reverseDrawOrder", false);
    layer.flipU = element.flag("flipU", false);
    layer.flipV = element.flag("flipV", false);
    layer.followEmitter = element.number("followEmitter", 0);
    layer.orientation = element.choice("orientation", orientationNames, 1);
    element.numbers("angles", layer.angles, 3);
    element.numbers("pivot", layer.pivot, 2);
    layer.angleMode = element.choice("angleMode", angleModeNames, 0);
    layer.angleOffset = static_cast<int>(element.integer("angleOffset", 0, INT32_MIN, INT32_MAX));
    readCurves(element, layerCurveNames, layerFollowers, layer.l);
    // At most one <colors> child is allowed; without one, layer.colors keeps its constructed
    // value.
    const std::vector<const iXML*> colours = element.children("colors");
    if (colours.size() > 1)
        element.fail("<colors> is given more than once");
    if (!colours.empty())
    {
        cElement colourElement(*colours[0], element.path() + "/colors", element.variant());
        readColours(colourElement, layer.colors);
    }
    layer.meshShapes.meshSet = &effect.GetMeshSet();
    for (const iXML* node : element.children("Mesh"))
    {
        cElement mesh(*node, element.path() + "/Mesh", element.variant());
        CMeshShapeEntry entry;
        entry.referenceId = static_cast<unsigned>(mesh.integer("reference", 0, 0, 0xFFFFFFFFll));
        entry.reference = effect.GetMeshSet().FindReference(entry.referenceId);
        if (entry.reference == nullptr)
            mesh.fail("no mesh reference has the id " + std::to_string(entry.referenceId));
        entry.weight = static_cast<int>(mesh.integer("weight", 1, INT32_MIN, INT32_MAX));
        entry.scale = mesh.number("scale", 1.0f);
        entry.randomRotation = mesh.flag("randomRotation", false);
        mesh.finish();
        layer.meshShapes.entries.push_back(entry);
        // The weights are added as unsigned values, where overflow wraps instead of being
        // undefined, and the sum is converted back to int.
        layer.meshShapes.totalWeight =
            static_cast<int>(static_cast<unsigned>(layer.meshShapes.totalWeight) + static_cast<unsigned>(entry.weight));
    }
    int index = 0;
    for (const iXML* node : element.children("Emitter"))
    {
        // Layers pass nesting on unchanged and each sub-emitter adds one, so nesting counts
        // sub-emitter levels. A layer whose nesting has reached CReadContext::maxNesting fails at
        // its first <Emitter>.
        if (nesting >= CReadContext::maxNesting)
            element.fail("sub-emitters nest at most " + std::to_string(CReadContext::maxNesting) + " deep");
        cElement sub(*node, element.path() + "/Emitter" + std::to_string(index++), element.variant());
        readEmitter(sub, layer.AddSubEmitter(), nesting + 1);
    }
    element.finish();
}

void readEmitter(cElement& element, CEmitterTemplate& emitter, int nesting)
{
    emitter.name = CSharedString(element.text("name").value_or("").c_str());
    emitter.shapeType = element.choice("shapeType", shapeTypeNames, ShapeType::Point);
    emitter.columns = static_cast<int>(element.integer("columns", 1, INT32_MIN, INT32_MAX));
    // rows defaults to the columns just read, so columns="3" alone gives 3 rows as well.
    // describeEmitter likewise omits rows when they equal columns.
    emitter.rows = static_cast<int>(element.integer("rows", emitter.columns, INT32_MIN, INT32_MAX));
    emitter.uniform = element.flag("uniform", false);
    emitter.emitFront = element.flag("emitFront", false);
    emitter.emitBack = element.flag("emitBack", false);
    emitter.is3D = element.flag("is3D", false);
    emitter.storedFlag = element.flag("storedFlag", true);
    element.numbers("tint", emitter.tint, 4);
    element.numbers("wind", emitter.wind, 2);
    emitter.subEmitterRole = element.choice("subEmitterRole", roleNames, 0);
    emitter.auxValue = element.number("auxValue", 100.0f);
    readCurves(element, emitterCurveNames, emitterFollowers, emitter.e);
    int index = 0;
    for (const iXML* node : element.children("Layer"))
    {
        cElement layer(*node, element.path() + "/Layer" + std::to_string(index++), element.variant());
        readLayer(layer, emitter.AddLayer(), nesting);
    }
    element.finish();
}

// ---- Describing -------------------------------------------------------------------------------------------------

class cWriter
{
public:
    // Writes a start tag indented four spaces per depth, with escaped attribute values. An empty
    // element is self-closed and leaves the depth unchanged. Otherwise depth grows by one until
    // the matching close, so each non-empty open needs a close with the same name.
    void open(const std::string& element, const std::vector<std::pair<std::string, std::string>>& attributes,
              bool empty)
    {
        m_text += std::string(static_cast<std::size_t>(m_depth) * 4, ' ') + "<" + element;
        for (const auto& [name, value] : attributes)
            m_text += " " + name + "=\"" + escape(value) + "\"";
        m_text += empty ? "/>\n" : ">\n";
        if (!empty)
            ++m_depth;
    }
    void close(const std::string& element)
    {
        --m_depth;
        m_text += std::string(static_cast<std::size_t>(m_depth) * 4, ' ') + "</" + element + ">\n";
    }
    void line(const std::string& text)
    {
        m_text += std::string(static_cast<std::size_t>(m_depth) * 4, ' ') + text + "\n";
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    int m_depth = 0;
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

void addFlag(Attributes& attributes, const char* name, bool value, bool fallback)
{
    // Each add helper appends an attribute only when the value differs from the fallback the
    // reader would apply, so an attribute that is left out reads back as the same value.
    if (value != fallback)
        attributes.push_back({name, value ? "1" : "0"});
}

void addNumber(Attributes& attributes, const char* name, float value, float fallback)
{
    // Floats are compared by their bits. So -0 is still written against a fallback of 0, and a NaN
    // with the same bits as its fallback is left out. Together with formatFloat, this keeps every
    // written value exact.
    if (std::memcmp(&value, &fallback, sizeof value) != 0)
        attributes.push_back({name, formatFloat(value)});
}

void addInteger(Attributes& attributes, const char* name, long long value, long long fallback)
{
    if (value != fallback)
        attributes.push_back({name, std::to_string(value)});
}

void addNumbers(Attributes& attributes, const char* name, const float* values, const float* fallback, std::size_t count)
{
    // All count values are written, space separated, as soon as any of them differs in bits from
    // its fallback; for example angles "0 90 0" against all zeros.
    if (std::memcmp(values, fallback, count * sizeof(float)) == 0)
        return;
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : " ") + formatFloat(values[i]);
    attributes.push_back({name, text});
}

bool isConstant(const CKeyCurve& curve)
{
    // A curve counts as constant only when a plain attribute can stand for it: one key, not
    // smooth, all words zero, and a time of exactly +0 in bits.
    if (curve.GetCount() != 1 || curve.IsSmooth())
        return false;
    const CKey& key = curve.GetKeys()[0];
    const float zero = 0.0f;
    for (std::uint32_t word : key.words)
        if (word != 0)
            return false;
    return std::memcmp(&key.time, &zero, sizeof zero) == 0;
}

std::string keysText(const CKeyCurve& curve)
{
    std::string text;
    for (int i = 0; i < curve.GetCount(); ++i)
    {
        const CKey& key = curve.GetKeys()[i];
        text += (i == 0 ? "" : " ") + formatFloat(key.time) + ":" + formatFloat(key.value);
        // The five words are written only when at least one is nonzero. This gives the two-field
        // or seven-field forms parseKeys accepts, such as "0:1" or "0:1:0x1:0x0:0x0:0x0:0x0".
        if (std::any_of(std::begin(key.words), std::end(key.words), [](std::uint32_t w) { return w != 0; }))
            for (std::uint32_t word : key.words)
                text += ":" + formatHex(word);
    }
    return text;
}

// Curves that differ from what the description would take by default: constants as attributes, keyed curves
// returned for elements.
template <std::size_t N, std::size_t F>
std::vector<std::pair<std::string, const CKeyCurve*>>
describeCurves(Attributes& attributes, const sCurveName (&names)[N], const sFollower (&followers)[F],
               const CKeyCurve* curves, float (*neutral)(int))
{
    std::vector<std::pair<std::string, const CKeyCurve*>> keyed;
    for (const sCurveName& name : names)
    {
        // The fallback is the neutral curve for the index or, for a follower, its leader's curve,
        // mirroring readCurves. A curve equal to its fallback is left out of the description.
        CKeyCurve fallback(neutral(name.index));
        for (const sFollower& follower : followers)
            if (follower.curve == name.index)
                fallback = curves[follower.leader];
        const CKeyCurve& curve = curves[name.index];
        if (curve == fallback)
            continue;
        // Constants become attributes of the caller's element. Other curves are returned so the
        // caller can write them as child elements once its own tag is open.
        if (isConstant(curve))
            attributes.push_back({name.name, formatFloat(curve.GetKeys()[0].value)});
        else
            keyed.push_back({name.name, &curve});
    }
    return keyed;
}

void writeKeyed(cWriter& writer, const std::vector<std::pair<std::string, const CKeyCurve*>>& keyed)
{
    for (const auto& [name, curve] : keyed)
    {
        Attributes attributes = {{"keys", keysText(*curve)}};
        if (curve->IsSmooth())
            attributes.push_back({"smooth", "1"});
        writer.open(name, attributes, true);
    }
}

void describeEmitter(cWriter& writer, const CEmitterTemplate& emitter);

void describeLayer(cWriter& writer, const CLayerTemplate& layer)
{
    // A template built from null pointers supplies the defaults each field is compared against.
    const CLayerTemplate defaults(nullptr, nullptr, nullptr);
    Attributes attributes;
    if (!layer.name.IsEmpty())
        attributes.push_back({"name", layer.name.GetText()});
    // The id comes from the resolved shape when there is one, otherwise from the raw shapeId kept
    // when the lookup found nothing.
    if (layer.shape != nullptr || layer.hasShape)
        attributes.push_back({"shape", std::to_string(layer.shape != nullptr ? layer.shape->id : layer.shapeId)});
    addFlag(attributes, "additive", layer.additive, defaults.additive);
    addFlag(attributes, "sourceAlpha", layer.sourceAlpha, defaults.sourceAlpha);
    addFlag(attributes, "burst", layer.burst, defaults.burst);
    addInteger(attributes, "burstCount", layer.burstCount, defaults.burstCount);
    addFlag(attributes, "immortal", layer.immortal, defaults.immortal);
    addFlag(attributes, "randomSpinSign", layer.randomSpinSign, defaults.randomSpinSign);
    addFlag(attributes, "randomOrbitSign", layer.randomOrbitSign, defaults.randomOrbitSign);
    addFlag(attributes, "sameSize", layer.sameSize, defaults.sameSize);
    addFlag(attributes, "reverseDrawOrder", layer.reverseDrawOrder, defaults.reverseDrawOrder);
    addFlag(attributes, "flipU", layer.flipU, defaults.flipU);
    addFlag(attributes, "flipV", layer.flipV, defaults.flipV);
    addNumber(attributes, "followEmitter", layer.followEmitter, defaults.followEmitter);
    if (layer.orientation != defaults.orientation)
        attributes.push_back({"orientation", enumText(orientationNames, layer.orientation)});
    addNumbers(attributes, "angles", layer.angles, defaults.angles, 3);
    addNumbers(attributes, "pivot", layer.pivot, defaults.pivot, 2);
    if (layer.angleMode != defaults.angleMode)
        attributes.push_back({"angleMode", enumText(angleModeNames, layer.angleMode)});
    addInteger(attributes, "angleOffset", layer.angleOffset, defaults.angleOffset);
    const auto keyed =
        describeCurves(attributes, layerCurveNames, layerFollowers, layer.l, &CLayerTemplate::NeutralValue);
    // Colours are written whenever they differ from the default template's curve, including repeat
    // or random alone.
    const bool colours = !(layer.colors == defaults.colors);
    // A layer with no keyed curves, colours, meshes or sub-emitters is self-closed. Otherwise its
    // children follow in the order colours, keyed curves, meshes, sub-emitters; the reader finds
    // children by name, so this order is only for readability.
    const bool empty = keyed.empty() && !colours && layer.meshShapes.entries.empty() && layer.subEmitters.empty();
    writer.open("Layer", attributes, empty);
    if (empty)
        return;
    if (colours)
    {
        Attributes colourAttributes;
        std::string keys;
        for (const CColorKey& key : layer.colors.keys)
            keys += (keys.empty() ? "" : " ") + formatFloat(key.time) + ":" + formatFloat(key.r) + "," +
                    formatFloat(key.g) + "," + formatFloat(key.b) + "," + formatFloat(key.a);
        colourAttributes.push_back({"keys", keys});
        // Fallbacks of 1 and false mirror the defaults in readColours.
        addInteger(colourAttributes, "repeat", layer.colors.repeat, 1);
        addFlag(colourAttributes, "random", layer.colors.random, false);
        writer.open("colors", colourAttributes, true);
    }
    writeKeyed(writer, keyed);
    for (const CMeshShapeEntry& entry : layer.meshShapes.entries)
    {
        Attributes meshAttributes = {
            {"reference", std::to_string(entry.reference != nullptr ? entry.reference->id : entry.referenceId)}};
        // Fallbacks of weight 1, scale 1 and no random rotation mirror the defaults readLayer
        // gives each <Mesh>.
        addInteger(meshAttributes, "weight", entry.weight, 1);
        addNumber(meshAttributes, "scale", entry.scale, 1.0f);
        addFlag(meshAttributes, "randomRotation", entry.randomRotation, false);
        writer.open("Mesh", meshAttributes, true);
    }
    for (const auto& sub : layer.subEmitters)
        describeEmitter(writer, *sub);
    writer.close("Layer");
}

void describeEmitter(cWriter& writer, const CEmitterTemplate& emitter)
{
    const CEmitterTemplate defaults(nullptr, nullptr, nullptr);
    Attributes attributes;
    if (!emitter.name.IsEmpty())
        attributes.push_back({"name", emitter.name.GetText()});
    if (emitter.shapeType != defaults.shapeType)
        attributes.push_back({"shapeType", enumText(shapeTypeNames, emitter.shapeType)});
    addInteger(attributes, "columns", emitter.columns, defaults.columns);
    // rows is compared with this emitter's columns rather than with a default, matching the
    // fallback in readEmitter.
    addInteger(attributes, "rows", emitter.rows, emitter.columns);
    addFlag(attributes, "uniform", emitter.uniform, defaults.uniform);
    addFlag(attributes, "emitFront", emitter.emitFront, defaults.emitFront);
    addFlag(attributes, "emitBack", emitter.emitBack, defaults.emitBack);
    addFlag(attributes, "is3D", emitter.is3D, defaults.is3D);
    addFlag(attributes, "storedFlag", emitter.storedFlag, defaults.storedFlag);
    addNumbers(attributes, "tint", emitter.tint, defaults.tint, 4);
    addNumbers(attributes, "wind", emitter.wind, defaults.wind, 2);
    if (emitter.subEmitterRole != defaults.subEmitterRole)
        attributes.push_back({"subEmitterRole", enumText(roleNames, emitter.subEmitterRole)});
    addNumber(attributes, "auxValue", emitter.auxValue, defaults.auxValue);
    const auto keyed =
        describeCurves(attributes, emitterCurveNames, emitterFollowers, emitter.e, &CEmitterTemplate::NeutralValue);
    const bool empty = keyed.empty() && emitter.layers.empty();
    writer.open("Emitter", attributes, empty);
    if (empty)
        return;
    writeKeyed(writer, keyed);
    for (const auto& layer : emitter.layers)
        describeLayer(writer, *layer);
    writer.close("Emitter");
}

template <std::size_t N> std::string wordsText(const std::uint32_t (&words)[N])
{
    // Every word is written in hex, space separated, which readWords reads back.
    std::string text;
    for (std::uint32_t word : words)
        text += (text.empty() ? "" : " ") + formatHex(word);
    return text;
}

template <class T> std::string listText(const std::vector<T>& values)
{
    std::string text;
    for (const T& value : values)
    {
        if (!text.empty())
            text += " ";
        // Floats go through formatFloat so they read back exactly; integers go through
        // std::to_string.
        if constexpr (std::is_same_v<T, float>)
            text += formatFloat(value);
        else
            text += std::to_string(value);
    }
    return text;
}

void describeMeshSet(cWriter& writer, const CMeshSet& set, const fFrameFile& frameFile)
{
    int index = 0;
    for (const auto& bitmap : set.bitmaps)
    {
        Attributes attributes = {{"id", std::to_string(bitmap->id)}};
        if (!bitmap->name.IsEmpty())
            attributes.push_back({"name", bitmap->name.GetText()});
        if (!bitmap->bytes.empty())
            attributes.push_back({"file", frameFile(bitmap->bytes, -1, index)});
        ++index;
        writer.open("MeshBitmap", attributes, true);
    }
    for (const auto& material : set.materials)
    {
        const bool maps = material->hasMap[0] || material->hasMap[1];
        // A material's values are always written. A material with no map in either slot is
        // self-closed.
        writer.open("Material", {{"id", std::to_string(material->id)}, {"values", wordsText(material->values)}}, !maps);
        if (!maps)
            continue;
        for (int slot = 0; slot < 2; ++slot)
            if (material->hasMap[slot])
            {
                const CMaterialMap& map = material->maps[slot];
                writer.open("Map",
                            {{"slot", std::to_string(slot)},
                             {"values", wordsText(map.values)},
                             {"bitmap", std::to_string(map.bitmap != nullptr ? map.bitmap->id : map.bitmapId)}},
                            true);
            }
        writer.close("Material");
    }
    for (const auto& node : set.objects)
    {
        const auto& object = static_cast<const CMeshObject&>(*node);
        Attributes attributes = {{"id", std::to_string(object.id)}};
        if (!object.name.IsEmpty())
            attributes.push_back({"name", object.name.GetText()});
        Matrix34 identity;
        MatrixIdentity(&identity);
        // The 3 by 4 matrix is written as 12 numbers only when it differs from the identity.
        addNumbers(attributes, "matrix", &object.matrix.m[0][0], &identity.m[0][0], 12);
        addInteger(attributes, "material", object.material != nullptr ? object.material->id : object.materialId, 0);
        // Positions and faces are always written, even when empty.
        attributes.push_back({"positions", listText(object.geometry.positions)});
        attributes.push_back({"faces", listText(object.geometry.faces)});
        const bool channels = !object.geometry.channels.empty();
        writer.open("MeshObject", attributes, !channels);
        if (!channels)
            continue;
        for (const CUVChannel& channel : object.geometry.channels)
            writer.open("Channel", {{"coordinates", listText(channel.coordinates)}, {"faces", listText(channel.faces)}},
                        true);
        writer.close("MeshObject");
    }
    for (const auto& reference : set.references)
    {
        Attributes attributes = {
            {"id", std::to_string(reference->id)},
            {"object", std::to_string(reference->object != nullptr ? reference->object->id : reference->objectId)}};
        const float ones[3] = {1, 1, 1};
        // A scale of 1 on all three axes is the default and is left out.
        addNumbers(attributes, "scale", reference->scale, ones, 3);
        writer.open("MeshReference", attributes, true);
    }
}

// A caller's file over bytes in memory, for loading through the library.
class cMemoryUserFile : public IUserFile
{
public:
    // Holds a reference to the bytes, so they must outlive this object; in loadEffect the file
    // lives only for the LoadFile call.
    explicit cMemoryUserFile(const Bytes& bytes) : m_bytes(bytes) {}
    int Read(void* destination, int count) override
    {
        const long long left = static_cast<long long>(m_bytes.size()) - m_position;
        // Copies at most what remains from the position, never a negative count, and advances by
        // what was copied. With 10 bytes, position 8 and count 4, it returns 2.
        const long long n = std::max<long long>(0, std::min<long long>(count, left));
        if (n > 0)
            std::memcpy(destination, m_bytes.data() + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return static_cast<int>(n);
    }
    // Writing is refused and reports 0 bytes written.
    int Write(const void*, int) override { return 0; }
    int Seek(int offset, int origin) override
    {
        // Origin 0 counts from the start, 1 from the current position and any other value from the
        // end. The result is clamped to the bytes, so Seek(-5, 0) lands at 0.
        const long long base = origin == 0 ? 0 : origin == 1 ? m_position : static_cast<long long>(m_bytes.size());
        m_position = std::clamp<long long>(base + offset, 0, static_cast<long long>(m_bytes.size()));
        return static_cast<int>(m_position);
    }
    int Tell() override { return static_cast<int>(m_position); }

private:
    const Bytes& m_bytes;
    long long m_position = 0;
};

std::string digest(const Bytes& bytes)
{
    // 64-bit FNV-1a over the bytes, prefixed with their count, such as "1024:" followed by 16 hex
    // digits. checkRoundTrip uses this text in place of a frame's file name, so a changed frame
    // almost surely changes the description text.
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    char text[48];
    std::snprintf(text, sizeof text, "%zu:%016llX", bytes.size(), static_cast<unsigned long long>(hash));
    return text;
}

std::string extensionOf(const Bytes& bytes)
{
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G'};
    static const std::uint8_t jng[] = {0x8B, 'J', 'N', 'G'};
    // PNG and JNG are recognised by their first four signature bytes. TGA has no signature, so
    // ProbeTga tests the header instead. Anything else is saved as "bin".
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), png, 4) == 0)
        return "png";
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), jng, 4) == 0)
        return "jng";
    if (ProbeTga(bytes.data(), static_cast<int>(bytes.size()), nullptr))
        return "tga";
    return "bin";
}

} // namespace

std::unique_ptr<cXML> parseDescription(const std::string& text)
{
    auto document = std::make_unique<cXML>();
    String error;
    bool parsed = false;
    try
    {
        // A cTrace thrown by the XML reader and a false return both become cDescriptionError.
        parsed = cXML::readFromMemory(error, document.get(), text.data(), static_cast<UInt>(text.size()));
    }
    catch (const Engine::cTrace& trace)
    {
        throw cDescriptionError(trace);
    }
    if (!parsed)
        throw cDescriptionError(error);
    return document;
}

int descriptionVersion(const iXML& root)
{
    static const sVariant none;
    // With an empty variant, a {key} in the version attribute fails. The version may be decimal or
    // 0x hex, defaults to the newest and must lie between the oldest and the newest.
    cElement element(root, "Effect", none);
    return static_cast<int>(
        element.integer("version", CEffectFile::newestVersion, CEffectFile::oldestVersion, CEffectFile::newestVersion));
}

std::vector<sVariant> descriptionVariants(const iXML& root, const std::string& defaultName)
{
    std::vector<sVariant> variants;
    TAG_LIST nodes;
    root.get("Variant", nodes);
    // Each <Variant> gives one output: its file attribute names that output and its other
    // attributes become the {key} values. The values are taken raw, without substitution.
    for (const iXML* node : nodes)
    {
        sVariant variant;
        for (const auto& [name, value] : node->getAttributes())
            if (narrow(name) == "file")
                variant.file = narrow(value);
            else
                variant.values[narrow(name)] = narrow(value);
        if (variant.file.empty())
            throw cDescriptionError("Effect/Variant: a variant needs \"file\"");
        variants.push_back(std::move(variant));
    }
    // Without any <Variant>, a single variant named defaultName with no values is used, so a {key}
    // anywhere in the description fails.
    if (variants.empty())
        variants.push_back({defaultName, {}});
    return variants;
}

void buildEffect(const iXML& root, const std::filesystem::path& folder, const sVariant& variant, CEffectFile& effect)
{
    cElement element(root, "Effect", variant);
    // version and Variant are handled by descriptionVersion and descriptionVariants. They are
    // marked as read here only so that finish does not reject them.
    element.text("version");
    element.children("Variant");
    // The mesh set comes first and shapes come before emitters, because layers look up both mesh
    // references and shapes by id.
    readMeshSet(element, folder, effect.GetMeshSet());
    int index = 0;
    for (const iXML* node : element.children("Shape"))
    {
        cElement shape(*node, "Effect/Shape" + std::to_string(index), variant);
        readShape(shape, folder, effect.AddShape(), index);
        ++index;
    }
    index = 0;
    for (const iXML* node : element.children("Emitter"))
    {
        cElement emitter(*node, "Effect/Emitter" + std::to_string(index++), variant);
        readEmitter(emitter, effect.AddEmitterTemplate(), 0);
    }
    element.finish();
}

Bytes writeEffect(const CEffectFile& effect, int version)
{
    CMemoryFile memory;
    CArchive archive(&memory);
    // Serialises the effect at the given version into memory and copies the bytes out.
    effect.Write(archive, version);
    return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
}

std::unique_ptr<CEffectFile> loadEffect(CParticleLibrary& library, const Bytes& bytes)
{
    cMemoryUserFile file(bytes);
    // The returned pointer owns what LoadFile gives back, and textures are created right after the
    // load. Both callers attach a device to the library before calling.
    std::unique_ptr<CEffectFile> effect(static_cast<CEffectFile*>(library.LoadFile(&file)));
    effect->CreateTextures();
    return effect;
}

std::string describeEffect(const CEffectFile& effect, int version, const fFrameFile& frameFile)
{
    cWriter writer;
    writer.line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    Attributes root;
    // The version is written, in hex, only when it is not the newest, matching
    // descriptionVersion's default.
    if (version != CEffectFile::newestVersion)
        root.push_back({"version", formatHex(static_cast<std::uint32_t>(version))});
    writer.open("Effect", root, false);
    describeMeshSet(writer, effect.GetMeshSet(), frameFile);
    for (int s = 0; s < effect.GetNumShapes(); ++s)
    {
        const CShape& shape = effect.GetShape(s);
        const CShape defaults(nullptr);
        Attributes attributes;
        // Compared with s + 1, the id readShape gives a shape that names none.
        addInteger(attributes, "id", shape.id, s + 1);
        if (!shape.name.IsEmpty())
            attributes.push_back({"name", shape.name.GetText()});
        addNumber(attributes, "frameRate", shape.frameRate, defaults.frameRate);
        addInteger(attributes, "loopLimit", shape.loopLimit, 0);
        addFlag(attributes, "reverse", shape.reverse, false);
        addFlag(attributes, "pingPong", shape.pingPong, false);
        addFlag(attributes, "randomStart", shape.randomStart, false);
        writer.open("Shape", attributes, shape.frames.empty());
        if (shape.frames.empty())
            continue;
        for (int f = 0; f < shape.GetNumFrames(); ++f)
        {
            const CShapeFrame& frame = shape.GetFrame(f);
            Attributes frameAttributes = {{"file", frameFile(frame.bytes, s, f)}};
            float units[2];
            // The units are compared with those the reader would compute from the same frame
            // bytes, so only an override is written.
            defaultUnits(frame.bytes, units);
            addNumbers(frameAttributes, "units", frame.sizeUnits, units, 2);
            writer.open("Frame", frameAttributes, true);
        }
        writer.close("Shape");
    }
    for (int e = 0; e < effect.GetNumEmitters(); ++e)
        describeEmitter(writer, effect.GetTemplate(e));
    writer.close("Effect");
    return writer.text();
}

void checkRoundTrip(const CEffectFile& model, int version, const Bytes& bytes)
{
    // A shape that no layer draws is refused before anything is loaded.
    for (int s = 0; s < model.GetNumShapes(); ++s)
        if (!model.IsShapeUsed(&model.GetShape(s)))
            throw cDescriptionError("Effect/Shape" + std::to_string(s) + ": no layer draws this shape");
    NovaGraphics::CRecordingNovaDevice device;
    CParticleLibrary library;
    // Loading runs on a fresh library with a recording device attached, separate from the library
    // the model was built in.
    library.AttachDevice(&device, nullptr);
    std::unique_ptr<CEffectFile> loaded;
    try
    {
        loaded = loadEffect(library, bytes);
    }
    catch (const CNovaException& error)
    {
        throw cDescriptionError(std::string("the file does not load: ") + error.what());
    }
    // Both descriptions name frames by digest, so the comparison covers frame bytes without
    // writing any files. A difference means the version could not hold something the model has.
    const auto byDigest = [](const Bytes& frame, int, int) { return digest(frame); };
    const std::string expected = describeEffect(model, version, byDigest);
    const std::string actual = describeEffect(*loaded, version, byDigest);
    if (expected == actual)
        return;
    std::istringstream wanted(expected), got(actual);
    std::string wantedLine, gotLine;
    // Reads both texts line by line until a pair differs. The message then shows that pair, with
    // the loaded line first.
    while (std::getline(wanted, wantedLine) && std::getline(got, gotLine) && wantedLine == gotLine)
    {
    }
    throw cDescriptionError("version " + formatHex(static_cast<std::uint32_t>(version)) +
                            " cannot hold the description: it reads back as\n" + gotLine + "\ninstead of\n" +
                            wantedLine);
}

std::vector<sMadeEffect> makeEffects(const std::filesystem::path& description, int version)
{
    const Bytes text = readFile(description);
    const std::unique_ptr<cXML> document = parseDescription(std::string(text.begin(), text.end()));
    // A positive version overrides the one the description gives.
    const int fileVersion = version > 0 ? version : descriptionVersion(*document);
    std::vector<sMadeEffect> made;
    for (const sVariant& variant : descriptionVariants(*document, description.stem().string()))
    {
        try
        {
            // Each variant gets its own library and effect, so nothing carries over between
            // variants.
            CParticleLibrary library;
            CEffectFile effect(&library);
            buildEffect(*document, description.parent_path(), variant, effect);
            Bytes bytes = writeEffect(effect, fileVersion);
            checkRoundTrip(effect, fileVersion, bytes);
            made.push_back({variant.file, std::move(bytes)});
        }
        catch (const cDescriptionError& error)
        {
            // Errors are prefixed with the description's path and the variant's file name, so with
            // several variants the message says which one failed.
            throw cDescriptionError(description.string() + " (" + variant.file + "): " + error.what());
        }
        catch (const std::runtime_error& error)
        {
            throw cDescriptionError(description.string() + " (" + variant.file + "): " + error.what());
        }
    }
    return made;
}

void dumpEffect(const std::filesystem::path& effectFile, const std::filesystem::path& description)
{
    const Bytes bytes = readFile(effectFile);
    // The version sits in bytes 4 to 7, so a shorter file is refused before loading.
    if (bytes.size() < 8)
        throw cDescriptionError(effectFile.string() + ": not an effect file");
    // The four bytes are read little-endian; the top byte is cast to unsigned before the 24-bit
    // shift.
    const int version =
        static_cast<int>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<unsigned>(bytes[7]) << 24);
    NovaGraphics::CRecordingNovaDevice device;
    CParticleLibrary library;
    library.AttachDevice(&device, nullptr);
    std::unique_ptr<CEffectFile> effect;
    try
    {
        effect = loadEffect(library, bytes);
    }
    catch (const CNovaException& error)
    {
        throw cDescriptionError(effectFile.string() + ": " + error.what());
    }
    const std::filesystem::path folder = description.parent_path();
    const std::string stem = description.stem().string();
    const auto writeFrame = [&](const Bytes& frame, int shape, int index) {
        // Each frame is saved next to the description as stem.shape.index.extension, or
        // stem.bitmap.index.extension for mesh bitmaps, such as "fire.0.2.tga". The description
        // then refers to it by that name.
        const std::string name = stem + "." + (shape < 0 ? "bitmap" : std::to_string(shape)) + "." +
                                 std::to_string(index) + "." + extensionOf(frame);
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
        if (!out)
            throw cDescriptionError("cannot write " + (folder / name).string());
        return name;
    };
    const std::string text = describeEffect(*effect, version, writeFrame);
    // The description is written only after all frame files, so a failed frame write leaves no new
    // description.
    std::ofstream out(description, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw cDescriptionError("cannot write " + description.string());
}

} // namespace effectgen
