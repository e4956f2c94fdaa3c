/*
 * Tells the user about a newer version and takes the answer. The constructor reads the resource
 * number and texts from the checker's config, fills the items and attaches the dialog as their
 * observer; a click then either records the choice and requests the close, or opens the product
 * page. The resource module has to be set before a dialog is constructed, because the base class
 * is initialised from it.
 */
#include "Update/UpdateDialog.hpp"

#include "HostOps/Utf8Text.hpp"
#include "NewDisplay/Color.hpp"
#include "ResourceIds/DialogItems.hpp"
#include "Update/UpdateChecker.hpp"
#include "Win/WinApi.hpp"

#include <atomic>

namespace tolvo::update {
namespace {

// Atomic, so that one thread may set the module while another builds a dialog.
std::atomic<GSResModule> dialogResources{InvalidResModule};

using Item = nordlint::res::UpdateDialog; // the item ids

constexpr DG::Font::Style kLinkStyle = 48;
constexpr Gfx::Color kLinkOnDark(110, 170, 255, 255);
constexpr Gfx::Color kLinkOnLight(0, 90, 200, 255);

// The versions are ASCII digits and dots: taken byte for byte.
GS::UniString Plain(const char* text) {
    // A null text becomes an empty one, which leaves a gap in the message.
    return GS::UniString(text != nullptr ? text : "", GS::CC_Bytes);
}

const UpdateConfig& Config() {
    return UpdateChecker::instance().config;
}

} // namespace

void SetDialogResourceModule(GSResModule module) {
    dialogResources.store(module);
}

Dialog::Dialog(const GS::ByteString& announcedVersion)
    : DG::ModalDialog(dialogResources.load(), Config().dialogResourceId, dialogResources.load()),
      closeButton(GetReference(), Item::CloseButtonId), pageLink(GetReference(), Item::PageLinkId),
      dontRemindButton(GetReference(), Item::DontRemindButtonId),
      messageText(GetReference(), Item::MessageTextId), reinstallText(GetReference(), Item::ReinstallTextId) {
    const UpdateConfig& config = Config();
    messageText.SetText(nordlint::FromUtf8("Je k dispozici nová verze ") +
                        GS::UniString(announcedVersion.data(), announcedVersion.size(), GS::CC_Bytes) +
                        nordlint::FromUtf8(" doplňku ") + nordlint::FromUtf8(config.productName) +
                        nordlint::FromUtf8(" (máte ") + Plain(config.currentVersion) +
                        nordlint::FromUtf8("). Stáhněte si ji na stránce:"));
    pageLink.SetText(nordlint::FromUtf8(config.linkLabel));
    pageLink.SetFontStyle(kLinkStyle);
    // The mode is read once, so a theme switched while the dialog is open does not recolour the
    // link.
    pageLink.SetTextColor(DG::IsDarkMode() ? kLinkOnDark : kLinkOnLight);
    reinstallText.SetText(
        nordlint::FromUtf8("Doplněk přeinstalujte (nahraďte jeho soubor novým) a restartujte Archicad."));
    closeButton.Attach(*this);
    dontRemindButton.Attach(*this);
    pageLink.Attach(*this);
}

Dialog::~Dialog() {
    // The items still exist here: members are destroyed only after the destructor's body, so the
    // observer is detached before they go.
    pageLink.Detach(*this);
    dontRemindButton.Detach(*this);
    closeButton.Detach(*this);
}

void Dialog::ButtonClicked(const DG::ButtonClickEvent& ev) {
    // Both buttons close alike; only the flag tells them apart.
    dontRemind = ev.GetSource() == &dontRemindButton;
    PostCloseRequest(Accept);
}

void Dialog::StaticTextClicked(const DG::StaticTextClickEvent& ev) {
    // The dialog stays open: the page may be opened again and again. A page that does not open
    // is not worth a message.
    if (ev.GetSource() == &pageLink)
        ShellExecuteA(nullptr, "open", Config().productPageUrl, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace tolvo::update
