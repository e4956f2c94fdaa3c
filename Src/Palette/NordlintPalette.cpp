/*
 * Shows the project's north in the palette and turns the person's input into changes of it.
 * Refresh reads the place, the north record and the view table and rewrites the items from them;
 * Idle compares the place about once a second with the key the last refresh kept and refreshes
 * when they differ. Typing only marks an edit as pending, and the commit follows from Idle after a
 * pause, from the checkbox or from PutAway. The updating flag marks the palette's own writes to
 * its items, and handlers work inside Guarded, so an exception leads to a refresh at the next
 * poll.
 */
#include "Palette/NordlintPalette.hpp"

#include "Clock/Clock.hpp"
#include "GS/MemoryManager.hpp"
#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "HostOps/HostOps.hpp"
#include "HostOps/Utf8Text.hpp"
#include "North/Angles.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/FlagScope.hpp"
#include "Palette/PaletteControl.hpp"
#include "Palette/PaletteIdentity.hpp"
#include "Palette/ViewPopup.hpp"
#include "Resources/AddOnVersion.hpp"

#include <new>

namespace nordlint {
namespace {

using Item = res::PaletteDialog; // the item ids

constexpr std::int64_t kCommitDelayNs = 800'000'000; // a pause in typing longer than this commits
constexpr std::int64_t kPollIntervalNs = 1'000'000'000;
constexpr std::size_t kViewNameShown = 24; // characters; a longer name is cut and ends in "…"

constexpr const char* kNoProject = "Žádný otevřený projekt.";
constexpr const char* kConvergenceOutside = "Meridiánová konvergence: mimo ČR a SR";
constexpr const char* kConvergencePrefix = "Meridiánová konvergence: ";
constexpr const char* kTrueNorth = "Použít skutečný sever";
constexpr const char* kNoView = "Zobrazení otevři z Mapy pohledů.";
constexpr const char* kInView = "V zobrazení ";
// In the order of ViewNorthChoice's values, because a popup entry is found by number alone: Keep
// is 0 and entry 1, True is 2 and entry 3. Reordering the texts would show one choice and store
// another.
constexpr const char* kChoiceTexts[] = {"Sever neměnit", "Kartografický sever", "Skutečný sever"};
constexpr const char* kExplanationTitle = "Nastavení severu";
constexpr const char* kExplanationButton = "Zavřít";
constexpr const char* kExplanation =
    "Kartografický (síťový) sever je svislá osa sítě S-JTSK – podle něj jsou orientované katastrální mapy, "
    "podklady ČÚZK a georeference IFC. Skutečný (zeměpisný) sever je od něj pootočený po směru hodinových "
    "ručiček o meridiánovou konvergenci: v ČR 4,5–9,6°, v SR asi 2–6°. Doplněk ji počítá ze zeměpisné šířky "
    "a délky v Umístění, mimo ČR a SR sever nemění.\n\n"
    "Pro situace a podklady ponechte kartografický sever. Pro oslunění, stíny a vizualizace se sluncem "
    "zapněte Použít skutečný sever.\n\n"
    "Archicad má jeden sever pro celý projekt. Ve skutečném severu platí souřadnice S-JTSK jen v geodetickém "
    "bodě – nevkládejte podklady, neodečítejte souřadnice a neexportujte IFC. Natočí se i Severka s volbou "
    "dodržet sever projektu a BIMx se exportuje se severem nastaveným v okamžiku exportu. Krok Zpět přepnutí "
    "nevrátí, přepněte znovu.\n\n"
    "Volbu V zobrazení si doplněk pamatuje pro každé zobrazení z Mapy pohledů a použije ji při jeho otevření "
    "i při přepnutí na jeho záložku. Sever neměnit nechá sever, jak je.";

// Keeps the host's numbers unconverted, so an unchanged place compares exactly equal at the next
// poll.
LocationKey MakeLocationKey(const PlaceRecord& place) {
    return LocationKey{LocationKey::Kind::Place, place.north, place.latitude, place.longitude};
}

bool SameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// View names are counted in characters: a surrogate pair is one.
bool StartsPair(const GS::UniString& text, std::size_t i) {
    // The length is tested before the second unit is read. A high surrogate at the very end, or
    // one without a low surrogate after it, counts as a character of its own.
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.GetLength() && text[i + 1] >= 0xDC00 &&
           text[i + 1] <= 0xDFFF;
}

// The code units of the first `count` characters, and how many characters there are in all.
std::size_t CharacterUnits(const GS::UniString& text, std::size_t count, std::size_t& characters) {
    // Traced for A, a surrogate pair and B with count 2: the units go 0, 1, 3, 4, the prefix is
    // taken at 3 when the third character begins, and characters ends at 3. The cut therefore
    // never splits a pair.
    std::size_t units = 0;
    std::size_t prefix = 0;
    for (characters = 0; units < text.GetLength(); ++characters) {
        if (characters == count)
            prefix = units;
        units += StartsPair(text, units) ? 2 : 1;
    }
    // A text of count characters or fewer never reaches the line that sets prefix, so its whole
    // length is returned instead.
    return characters <= count ? units : prefix;
}

GS::UniString ShownViewName(const GS::UniString& name) {
    std::size_t characters = 0;
    // One character less than the limit is kept, to leave room for the ellipsis. A name of 24
    // characters is returned whole; one of 25 becomes its first 23 and the ellipsis, 24 again.
    const std::size_t kept = CharacterUnits(name, kViewNameShown - 1, characters);
    if (characters <= kViewNameShown)
        return name;
    return name.GetPrefix(kept) + FromUtf8("…");
}

} // namespace

bool SameLocation(const LocationKey& a, const LocationKey& b) {
    // Stale is tested first because two Stale keys have the same kind and would otherwise go on to
    // be compared by value.
    if (a.kind == LocationKey::Kind::Stale || a.kind != b.kind)
        return false;
    // Without a project the numbers mean nothing and are not compared, so a host with no project
    // open causes no refresh at each poll.
    return a.kind == LocationKey::Kind::NoProject ||
           (SameValue(a.north, b.north) && SameValue(a.latitude, b.latitude) &&
            SameValue(a.longitude, b.longitude));
}

void* NordlintPalette::operator new(std::size_t size) {
    void* block = GS::MemoryManager::Allocate(size);
    // This form of operator new must not return null: the new expression does not test the result
    // and would construct the palette at address zero.
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// Pairs with the operator new above, so the block goes back to the heap it came from, also when
// the constructor throws.
void NordlintPalette::operator delete(void* block) noexcept {
    GS::MemoryManager::Free(block);
}

NordlintPalette::NordlintPalette(GSResModule resources)
    : DG::Palette(resources, PaletteDialogId, resources, PaletteGuid()),
      convergenceText(GetReference(), Item::ConvergenceTextId), angleEdit(GetReference(), Item::AngleEditId),
      trueNorthCheck(GetReference(), Item::TrueNorthCheckId), compass(GetReference(), Item::CompassId),
      viewLabel(GetReference(), Item::ViewLabelId), viewChoicePopup(GetReference(), Item::ViewChoicePopupId),
      infoButton(GetReference(), Item::InfoButtonId), logoIcon(GetReference(), Item::LogoIconId),
      versionText(GetReference(), Item::VersionTextId), resources(resources) {
    // Entry number = the choice + 1.
    for (const char* choice : kChoiceTexts) {
        viewChoicePopup.AppendItem();
        // Entries are numbered from 1, so the count after appending is the number of the entry
        // just added.
        viewChoicePopup.SetItemText(viewChoicePopup.GetItemCount(), FromUtf8(choice));
    }
    SetMinClientSize(GetOriginalClientWidth(), GetOriginalClientHeight());
    versionText.SetText(FromUtf8("Verze ") + FromUtf8(AddOnVersion) + FromUtf8(" (") +
                        FromUtf8(AddOnVersionStage) + FromUtf8(")"));

    Attach(static_cast<DG::PanelObserver&>(*this));
    viewChoicePopup.Attach(static_cast<DG::PopUpObserver&>(*this));
    infoButton.Attach(static_cast<DG::ButtonItemObserver&>(*this));
    angleEdit.Attach(static_cast<DG::RealEditObserver&>(*this));
    trueNorthCheck.Attach(static_cast<DG::CheckItemObserver&>(*this));
    compass.Attach(static_cast<DG::UserItemObserver&>(*this));

    // The observers are already attached here, so Refresh sets updating around its writes to keep
    // them from passing for typing or a click. The items are filled before event processing
    // begins.
    Refresh();

    EnableIdleEvent(false);
    BeginEventProcessing();
}

NordlintPalette::~NordlintPalette() {
    // Events stop first, then the observers are detached; the items are members and still exist
    // until this body has ended.
    EndEventProcessing();
    infoButton.Detach(static_cast<DG::ButtonItemObserver&>(*this));
    viewChoicePopup.Detach(static_cast<DG::PopUpObserver&>(*this));
    compass.Detach(static_cast<DG::UserItemObserver&>(*this));
    trueNorthCheck.Detach(static_cast<DG::CheckItemObserver&>(*this));
    angleEdit.Detach(static_cast<DG::RealEditObserver&>(*this));
    Detach(static_cast<DG::PanelObserver&>(*this));
}

void NordlintPalette::Refresh() {
    // A refresh that stops half way is finished by the next poll.
    struct Unfinished {
        // Its destructor also runs when a call below throws. The location key may by then hold the
        // new place although items still show the old one, and marking it Stale keeps the next
        // poll from finding them equal.
        NordlintPalette& palette;
        bool done = false;
        ~Unfinished() {
            if (!done)
                palette.RefreshAtNextPoll();
        }
    } unfinished{*this};

    PlaceRecord place = hostops::Zeroed<PlaceRecord>();
    const bool project = hostops::GetPlace(place) == NoError;
    NorthState record; // no project: cartographic, 0, 90
    double projectNorth = 90.0;
    double convergence = std::nan("");
    if (project) {
        record = ReadNorthState();
        projectNorth = ToDegrees(place.north);
        convergence = GridConvergence(place.latitude, place.longitude);
        locationKey = MakeLocationKey(place);
    } else {
        locationKey = LocationKey{};
    }
    const bool trueNorth = record.mode == NorthMode::True;

    {
        // With true north in force the project north is already turned, so the recorded
        // convergence is added back for the field: a project north of 83 and a recorded 7 show 90.
        FlagScope writing(updating);
        // What the person is entering is not overwritten.
        if (!editPending && !dragging)
            angleEdit.SetValue(NormalizeAngle(trueNorth ? record.convergence + projectNorth : projectNorth));
        trueNorthCheck.SetState(trueNorth);
        if (!project) {
            trueNorthCheck.Disable();
            angleEdit.Disable();
            compass.Disable();
        } else {
            // True north can always be left, also where the convergence is unknown.
            trueNorthCheck.SetStatus(trueNorth || std::isfinite(convergence));
            angleEdit.Enable();
            compass.Enable();
        }
    }
    currentConvergence = convergence;
    // In true north the label subtracts the same recorded convergence that the field had added, so
    // 90 less 7 gives back the project's 83. The compass uses currentConvergence, computed from
    // the place.
    appliedConvergence = trueNorth ? record.convergence : convergence;
    trueNorthShown = trueNorth;

    // Needs the field and appliedConvergence already set, as it computes the text from both.
    UpdateTrueNorthLabel();

    if (!project)
        convergenceText.SetText(FromUtf8(kNoProject));
    else if (!std::isfinite(convergence))
        convergenceText.SetText(FromUtf8(kConvergenceOutside));
    else
        convergenceText.SetText(FromUtf8(kConvergencePrefix) + FromUtf8(FormatAngle(convergence)));

    compass.Invalidate();

    // Replaced only when the theme changed.
    const GSResID logo = DG::IsDarkMode() ? LogoDarkIconId : LogoLightIconId;
    // logoIconId starts at 0, which is neither icon's id, so the first refresh sets one. The id is
    // stored after SetIcon, so a failed attempt is repeated.
    if (logo != logoIconId) {
        logoIcon.SetIcon(DG::Icon(resources, logo));
        logoIconId = logo;
    }

    {
        FlagScope writing(updating);
        if (!project || CurrentView.viewKey.empty()) {
            viewLabel.SetText(FromUtf8(kNoView));
            viewChoicePopup.SelectItem(1);
            viewChoicePopup.Disable();
        } else {
            viewLabel.SetText(FromUtf8(kInView) + ShownViewName(CurrentView.viewName) + FromUtf8(":"));
            // A table that cannot be read comes back empty, and the popup then shows Keep.
            const ViewNorthChoice choice = ChoiceForView(ReadViewNorthTable(), CurrentView.viewKey);
            viewChoicePopup.SelectItem(static_cast<short>(static_cast<int>(choice) + 1));
            viewChoicePopup.Enable();
        }
    }
    unfinished.done = true;
}

void NordlintPalette::UpdateTrueNorthLabel() {
    if (!std::isfinite(appliedConvergence)) {
        trueNorthCheck.SetText(FromUtf8(kTrueNorth));
        return;
    }
    // Folding matters near zero: a field of 3 with a convergence of 7 gives -4, shown as 356.
    const double trueAngle = NormalizeAngle(angleEdit.GetValue() - appliedConvergence);
    trueNorthCheck.SetText(FromUtf8(kTrueNorth) + FromUtf8(" (") + FromUtf8(FormatAngle(trueAngle)) +
                           FromUtf8(")"));
}

void NordlintPalette::PutAway() noexcept {
    if (dragging) {
        // The field holds the drag's angle, over whatever was typed before it.
        DropInput();
        return;
    }
    if (editPending) {
        // Cleared before the commit, so that the refresh that follows may write the field again
        // and Idle does not commit the same angle a second time.
        editPending = false;
        Guarded([&] { SetCartographicNorth(angleEdit.GetValue()); });
    }
}

// Only the flags change; the field keeps its number until the next refresh, which is then free to
// overwrite it.
void NordlintPalette::DropInput() noexcept {
    editPending = false;
    dragging = false;
}

// ---- events ----

void NordlintPalette::PanelCloseRequested(const DG::PanelCloseRequestEvent&, bool* accepted) {
    // The close box only hides: the palette and what it shows stay for the next opening.
    Guarded([&] { HidePalette(); });
    *accepted = true;
}

void NordlintPalette::PanelIdle(const DG::PanelIdleEvent&) {
    Guarded([&] { Idle(); });
}

// Between polls and while dragging no host call at all: the host sends idle events many times a
// second.
void NordlintPalette::Idle() {
    const std::int64_t now = nlclock::NowNs();
    // Counted from the last change, so each keystroke starts the wait anew. The early return
    // leaves lastPollTime alone, and a poll that is due happens at a later idle event.
    if (editPending && now - lastEditTime > kCommitDelayNs) {
        editPending = false;
        SetCartographicNorth(angleEdit.GetValue());
        return;
    }
    if (dragging)
        return;
    if (now - lastPollTime < kPollIntervalNs)
        return;
    // Set before the work, so a poll that throws is tried again after a full interval and not at
    // the next idle event.
    lastPollTime = now;
    CatchUpFromPalette();
    PlaceRecord place = hostops::Zeroed<PlaceRecord>();
    // A failed read gives the default NoProject key. Closing a project thus differs from the kept
    // Place once, and the refresh stores NoProject in its turn.
    const LocationKey polled = hostops::GetPlace(place) == NoError ? MakeLocationKey(place) : LocationKey{};
    if (!SameLocation(locationKey, polled))
        Refresh();
}

void NordlintPalette::RealEditChanged(const DG::RealEditChangeEvent&) {
    if (updating)
        return;
    // The project follows later: after a pause in typing, a click on the checkbox or a drag.
    editPending = true;
    lastEditTime = nlclock::NowNs();
    Guarded([&] {
        UpdateTrueNorthLabel();
        // The compass draws its arrows from the field, so they follow the typing before anything
        // is committed.
        compass.Redraw(true, false);
    });
}

void NordlintPalette::CheckItemChanged(const DG::CheckItemChangeEvent&) {
    if (updating)
        return;
    Guarded([&] {
        // The typed angle first, so the toggle starts from it. The new state is not read: the
        // toggle always goes to the other north, and its refresh sets the box from the record.
        if (editPending) {
            editPending = false;
            SetCartographicNorth(angleEdit.GetValue());
        }
        // True asks for the interactive switch, as the person clicked; a view's stored choice
        // passes false.
        ToggleNorth(true);
    });
}

void NordlintPalette::PopUpChanged(const DG::PopUpChangeEvent&) {
    Guarded([&] { SetViewChoice(); });
}

void NordlintPalette::ButtonClicked(const DG::ButtonClickEvent& ev) {
    if (ev.GetSource() == &infoButton)
        Guarded([&] { ShowExplanation(); });
}

void NordlintPalette::ShowExplanation() {
    DG::InformationAlert(FromUtf8(kExplanationTitle), FromUtf8(kExplanation), FromUtf8(kExplanationButton),
                         GS::UniString(), GS::UniString());
}

} // namespace nordlint
