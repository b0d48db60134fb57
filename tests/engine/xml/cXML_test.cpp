#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"
#include "tests/engine/files/PackWriter.h"
#include "tests/engine/xml/BinaryXmlWriter.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;

namespace
{

std::unique_ptr<cXML> parse(const String& text)
{
    auto document = std::make_unique<cXML>();
    String error;
    EXPECT_TRUE(cXML::readFromMemory(error, document.get(), text.data(), static_cast<UInt>(text.size())))
        << error << " in " << text;
    return document;
}

String parseError(const String& text)
{
    cXML document;
    String error;
    EXPECT_FALSE(cXML::readFromMemory(error, &document, text.data(), static_cast<UInt>(text.size())));
    return error;
}

iXML* child(const iXML* node, const String& path)
{
    iXML* current = const_cast<iXML*>(node);
    size_t start = 0;
    while (start < path.size())
    {
        size_t end = path.find('/', start);
        if (end == String::npos)
            end = path.size();
        if (!current->get(path.substr(start, end - start), current))
            return nullptr;
        start = end + 1;
    }
    return current;
}

// The node's children in child order, each with its attributes: "item[a=1,b=2]x[]".
String describeChildren(const iXML* node)
{
    String shown;
    iXML* each = nullptr;
    String name;
    for (UInt i = 0; node->get(i, each, &name); ++i)
    {
        shown += name + "[";
        Bool first = true;
        for (const auto& [key, value] : each->getAttributes())
        {
            shown += (first ? "" : ",") + wstringToUtf8(key) + "=" + wstringToUtf8(value);
            first = false;
        }
        shown += "]";
    }
    return shown;
}

String failureOf(const String& fileName)
{
    try
    {
        cXML document(fileName);
    }
    catch (const Engine::cTrace& error)
    {
        // The first line of the trace is the failure's own text.
        return error.substr(0, error.find('\n'));
    }
    return "no failure";
}

} // namespace

TEST(XmlNodeModel, ChildrenByNameThenDocumentOrder)
{
    auto document = parse("<a><b>1</b><c/><b>2</b></a>");
    iXML* node = nullptr;
    ASSERT_TRUE(document->get("b", node));
    EXPECT_EQ(node->getTextWString(), u"1");
    EXPECT_EQ(document->getNodeCount("b"), 2u);
    EXPECT_EQ(document->getNodeCount(), 3u);
    EXPECT_EQ(document->getChildCount(), 3u);

    TAG_LIST list;
    EXPECT_EQ(document->get("b", list), 2u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front()->getTextWString(), u"1");
    EXPECT_EQ(list.back()->getTextWString(), u"2");

    String name;
    ASSERT_TRUE(document->get(0, node, &name));
    EXPECT_EQ(name, "b");
    ASSERT_TRUE(document->get(2, node, &name));
    EXPECT_EQ(name, "c");
    iXML* untouched = node;
    EXPECT_FALSE(document->get(3, node, &name));
    EXPECT_EQ(node, untouched);
    EXPECT_FALSE(document->get("missing", node));
    EXPECT_EQ(node, untouched);
    EXPECT_EQ(document->getNodeCount("missing"), 0u);

    auto first = document->getFirst();
    EXPECT_EQ(first->first, "b");

    cXML empty;
    EXPECT_FALSE(empty.get(0, node, nullptr));
    EXPECT_EQ(empty[0u], nullptr);
}

// Every way of reading the children agrees on one order: by name, then document order within a name.
TEST(XmlNodeModel, MixedNamesReadInOneOrderEveryWay)
{
    auto document = parse("<r><b i='1'/><a i='2'/><c i='3'/><b i='4'/><a i='5'/><bb i='6'/><a i='7'/></r>");
    const String expected = "a[i=2]a[i=5]a[i=7]b[i=1]b[i=4]bb[i=6]c[i=3]";
    EXPECT_EQ(describeChildren(document.get()), expected);

    String iterated;
    auto entry = document->getFirst();
    for (UInt i = 0; i < document->getNodeCount(); ++i, ++entry)
        iterated += entry->first + "[i=" + wstringToUtf8((*entry->second)[u"i"]) + "]";
    EXPECT_EQ(iterated, expected);

    TAG_LIST as;
    EXPECT_EQ(document->get("a", as), 3u);
    WString values;
    for (iXML* a : as)
        values += (*a)[u"i"];
    EXPECT_EQ(values, u"257");
    iXML* first = nullptr;
    ASSERT_TRUE(document->get("b", first));
    EXPECT_EQ((*first)[u"i"], u"1");
    EXPECT_EQ(document->getNodeCount("b"), 2u);
    EXPECT_EQ(document->getNodeCount("bb"), 1u);
}

// A copy looks into elements that are still open; children that come after the look are still placed in order.
TEST(XmlNodeModel, ChildrenAddedAfterALookWhileReadingKeepTheirOrder)
{
    auto document = parse("<r><m i='1'/><z i='2'/><k copy='m'/><a i='3'/><m i='4'/><k copy='z'/><b i='5'/></r>");
    EXPECT_EQ(describeChildren(document.get()), "a[i=3]b[i=5]k[i=1]k[i=2]m[i=1]m[i=4]z[i=2]");

    // Many children after the look, in falling name order, each looked up again by a later copy.
    String text = "<r><s v='0'/>";
    for (int i = 999; i >= 0; --i)
        text += "<n" + std::to_string(1000 + i) + " v='" + std::to_string(i) + "'/><k copy='n" +
                std::to_string(1000 + i) + "'/>";
    document = parse(text + "</r>");
    EXPECT_EQ(document->getNodeCount(), 2001u);
    EXPECT_EQ(document->getNodeCount("k"), 1000u);
    iXML* node = nullptr;
    String name;
    ASSERT_TRUE(document->get(0, node, &name));
    EXPECT_EQ(name, "k");
    EXPECT_EQ((*node)[u"v"], u"999");
    ASSERT_TRUE(document->get(1000, node, &name));
    EXPECT_EQ(name, "n1000");
    EXPECT_EQ((*node)[u"v"], u"0");
    ASSERT_TRUE(document->get(2000, node, &name));
    EXPECT_EQ(name, "s");
}

TEST(XmlNodeModel, Attributes)
{
    auto document = parse("<a z='1' b='2' m='3'/>");
    EXPECT_EQ((*document)[u"b"], u"2");
    EXPECT_EQ((*document)[WString(u"z")], u"1");
    const cXmlText& missing = (*document)[u"missing"];
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(&missing, &(*document)[WString(u"other")]);
    EXPECT_EQ(document->getAttributeCount(), 3u);
    EXPECT_EQ(document->getFirstAttribute()->first, u"b");

    auto position = document->operator[](1u);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ((*position)->first, u"m");
    EXPECT_EQ(document->operator[](3u), nullptr);
    EXPECT_TRUE(document->release());
    EXPECT_TRUE(document->release());
    EXPECT_EQ(document->getAttributes().size(), 3u);
}

TEST(XmlNodeModel, TypedReadsOfChildren)
{
    auto document = parse("<a><x/><n>12</n><c>FF0000</c><ca>80FF0000</ca><v>1,2</v><h>0x10</h><t>\xC3\xA9\xE2\x82\xAC"
                          "z</t><f>2.5</f><bool>1</bool><big>-5000000000</big></a>");
    Int number = 7;
    EXPECT_TRUE(document->getNode("x", number));
    EXPECT_EQ(number, 0);
    number = 7;
    EXPECT_FALSE(document->getNode("missing", number));
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(document->getNode("n", number));
    EXPECT_EQ(number, 12);

    DXColor colour(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(document->getNode("c", colour));
    EXPECT_EQ(colour, DXColor(1, 0, 0, 0));
    EXPECT_TRUE(document->getNode("ca", colour));
    EXPECT_EQ(colour.a, 128 * (1.0f / 255.0f));

    Vector2 vector;
    EXPECT_TRUE(document->getNode("v", vector));
    EXPECT_EQ(vector, Vector2(1, 2));
    ULong hex = 0;
    EXPECT_TRUE(document->getNode("h", hex));
    EXPECT_EQ(hex, 16u);
    Float real = 0;
    EXPECT_TRUE(document->getNode("f", real));
    EXPECT_EQ(real, 2.5f);
    Double precise = 0;
    EXPECT_TRUE(document->getNode("f", precise));
    EXPECT_EQ(precise, 2.5);
    Bool flag = false;
    EXPECT_TRUE(document->getNode("bool", flag));
    EXPECT_TRUE(flag);
    LongLong wide = 0;
    EXPECT_TRUE(document->getNode("big", wide));
    EXPECT_EQ(wide, -5000000000LL);

    iXML* text = child(document.get(), "t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextString(), "\xe9"); // ends before the first unit above U+00FF
    String narrow;
    EXPECT_TRUE(document->getNode("t", narrow));
    EXPECT_EQ(narrow, "\xe9\x80z"); // narrowed through the code page
    WString unchanged;
    EXPECT_TRUE(document->getNode("t", unchanged));
    EXPECT_EQ(unchanged, u"\u00e9\u20acz");

    iXML* hexNode = child(document.get(), "h");
    EXPECT_EQ(hexNode->getTextUInt(), 0u); // the UInt reading has no hexadecimal prefix
    EXPECT_EQ(hexNode->getTextULong(), 16u);
    EXPECT_EQ(child(document.get(), "n")->getTextLong(), 12);
    EXPECT_EQ(child(document.get(), "c")->getTextDXColor(), DXColor(1, 0, 0, 0));
    EXPECT_EQ(child(document.get(), "x")->getTextDXColor(), DXColor(0, 0, 0, 0));
}

TEST(XmlNodeModel, AllNodesLevelByLevel)
{
    auto document = parse("<r><item i='1'/><g><item i='3'/></g><item i='2'/></r>");
    TAG_LIST list;
    EXPECT_EQ(document->getAllNodes("item", list), 3u);
    std::vector<WString> order;
    for (iXML* node : list)
        order.push_back((*node)[u"i"]);
    EXPECT_EQ(order, (std::vector<WString>{u"1", u"2", u"3"}));
}

TEST(XmlText, TextKeepsBlanksAndEncodingsAreDetected)
{
    EXPECT_EQ(parse("<a> x <b/> y </a>")->getTextWString(), u" x  y ");
    EXPECT_EQ(parse("<a v='\xC3\xA9'/>")->operator[](u"v"), u"\u00e9");

    String utf16 = "\xFF\xFE";
    for (char c : String("<a v=\"\x01\"/>"))
    {
        utf16.push_back(c);
        utf16.push_back(c == '\x01' ? '\x20' : '\0'); // U+2001 as the value
    }
    auto wide = parse(utf16);
    EXPECT_EQ((*wide)[u"v"], u"\u2001");
}

TEST(XmlText, ErrorsCarryLineAndColumn)
{
    EXPECT_EQ(parseError("<a><b></a>"), "mismatched tag line 1 char 8");
    EXPECT_EQ(parseError("<a>\n<b x='1' x='2'/></a>"), "duplicate attribute line 2 char 9");
    String deep;
    for (UInt i = 0; i <= cXML::maxDepth; ++i)
        deep += "<a>";
    EXPECT_EQ(parseError(deep).rfind("Elements nest deeper than 256 levels.", 0), 0u);
}

TEST(XmlText, EntityBlowUpsAreRefusedAfterAMegabyteAndSmallEntitiesRead)
{
    // Ten levels of ten references: 10^10 letters, in text and in an attribute.
    String laughs = "<!DOCTYPE a [<!ENTITY l0 'laugh'>";
    for (int level = 1; level < 10; ++level)
    {
        laughs += "<!ENTITY l" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            laughs += "&l" + std::to_string(level - 1) + ";";
        laughs += "'>";
    }
    laughs += "]>";
    // One long entity repeated: 100 kB times 100,000.
    String references;
    for (int i = 0; i < 100000; ++i)
        references += "&q;";
    const String quadratic = "<!DOCTYPE a [<!ENTITY q '" + String(100000, 'q') + "'>]>";
    // 4 MB from 11 kB: below the parser's own default threshold of 8 MiB, above ours.
    String fourMegabytes = "<!DOCTYPE a [<!ENTITY k '" + String(10000, 'k') + "'>]><a>";
    for (int i = 0; i < 400; ++i)
        fourMegabytes += "&k;";
    fourMegabytes += "</a>";
    const String breached = "limit on input amplification factor (from DTD and entities) breached";
    struct sCase
    {
        const char* name;
        String text;
    };
    const sCase refused[] = {
        {"laughs in text", laughs + "<a>&l9;</a>"},
        {"laughs in a value", laughs + "<a v='&l9;'/>"},
        {"a long entity repeated in text", quadratic + "<a>" + references + "</a>"},
        {"a long entity repeated in a value", quadratic + "<a v='" + references + "'/>"},
        {"four megabytes from a few kilobytes", fourMegabytes},
    };
    for (const sCase& row : refused)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseError(row.text).substr(0, breached.size()), breached);
    }
    // Entities that stay small read as they always did.
    auto small =
        parse("<!DOCTYPE a [<!ENTITY who 'the player'><!ENTITY two '&who; and &who;'>]><a v='&two;'>&who;</a>");
    EXPECT_EQ((*small)[u"v"], u"the player and the player");
    EXPECT_EQ(small->getTextWString(), u"the player");
}

TEST(XmlInheritance, CopiesAreOverriddenAndRemovedByRuns)
{
    struct Case
    {
        const char* text;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        // The first item reuses the first copied one; the second removes both copied items.
        {"<r><base><item a='1'/><item a='2'/><x/></base>"
         "<e copy='base'><item b='3'/><item remove='1'/></e></r>",
         "e", "x[]"},
        {"<r><base><item a='1'/><item a='2'/><x/></base><e copy='base'><item b='3'/></e></r>", "e",
         "item[a=1,b=3]item[a=2]x[]"},
        // The run restarts at another element, so the second item reuses the first copied one again.
        {"<r><base><item a='1'/><item a='2'/></base><e copy='base'><item a='5'/><other/><item c='6'/></e></r>", "e",
         "item[a=5,c=6]item[a=2]other[]"},
        // A removing element that finds nothing to remove is skipped and does not count in the run.
        {"<r><base><item a='1'/></base><e copy='base'><item/><item remove='1'/><item n='2'/></e></r>", "e",
         "item[a=1]item[n=2]"},
        // "remove" under a parent that was not copied makes an ordinary child, without the attribute.
        {"<r><e><item remove='1' k='v'/></e></r>", "e", "item[k=v]"},
        // Doubled, leading and trailing separators are dropped; a missing path copies nothing.
        {"<r><t><b><c z='1'/></b></t><e copy='/t//b/'/></r>", "e", "c[z=1]"},
        {"<r><t><b><c z='1'/></b></t><f q='1' copy='t\\none'><g/></f></r>", "f", "g[]"},
        // Attributes of the element itself go over the copied ones; the copied text is not taken.
        {"<r><t a='1' b='2'>text<c/></t><e copy='t' b='3'/></r>", "", "e[a=1,b=3]t[a=1,b=2]"},
        // A source inside the receiving node is copied from a snapshot.
        {"<r><T><c><d><k/></d></c></T><P copy='T'><c copy='P/c/d'/></P></r>", "P/c", "k[]"},
        // A copy of an ancestor copies what the ancestor holds so far, the receiving node included.
        {"<r><a v='1'><b copy='a'/></a></r>", "a/b", "b[v=1]"},
        // Children made under a copied parent go after the copied ones of their name; a run that restarts means
        // the first of the name again.
        {"<r><t><k n='1'/><z/></t><u copy='t'><k n='2'/><k n='3'/><m/><k n='4'/><a/></u></r>", "u",
         "a[]k[n=4]k[n=3]m[]z[]"},
        // A reused child that held children takes more after them, each time an element means it.
        {"<r><t><k><x i='1'/><y/></k></t><u copy='t'><k><x i='2'/><x i='5'/><w/></k><q/>"
         "<k><x i='3'/><x i='6'/><x i='7'/></k></u></r>",
         "u/k", "w[]x[i=3]x[i=6]x[i=7]y[]"},
    };
    for (const auto& c : cases)
    {
        auto document = parse(c.text);
        iXML* node = child(document.get(), c.path);
        ASSERT_NE(node, nullptr) << c.text;
        EXPECT_EQ(describeChildren(node), c.expected) << c.text;
    }

    auto document = parse("<r><t>text<c/></t><e copy='t'>own</e></r>");
    EXPECT_EQ(child(document.get(), "e")->getTextWString(), u"own");
    EXPECT_EQ(child(document.get(), "e/c")->getTextWString(), u"");
}

TEST(XmlInheritance, AReusedNodeGathersTheTextOfEachElementThatMeansIt)
{
    // The run restarts at every other element, so each "b" means the first copied one again and adds its text.
    String text = "<r><t><b/></t><e copy='t'>";
    WString expected;
    for (int i = 0; i < 200; ++i)
    {
        const String piece = "piece" + std::to_string(i) + ";";
        text += "<b>" + piece + "</b><c/>";
        expected += WString(piece.begin(), piece.end());
    }
    auto document = parse(text + "</e></r>");
    EXPECT_EQ(child(document.get(), "e/b")->getTextWString(), expected);
    TAG_LIST all;
    EXPECT_EQ(document->getAllNodes("b", all), 2u);
}

TEST(XmlInheritance, ValuesCopiedFromAnotherDocumentOutliveIt)
{
    cXML target;
    {
        auto source = parse("<s name='a value longer than a few units' short='v'><c deep='another long value'/></s>");
        target.copyFrom(source.get());
    }
    // The memory the source gave back is taken by the next document and overwritten.
    auto overwrite = parse("<o a='" + String(4096, 'x') + "'>" + String(4096, 'y') + "</o>");
    EXPECT_EQ(target[u"name"], u"a value longer than a few units");
    EXPECT_EQ(target[u"short"], u"v");
    EXPECT_EQ(describeChildren(&target), "c[deep=another long value]");
}

TEST(XmlInheritance, TheDocumentItselfCanBeACopy)
{
    cTestWorld world;
    world.writeData("ui/base.xml", "<base><button a='1'/><label/><button a='2'/></base>");
    world.writeData("ui/screen.xml",
                    "<screen copy='ui/base.xml|' name='s'><button b='1'/><label remove='1'/></screen>");
    world.writeData("ui/part.xml", "<part copy='ui/base.xml|button'/>");
    // A chain across three files: each load finishes before the one that asked for it goes on.
    world.writeData("chain/c.xml", "<c><t v='1'/></c>");
    world.writeData("chain/b.xml", "<b copy='chain/c.xml|'><t w='2'/></b>");
    world.writeData("chain/a.xml", "<a copy='chain/b.xml|t' x='3'/>");
    world.withFiles().start();

    cXML chained("chain/a.xml");
    EXPECT_EQ(describeChildren(&chained), "");
    EXPECT_EQ(chained[u"v"] + chained[u"w"] + chained[u"x"], u"123");

    cXML screen("ui/screen.xml");
    EXPECT_EQ(describeChildren(&screen), "button[a=1,b=1]button[a=2]");
    EXPECT_EQ(screen[u"name"], u"s");
    cXML part("ui/part.xml");
    EXPECT_EQ(part[u"a"], u"1");
    // The source document stays in the cache.
    EXPECT_EQ(world.cache().getXML("UI/Base.xml")->getNodeCount(), 3u);
}

TEST(XmlInheritance, RunawayCopiesFailInsteadOfRecursing)
{
    cTestWorld world;
    world.writeData("a.xml", "<a><x copy='b.xml|y'/></a>");
    world.writeData("b.xml", "<b><y copy='a.xml|x'/></b>");
    world.writeData("self.xml", "<s><x/><y copy='Self.xml|x'/></s>");
    // Every level copies the one before and adds a second copy of it: the document doubles per level.
    String doubling = "<r><a0><x/></a0>";
    for (int level = 1; level <= 18; ++level)
    {
        String self = "a" + std::to_string(level);
        String before = "a" + std::to_string(level - 1);
        doubling += "<" + self + " copy='" + before + "'><c" + self + " copy='" + before + "'/></" + self + ">";
    }
    world.writeData("doubling.xml", doubling + "</r>");
    world.withFiles().start();

    EXPECT_NE(failureOf("a.xml").find("the copies form a cycle"), String::npos);
    EXPECT_NE(failureOf("self.xml").find("\"Self.xml\" is itself still loading"), String::npos);
    EXPECT_NE(failureOf("doubling.xml").find("The copies make more than 100000 nodes"), String::npos);
}

TEST(XmlBinary, ReadsTheResolvedTree)
{
    sBinaryNode root;
    root.attributes = {{u"a", u"1"}, {u"a", u"2"}, {u"z", u"\u00e9"}};
    sBinaryNode item;
    item.attributes = {{u"copy", u"elsewhere"}};
    item.text = u"first";
    sBinaryNode second;
    second.text = u"second";
    root.children = {{"item", item}, {"empty", {}}, {"item", second}};
    root.text = u"root text";
    String bytes = binaryXml(root);

    cXML document;
    const auto* data = reinterpret_cast<const Byte*>(bytes.data());
    EXPECT_EQ(document.readBinary(data, data + bytes.size(), true), bytes.size());
    EXPECT_EQ(document[u"a"], u"1"); // a repeated name keeps its first value
    EXPECT_EQ(document[u"z"], u"\u00e9");
    EXPECT_EQ(document.getTextWString(), u"root text");
    EXPECT_EQ(describeChildren(&document), "empty[]item[copy=elsewhere]item[]");
    TAG_LIST items;
    document.get("item", items);
    EXPECT_EQ(items.back()->getTextWString(), u"second");

    // Every cut of the data fails cleanly.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        cXML partial;
        EXPECT_EQ(partial.readBinary(data, data + length, true), 0u) << length;
    }
    // A count that claims more than the data holds.
    String lying = ">";
    putCount(lying, 0xFFFFFFFFu);
    cXML damaged;
    const auto* lyingData = reinterpret_cast<const Byte*>(lying.data());
    EXPECT_EQ(damaged.readBinary(lyingData, lyingData + lying.size(), true), 0u);
}

TEST(XmlLoading, BinaryFilesAndBinaryCopySources)
{
    cTestWorld world;
    sBinaryNode templates;
    sBinaryNode button;
    button.attributes = {{u"w", u"10"}};
    templates.children = {{"Button", button}};
    sBinaryNode root;
    root.children = {{"Templates", templates}};
    writeBytes(world.data() / "bin.xml", binaryXml(root));
    world.writeData("uses.xml", "<u><b copy='bin.xml|Templates/Button' h='5'/></u>");
    writeBytes(world.data() / "short.xml", binaryXml(root).substr(0, 10));
    world.withFiles().start();

    cXML uses("uses.xml");
    EXPECT_EQ(describeChildren(&uses), "b[h=5,w=10]");
    EXPECT_EQ(failureOf("short.xml"),
              "The binary form is damaged: a count runs past the end of the data, or nodes nest too deep. "
              "filename: short.xml");
}

TEST(XmlLoading, ABrokenUserCopyGivesWayToTheInstalledOne)
{
    cTestWorld world;
    world.writeData("sys/settings.xml", "<main><Sound Music='1'/></main>");
    writeBytes(world.user() / "sys" / "settings.xml", "<main><Sound Music='0'></main>");
    writeBytes(world.user() / "sys" / "settings.xml.broken", "older");
    writeBytes(world.user() / "profiles.xml", "<Profiles><broken></Profiles>");
    writeBytes(world.user() / "empty.xml", "");
    world.withFiles().start();

    cXML settings("sys/settings.xml");
    EXPECT_EQ((*child(&settings, "Sound"))[u"Music"], u"1");
    EXPECT_FALSE(world.files().isCommonExist("sys/settings.xml"));
    EXPECT_EQ(readBytes(world.user() / "sys" / "settings.xml.broken1"), "<main><Sound Music='0'></main>");
    EXPECT_EQ(readBytes(world.user() / "sys" / "settings.xml.broken"), "older");
    EXPECT_FALSE(fs::exists(world.user() / "sys" / "settings.xml"));

    // Without an installed copy the load fails, and the user's copy is still kept aside.
    EXPECT_EQ(failureOf("profiles.xml"), "mismatched tag line 1 char 20 filename: profiles.xml");
    EXPECT_EQ(readBytes(world.user() / "profiles.xml.broken"), "<Profiles><broken></Profiles>");
    EXPECT_FALSE(world.files().isExist("profiles.xml"));

    EXPECT_EQ(failureOf("empty.xml"), "The file is empty. filename: empty.xml");
    EXPECT_TRUE(fs::exists(world.user() / "empty.xml.broken"));
}

// However many copies were kept before, the next goes to the first free name and none is replaced.
TEST(XmlLoading, ABrokenCopyTakesTheFirstFreeNameAfterEveryKeptOne)
{
    cTestWorld world;
    const fs::path folder = world.user() / "sys";
    writeBytes(folder / "settings.xml", "<main>");
    writeBytes(folder / "settings.xml.broken", "kept");
    for (int number = 1; number < 1000; ++number)
        writeBytes(folder / ("settings.xml.broken" + std::to_string(number)), "kept");
    world.withFiles().start();

    failureOf("sys/settings.xml");
    EXPECT_EQ(readBytes(folder / "settings.xml.broken1000"), "<main>");
    EXPECT_EQ(readBytes(folder / "settings.xml.broken999"), "kept");
    EXPECT_FALSE(fs::exists(folder / "settings.xml"));
}

TEST(XmlLoading, NamesAndErrors)
{
    cTestWorld world;
    world.writeData("Atlas/Items.xml", "<atlas n='1'/>");
    world.writeData("bad.xml", "<a>\n<b></a>");
    world.withFiles().start();

    cXML atlas("atlas/items.xml>xml_atlas");
    EXPECT_EQ(atlas.getName(), "atlas/items.xml>xml_atlas");
    EXPECT_EQ(atlas[u"n"], u"1");
    EXPECT_EQ(failureOf("bad.xml"), "mismatched tag line 2 char 5 filename: bad.xml");
    EXPECT_EQ(failureOf("missing.xml"), "File \"missing.xml\" not found.");
    EXPECT_NE(Engine::getCallStack().find("cXML::cXML(const String &_filename)"), String::npos);
}

TEST(XmlLoading, MemoryKeptForTheNextLoadGoesBackWhenAsked)
{
    cTestWorld world;
    world.writeData("small.xml", "<s><a v='1'/></s>");
    String large = "<l>";
    while (large.size() < 1536 * 1024)
        large += "<item name='a rather long value' n='" + std::to_string(large.size()) + "'/>";
    large += "</l>";
    world.writeData("large.xml", large);
    world.withFiles().start();
    cXmlNode::returnKeptMemory(); // whatever earlier loads left

    // The read buffer grows to the largest file read; a deleted document's blocks wait for the next document.
    // Neither goes back while a document still uses it, and a load after the return reads as before.
    auto small = std::make_unique<cXML>("small.xml");
    EXPECT_GE(cXmlNode::returnKeptMemory(), 1024u * 1024);
    EXPECT_EQ(cXmlNode::returnKeptMemory(), 0u);
    EXPECT_EQ(describeChildren(small.get()), "a[v=1]");
    {
        cXML document("large.xml");
        EXPECT_EQ(document.getNodeCount(), document.getNodeCount("item"));
    }
    EXPECT_GT(cXmlNode::returnKeptMemory(), large.size());
    EXPECT_EQ(cXmlNode::returnKeptMemory(), 0u);
    cXML again("large.xml");
    EXPECT_GT(again.getNodeCount(), 10000u);
    EXPECT_EQ(describeChildren(small.get()), "a[v=1]");
}
