#pragma once
// A captioned button that opens a web address with the desktop's handler when it is clicked, then runs its owner's
// click handler. The address comes from the layout's "url", looked up in the string table; only an address that
// passes the URL check is opened (without waiting for the browser), and it is logged as "Open url: " and the
// address. The owner sets its handler in the usual way (setOnClick), which chains it behind the opening.
#include "engine/Ui/cTextAnimButton.h"

class cUrlButton : public cTextAnimButton
{
public:
    explicit cUrlButton(cView* parent);
    ~cUrlButton() noexcept(false) override = default;

    // The text button's keys and its caption node "Text", then "url", translated when a string table exists.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The owner's click handler, run after the address; the button's own click always opens the address first.
    fButtonCallback& getOnClick() override { return m_clickCallback; }
    void setOnClick(const fButtonCallback& callback) override { m_clickCallback = callback; }

    // The click: the address (when there is one and it passes the check), then the owner's handler.
    static void onClick(cView* self);

    const WString& getUrl() const { return m_url; }
    void setUrl(const WString& url) { m_url = url; }

private:
    WString m_url;
    fButtonCallback m_clickCallback = nullptr;
};
