// The modal dialog that announces a newer version: the message, the product page link, the
// reinstall line, and the close button beside the one that skips the version. Its title and its
// buttons' texts are the resource's (GSDG 32620 in Resources/Nordlint.res.txt).
#pragma once

#include "DG/DG.hpp"
#include "GS/Allocator.hpp"
#include "RS/RS.hpp"

namespace tolvo::update {

// The add-on's own resource module, which the dialog is built from; start-up hands it over.
void SetDialogResourceModule(GSResModule module);

class Dialog : public DG::ModalDialog, public DG::ButtonItemObserver, public DG::StaticTextObserver {
public:
    // Reads the checker's config for the resource, the product name, the running version and
    // the link label.
    explicit Dialog(const GS::ByteString& announcedVersion);
    ~Dialog() override;

    bool dontRemind = false; // closed with dontRemindButton
    DG::Button closeButton;
    DG::LeftText pageLink;
    DG::Button dontRemindButton;
    DG::LeftText messageText;
    DG::LeftText reinstallText;

    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void StaticTextClicked(const DG::StaticTextClickEvent& ev) override;
};

} // namespace tolvo::update
