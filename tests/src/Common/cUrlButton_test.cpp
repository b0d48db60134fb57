/*
 * Checks that a URL button translates its address through the string table and opens it through
 * the test world's system only when it is a web address. Each open or refusal is logged as one
 * line holding the address as plain data, and the owner's click handler runs after the open on
 * every click. The fixture builds buttons from XML under the widget root and clicks them with a
 * frame, press and release at the button's centre. It points two globals at its event and opened
 * lists so that a free handler can record what it saw.
 */
#include "src/Common/cUrlButton.h"

#include "engine/core/SysUtils.h"
#include "tests/src/Common/widgetFixture.h"

#include <gtest/gtest.h>

namespace
{

// Set in SetUp and cleared in TearDown. The handler is a plain function pointer, so it reaches the
// fixture only through these.
std::vector<String>* g_events = nullptr;
const std::vector<String>* g_opened = nullptr;

// The owner's handler notes how many addresses had been opened when it ran.
void ownerClick(cButtonPrototype*)
{
    // For example, on the first click of a translated address the opened list already holds one
    // entry, so the handler records "owner after 1".
    g_events->push_back("owner after " + std::to_string(g_opened->size()));
}

class UrlButtonTest : public cWidgetFixture
{
protected:
    void SetUp() override
    {
        cWidgetFixture::SetUp();
        // A string table that translates one address.
        startWidgets(R"(<Strings>
            <s><text>https://example.com/more</text><translation>https://example.com/de/more</translation></s>
        </Strings>)");
        // The log exists from here on: each case below adds only its own lines.
        sysLog(String("url button cases"));
        g_events = &events;
        g_opened = &opened();
    }

    void TearDown() override
    {
        g_events = nullptr;
        g_opened = nullptr;
        cWidgetFixture::TearDown();
    }

    std::vector<String>& opened() { return world.system().opened; }

    // With handlerFirst the handler is set before loadXML, so the first test also checks that
    // loading the XML keeps a handler set earlier.
    cUrlButton* make(const String& url, Bool handlerFirst = false)
    {
        auto* button = new cUrlButton(root.get());
        if (handlerFirst)
            button->setOnClick(&ownerClick);
        button->loadXML(node(R"(<Url Visible="1" Enable="1" position="400,300" size="120,40" url=")" + url + R"(">
                <Text Font="fonts/test.fnt" Texture="fonts/test.png" String="HELLO"/>
            </Url>)"));
        if (!handlerFirst)
            button->setOnClick(&ownerClick);
        return button;
    }

    void click()
    {
        // The frame puts the pointer over the button's centre (its XML position 400,300) before
        // press and release make one click.
        frame(400, 300);
        press(400, 300);
        release(400, 300);
    }

    std::vector<String> events;
};

} // namespace

TEST_F(UrlButtonTest, OpensTheTranslatedAddressThenRunsTheOwnersHandlerOncePerClick)
{
    for (Bool handlerFirst : {false, true})
    {
        SCOPED_TRACE(handlerFirst);
        opened().clear();
        events.clear();
        auto* button = make("https://example.com/more", handlerFirst);
        EXPECT_EQ(button->getUrl(), u"https://example.com/de/more");
        EXPECT_EQ(button->getOnClick(), &ownerClick);
        click();
        EXPECT_EQ(opened(), std::vector<String>{"https://example.com/de/more"});
        EXPECT_EQ(events, std::vector<String>{"owner after 1"});
        click();
        EXPECT_EQ(opened().size(), 2u);
        EXPECT_EQ(events, (std::vector<String>{"owner after 1", "owner after 2"}));
        delete button;
    }
    // Checked once after both passes of the loop, so the log must hold the open line and no
    // unknown-address message from either order.
    EXPECT_NE(syslog().find("Open url: https://example.com/de/more"), String::npos) << syslog();
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
}

TEST_F(UrlButtonTest, OnlyWebAddressesAreOpened)
{
    struct sCase
    {
        const char* name;
        WString url;
    };
    const sCase cases[] = {
        {"a file path", u"/usr/bin/xterm"},
        {"a file address", u"file:///etc/passwd"},
        {"another scheme", u"javascript:alert(1)"},
        {"an option for the opener", u"--help"},
        {"a leading dash", u"-https://example.com/"},
        {"no host", u"https:///etc/passwd"},
        {"a space", u"https://example.com/a b"},
        {"a tab", u"https://example.com/a\tb"},
        {"a line break", u"https://example.com/a\nSpoofed log line"},
        {"a control character", u"https://example.com/\x01"},
        {"a character cut by narrowing", u"https://example.com/\x0100"},
        {"a zero inside", WString(u"https://example.com/a\0b", 23)},
        {"3000 characters", u"https://example.com/" + WString(2980, u'a')},
    };
    // One button serves every case; the empty address only gives it the owner's handler.
    auto* button = make("");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        events.clear();
        const size_t before = syslog().size();
        button->setUrl(c.url);
        click();
        EXPECT_TRUE(opened().empty());
        // The owner's handler still runs.
        EXPECT_EQ(events, std::vector<String>{"owner after 0"});
        // Only the text added by this click counts. A single newline means that no address, not
        // even one with a line break, can add a log line of its own.
        const String added = syslog().substr(before);
        EXPECT_NE(added.find("Refused to open"), String::npos) << added;
        EXPECT_EQ(added.find("Open url"), String::npos) << added;
        // One line, whatever the address holds.
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    }
    // Upper-case schemes are web addresses too.
    button->setUrl(u"HTTPS://EXAMPLE.COM/");
    click();
    // The address is opened exactly as given, with its upper case kept.
    EXPECT_EQ(opened(), std::vector<String>{"HTTPS://EXAMPLE.COM/"});
}

TEST_F(UrlButtonTest, TheAddressIsLoggedAsDataNeverAsAFormat)
{
    make("https://example.com/%s%n%x");
    click();
    EXPECT_EQ(opened(), std::vector<String>{"https://example.com/%s%n%x"});
    EXPECT_NE(syslog().find("Open url: https://example.com/%s%n%x"), String::npos) << syslog();

    events.clear();
    auto* refused = make("");
    refused->setUrl(u"%s%n%s%n");
    // Moved away from 400,300 so that the click reaches this button and not the first one, which
    // is still there.
    refused->setPosition(Vector2(100, 100));
    frame(100, 100);
    press(100, 100);
    release(100, 100);
    // The percent signs appear literally inside the quotes, so the refusal message did not expand
    // them.
    EXPECT_NE(syslog().find("Refused to open \"%s%n%s%n\""), String::npos) << syslog();
}

TEST_F(UrlButtonTest, AnEmptyAddressOpensNothingAndIsNotLogged)
{
    // An empty address is neither opened nor refused, yet the owner's handler still runs.
    make("");
    click();
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(events, std::vector<String>{"owner after 0"});
    EXPECT_EQ(syslog().find("Open url"), String::npos) << syslog();
    EXPECT_EQ(syslog().find("Refused"), String::npos) << syslog();
}
