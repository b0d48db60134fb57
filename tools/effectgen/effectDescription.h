#pragma once
// effectgen's readable description of an effect file, and the way between it and the particle library's model.
//
// A description is an XML document: <Effect version="0x28000"> holding <Variant>, <Shape> (with <Frame>s), the
// mesh records and <Emitter>s (with <Layer>s, which hold their colours, meshes and sub-emitters). Curves are named
// by meaning; a constant curve is an attribute (life="30"), a keyed one an element (<sizeOverLife keys="0:1 1:0"
// smooth="1"/>). What a description leaves out takes the library's neutral value. Times of emission curves are in
// emitter units (50 per second), those of life curves in fractions of the life.
//
// Files are written through the library's own writer and checked by loading them back through its loader: a
// description that would not read back as written is refused.
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CParticleLibrary.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class cXML;
class iXML;

namespace effectgen
{

using Bytes = std::vector<std::uint8_t>;

// A description that cannot become a file; the message says where.
class cDescriptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One file a description makes: its name (without ".nova") and the text that stands for each {key} in the
// description's attribute values.
struct sVariant
{
    std::string file;
    std::map<std::string, std::string> values;
};

// The document of a description's text; throws cDescriptionError with the parser's message.
std::unique_ptr<cXML> parseDescription(const std::string& text);

// The version a description asks for (the newest when it names none).
int descriptionVersion(const iXML& root);
// The files a description makes: its variants, or one file named `defaultName` when it has none.
std::vector<sVariant> descriptionVariants(const iXML& root, const std::string& defaultName);

// Builds the effect a description means into an empty file. Frame files are found from `folder`.
void buildEffect(const iXML& root, const std::filesystem::path& folder, const sVariant& variant,
                 NovaParticles::CEffectFile& effect);

// The bytes of an effect file at a version, through the library's writer.
Bytes writeEffect(const NovaParticles::CEffectFile& effect, int version);
// An effect file read through the library's loader from bytes (a caller's file over memory), with textures made
// on the library's device.
std::unique_ptr<NovaParticles::CEffectFile> loadEffect(NovaParticles::CParticleLibrary& library, const Bytes& bytes);

// Names the picture of a frame in a description: called with the frame's bytes, its shape's and its own index.
using fFrameFile = std::function<std::string(const Bytes& bytes, int shape, int frame)>;
// The description of an effect file: every value that differs from what the description would take by default.
std::string describeEffect(const NovaParticles::CEffectFile& effect, int version, const fFrameFile& frameFile);

// Refuses a model whose file would not read back as the same model (a version too old for a value, a shape no
// layer draws, a picture that does not decode).
void checkRoundTrip(const NovaParticles::CEffectFile& model, int version, const Bytes& bytes);

struct sMadeEffect
{
    std::string name;
    Bytes bytes;
};
// Every file a description file makes, checked. `version` above 0 replaces the description's own.
std::vector<sMadeEffect> makeEffects(const std::filesystem::path& description, int version = 0);

// Loads an effect file through the library (the recording device attached) and writes its description, with the
// frame pictures beside it as <description stem>.<shape>.<frame>.<tga|png|jng|bin>.
void dumpEffect(const std::filesystem::path& effectFile, const std::filesystem::path& description);

} // namespace effectgen
