// The host's side of the dialog manager: find the live dialogs, read every item, and act on
// them as a person would. The add-on never uses this.
//
// A person's action reaches only a dialog that is shown and processing events, and only an
// enabled item; it always raises one event, even when it leaves the value as it was. Nothing
// here throws of its own; an observer's exception passes through.
#pragma once

#include "DG/DG.hpp"
#include "GS/PlatformExport.hpp"
#include "NewDisplay/Drawing.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DG::Driver {

enum class Result {
    Done,
    NoSuchItem,
    WrongKind,     // the item does not take this action
    Disabled,      // the item (or the panel's items) is disabled
    NotVisible,    // the dialog is hidden
    NotProcessing, // the dialog does not process events (not begun, ended, or a modal not running)
    BadText,       // typed text that is not a number
    OutOfRange,    // no such popup entry
    OutsideItem,   // a mouse position outside the user item
    IdleDisabled,  // the dialog did not enable idle events
};
NL_PLATFORM_API const char* ResultName(Result result);
NL_PLATFORM_API const char* TypeName(ItemType type);

struct ItemInfo {
    short id = 0;
    ItemType type = ItemType::LeftText;
    Rect rect;
    std::string text; // UTF-8; a RealEdit's shown value
    std::string tooltip;
    double value = 0.0;
    double minValue = 0.0;
    double maxValue = 0.0;
    bool checked = false;
    bool enabled = false;    // as a person finds it: its own state and the panel's
    bool ownEnabled = false; // its own state alone
    std::vector<std::string> entries;
    short selected = 0;
    GSResModule iconModule = InvalidResModule;
    GSResID icon = 0;
    Font::Style fontStyle = 0;
    Gfx::Color textColor;
    bool textColorSet = false;
    std::uint16_t style = 0;
    std::vector<std::uint16_t> words;
    bool paintPending = false;
    std::uint32_t invalidations = 0;
    std::uint32_t redraws = 0;
    std::uint32_t paints = 0;
    NewDisplay::Drawing lastPaint;
};

struct DialogInfo {
    DialogKind kind = DialogKind::Palette;
    GSResID resId = 0;
    GS::Guid guid;
    bool valid = false;
    std::string title; // UTF-8
    std::string name;
    short width = 0; // the resource's client size
    short height = 0;
    short minWidth = 0;
    short minHeight = 0;
    std::vector<std::uint16_t> headerWords;
    short itemCount = 0;
    bool visible = false;
    bool processing = false;
    bool invoking = false;
    bool idleEnabled = false;
    bool idleForInactiveApp = false;
    bool itemsDisabled = false;
    bool docked = false;
    short showReference = 0;
    std::uint64_t frontOrder = 0; // larger is further in front; 0 never brought to front
    std::uint32_t keepInScreenCalls = 0;
};

// ---- finding dialogs ----

NL_PLATFORM_API std::vector<Dialog*> LiveDialogs(); // in order of creation
NL_PLATFORM_API Dialog* FindDialog(GSResID resId);  // the oldest live one
NL_PLATFORM_API Palette* FindPalette(const GS::Guid& guid);
NL_PLATFORM_API ModalDialog* RunningModal(); // the innermost Invoke, or null

// ---- reading ----

NL_PLATFORM_API DialogInfo GetDialogInfo(const Dialog& dialog);
NL_PLATFORM_API std::vector<ItemInfo> GetItems(const Dialog& dialog);
NL_PLATFORM_API bool GetItem(const Dialog& dialog, short itemId, ItemInfo& out);

// ---- a person's actions ----

struct Action {
    enum class Kind { Click, Type, Choose, CloseBox, MouseDown, MouseMove, MouseUp, MouseExit, Idle };
    Kind kind = Kind::Click;
    short item = 0;
    std::string text; // Type, UTF-8
    short entry = 0;  // Choose, from 1
    short x = 0;      // mouse, item coordinates
    short y = 0;
};

// `answer`, when given, receives the close request's "accepted" (CloseBox) or the mouse event's
// "processed" (MouseDown, MouseUp) as the observers left it.
NL_PLATFORM_API Result Perform(Dialog& dialog, const Action& action, bool* answer = nullptr);

// Click: a checkbox toggles, a button or an icon button is pressed, a static text is clicked.
NL_PLATFORM_API Result Click(Dialog& dialog, short itemId);
// The RealEdit's text becomes `text`: its value is the number, kept within the range.
NL_PLATFORM_API Result Type(Dialog& dialog, short itemId, const std::string& text);
NL_PLATFORM_API Result Choose(Dialog& dialog, short itemId, short entry);
// A palette's observers answer the request; a modal dialog closes with Cancel.
NL_PLATFORM_API Result CloseBox(Dialog& dialog, bool* accepted = nullptr);
NL_PLATFORM_API Result MouseDown(Dialog& dialog, short itemId, short x, short y, bool* processed = nullptr);
NL_PLATFORM_API Result MouseMove(Dialog& dialog, short itemId, short x, short y);
NL_PLATFORM_API Result MouseUp(Dialog& dialog, short itemId, short x, short y, bool* processed = nullptr);
NL_PLATFORM_API Result MouseExit(Dialog& dialog, short itemId);
NL_PLATFORM_API Result Idle(Dialog& dialog);

// ---- painting ----

// Paints every user item marked by Invalidate, Redraw, a change of its enabled look or the
// dialog's appearing; answers how many were painted (none while hidden or not processing).
NL_PLATFORM_API int PaintPending(Dialog& dialog);
NL_PLATFORM_API Result Paint(Dialog& dialog, short itemId);

// ---- modal dialogs ----

// Actions for the modal dialog that runs when they are taken. Invoke takes one at a time; when
// none is queued it calls the turn handler once, and when there is still none queued (and the
// dialog was not closed) the person closes it with its close box, so Invoke always ends.
NL_PLATFORM_API void QueueModalAction(const Action& action);
NL_PLATFORM_API std::size_t QueuedModalActions();
NL_PLATFORM_API void ClearModalActions();
NL_PLATFORM_API void SetModalTurnHandler(std::function<void(ModalDialog&)> handler);

struct ModalLogEntry {
    GSResID resId = 0;
    Action action;
    Result result = Result::Done;
};
// What the modal loops did with the queued actions since the last call.
NL_PLATFORM_API std::vector<ModalLogEntry> TakeModalLog();

// ---- alerts ----

struct AlertRecord {
    std::array<std::string, 5> texts; // title, text, three button texts; UTF-8
    short answer = 1;                 // the button pressed, from 1
};
// The handler chooses the button; without one the first is pressed. Answers outside the
// alert's buttons press the first.
NL_PLATFORM_API void SetAlertHandler(std::function<short(const AlertRecord&)> handler);
NL_PLATFORM_API std::vector<AlertRecord> TakeAlerts();

// ---- the host's switches ----

NL_PLATFORM_API void SetDarkMode(bool dark);
NL_PLATFORM_API void SetPalettesDocked(bool docked);

// Back to the start: no handlers, no queued actions, empty logs, light theme, not docked.
// Live dialogs are not touched.
NL_PLATFORM_API void Reset();

} // namespace DG::Driver
