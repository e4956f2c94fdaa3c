// Dialogs without windows: a dialog is its resource's items with their state, plus the flags a
// window would have (shown, in front, docked). The host reaches them through DG/Driver.hpp.
#pragma once

#include "DG/Events.hpp"
#include "GS/Guid.hpp"
#include "GS/PlatformExport.hpp"
#include "GS/UniString.hpp"
#include "RS/RS.hpp"

namespace DG {

namespace detail {
struct DialogState;
struct Access;
} // namespace detail

enum class DialogKind { Palette, Modal };

class NL_PLATFORM_API Panel : public EventSource {
public:
    virtual ~Panel();

    // False when the dialog resource could not be had: such a panel has no items.
    bool IsValid() const;
    GSResID GetResourceId() const;
    short GetItemCount() const;
    const Panel& GetReference() const { return *this; }

    void Attach(PanelObserver& observer);
    void Detach(PanelObserver& observer);

    // All items at once, for the host's modal phases; each item keeps its own enabled state for
    // EnableItems to bring back.
    void DisableItems();
    void EnableItems();

protected:
    Panel(DialogKind kind, GSResModule dialogModule, GSResID resId, GSResModule iconModule,
          const GS::Guid& guid);

private:
    friend struct detail::Access;
    detail::DialogState* state;
};

class NL_PLATFORM_API Dialog : public Panel {
public:
    short GetOriginalClientWidth() const;
    short GetOriginalClientHeight() const;
    short GetClientWidth() const;
    short GetClientHeight() const;
    void SetMinClientSize(short width, short height);

    GS::UniString GetTitle() const;
    void SetTitle(const GS::UniString& title);

    bool IsVisible() const;
    // Moves the dialog back onto the screen; headless, only the call is recorded.
    void KeepInScreen();
    // Idle events reach the panel's observers from now on.
    void EnableIdleEvent(bool sendForInactiveApp = false);

protected:
    using Panel::Panel;
};

class NL_PLATFORM_API ModelessBase : public Dialog {
public:
    // The reference value says where the dialog goes among the others; it is only recorded.
    void Show(short refValue = 0);
    void Hide();
    void BringToFront();
    // Events of every kind flow only between these two.
    void BeginEventProcessing();
    void EndEventProcessing();

protected:
    using Dialog::Dialog;
};

class NL_PLATFORM_API Palette : public ModelessBase {
public:
    Palette(GSResModule dialogModule, GSResID resId, GSResModule iconModule, const GS::Guid& guid);
    // Whether the host docked it, which the host decides.
    bool IsDocked() const;
    GS::Guid GetGuid() const;
};

class NL_PLATFORM_API ModalDialog : public Dialog {
public:
    enum ModalResponse : short { Accept = 1, Cancel = 2 };

    ModalDialog(GSResModule dialogModule, GSResID resId, GSResModule iconModule);
    // Shows the dialog and runs its events (the person's actions the host queued) until a close
    // request; true when it closed with Accept. An invalid dialog returns false at once.
    bool Invoke();
    void PostCloseRequest(ModalResponse response);
};

// An alert with a title, a text and up to three buttons (an empty text: no such button). It
// returns the number of the button pressed, from 1; the host decides which.
NL_PLATFORM_API short InformationAlert(const GS::UniString& title, const GS::UniString& text,
                                       const GS::UniString& button,
                                       const GS::UniString& secondButton = GS::UniString(),
                                       const GS::UniString& thirdButton = GS::UniString());

// The host's theme.
NL_PLATFORM_API bool IsDarkMode();

} // namespace DG
