// The update check: the manifest server the add-on's fetch reaches, the update dialog a person
// answers, the preference block the add-on keeps its skipped version in, and restarting the
// add-on; what is expected of them, and how they print.
#include "Control/Driver.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/Manifest/Server.hpp"
#include "Host/Scenario/ScenarioRun.hpp"
#include "Host/Scenario/StandardCommands.hpp"
#include "Host/Scenario/Values.hpp"
#include "Host/System/Messages.hpp"
#include "Host/Ui/ItemNames.hpp"
#include "Resources/StoredData.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

#include <memory>
#include <optional>
#include <ostream>

namespace nordlint::host::scenario {
namespace {

// Upper bound for the SIZE of "prefs set"; it caps the zero padding that DoPrefs allocates and
// appears in the message for a bad size.
constexpr long long kLargestPrefsBlock = 4096;

// The manifest server of a runner, kept through its runs. With an add-on, its manifest host
// answers from the start (off until told otherwise), so a fetch never leaves this machine. A
// build that has no server at hand says so only to a scenario that uses one.
class ManifestState final : public DomainState {
public:
    // Runs while the run itself is being built, so it touches only `err` and `addOn`. AtHand is
    // asked first because Server() would otherwise report a missing server for every scenario,
    // even one that never uses it.
    explicit ManifestState(ScenarioRun& run) : err(run.err) {
        if (run.addOn != nullptr && ManifestServer::AtHand())
            Server();
    }

    // Starts the server on first need and returns the same one afterwards. The commands,
    // expectations and printing all come through here, so whichever line runs first may be the one
    // that starts it.
    ManifestServer* Server() { // null when it could not start (said on `err`)
        // Setting `failed` also skips the start below, so the message is said once and later calls
        // just return null.
        if (!server && !failed && !ManifestServer::AtHand()) {
            failed = true;
            err << Say(Message::NoManifestServer) << "\n";
        }
        if (!server && !failed) {
            auto started = std::make_unique<ManifestServer>(nordlint::settings::ManifestHost);
            std::string error;
            // Ownership passes to `server` only after a successful start; one that failed is
            // destroyed at the end of this block, and callers never see it.
            if (started->Start(error))
                server = std::move(started);
            else {
                failed = true;
                err << "nordlint-host: the manifest server did not start: " << error << "\n";
            }
        }
        return server.get();
    }

private:
    std::ostream& err;
    std::unique_ptr<ManifestServer> server;
    // Never cleared: after one failure there is no second attempt, and each later caller gets
    // null.
    bool failed = false;
};

// A preference block's bytes: the text before its trailing zeros, and how many there are.
std::string BlockText(const std::string& bytes) {
    // Walks back from the end, so zeros inside the text stay in the quoted part. The bytes ab
    // followed by three zeros give end = 2 and print as "ab" + 3 zero bytes; a block of nothing
    // but zeros prints as "" and its full count.
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    std::string text = QuoteBytes(bytes.substr(0, end));
    if (end < bytes.size())
        text += " + " + Decimal(static_cast<long long>(bytes.size() - end)) + " zero bytes";
    return text;
}

// ---- commands --------------------------------------------------------------------------------

Step DoManifest(ScenarioRun& run, const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    // Only serve takes arguments: manifest serve 200 "{}" is four words, every other mode is two.
    const bool serve = Is(w[1], "serve");
    if ((serve && w.size() != 4) || (!serve && w.size() != 2))
        return Step::Usage;
    long long status = 0;
    if (serve && !ReadInteger(w[2], 100, 599, status))
        return run.Fail("bad status " + Shown(w[2]) + " (expected " + IntegerRange(100, 599) + ")");
    // The last else of the chain below turns the server off, so an unknown word has to be refused
    // here or it would act as "off".
    if (!serve && !Is(w[1], "stall") && !Is(w[1], "untrusted") && !Is(w[1], "wrong-host") &&
        !Is(w[1], "off") && !Is(w[1], "trickle") && !Is(w[1], "trickle-headers"))
        return Step::Usage;
    ManifestServer* server = run.State<ManifestState>().Server();
    if (server == nullptr)
        return run.Fail("the manifest server is not running");
    // The keys are made when a mode that speaks TLS first needs them, not for every run.
    std::string error;
    // Keys come before the switch of mode: if they cannot be made, the line fails and the server
    // keeps the mode it had.
    if (!Is(w[1], "stall") && !Is(w[1], "off") && !server->MakeKeys(error))
        return run.Fail("the manifest server cannot make its keys: " + error);
    if (serve)
        server->Serve(static_cast<int>(status), w[3].text);
    else if (Is(w[1], "stall"))
        server->Stall();
    else if (Is(w[1], "trickle"))
        server->Trickle();
    else if (Is(w[1], "trickle-headers"))
        server->TrickleHeaders();
    else if (Is(w[1], "untrusted"))
        server->Untrusted();
    else if (Is(w[1], "wrong-host"))
        server->WrongHost();
    else
        server->Off();
    return Step::Next;
}

// dialog click ITEM: queued for the dialog that runs, which takes it when this turn ends.
Step DoDialog(ScenarioRun& run, const Words& w) {
    // The item is a name and must be a bare word; a quoted one gets the usage.
    if (w.size() != 3 || !Is(w[1], "click") || w[2].quoted)
        return Step::Usage;
    DG::ModalDialog* dialog = DG::Driver::RunningModal();
    if (dialog == nullptr)
        return run.Fail("no dialog is open");
    const GSResID resId = dialog->GetResourceId();
    // Item 0 means that no item of this dialog has the name; the message then lists the names it
    // does have.
    const short item = FindDialogItem(resId, dialog->GetItemCount(), w[2].text);
    if (item == 0)
        return run.Fail("the dialog has no item " + Shown(w[2]) + " (it has " +
                        DialogItemList(resId, dialog->GetItemCount()) + ")");
    // Only queued, not clicked: the lines of a modal turn run while the dialog is still open, and
    // a refused click halts the run later, when the dialog's log is checked.
    run.QueueDialogClick(item, w[2].text);
    return Step::Next;
}

// prefs set VERSION SIZE "BYTES"
Step DoPrefs(ScenarioRun& run, const Words& w) {
    if (w.size() != 5 || !Is(w[1], "set"))
        return Step::Usage;
    long long version = 0, size = 0;
    if (!ReadInteger(w[2], INT32_MIN, INT32_MAX, version))
        return run.Fail("bad block version " + Shown(w[2]) + " (expected " +
                        IntegerRange(INT32_MIN, INT32_MAX) + ")");
    if (!ReadInteger(w[3], 0, kLargestPrefsBlock, size))
        return run.Fail("bad block size " + Shown(w[3]) + " (expected " +
                        IntegerRange(0, kLargestPrefsBlock) + ")");
    // Must come before the padding below: with more text than SIZE the unsigned subtraction would
    // wrap to a huge count.
    if (w[4].text.size() > static_cast<std::size_t>(size))
        return run.Fail("the bytes " + QuoteBytes(w[4].text) + " do not fit into " + w[3].text + " bytes");
    PreferenceStore::Block block;
    block.version = static_cast<std::int32_t>(version);
    // For prefs set 1 24 "2.1.0" the five bytes of text are followed by 24 - 5 = 19 zeros, so the
    // block has exactly SIZE bytes.
    block.bytes = w[4].text + std::string(static_cast<std::size_t>(size) - w[4].text.size(), '\0');
    std::string error;
    if (!run.host.Preferences().Store(std::move(block), error))
        return run.Fail(error);
    return Step::Next;
}

// Stop, Load and Start in that order, against the same host object, which is why what the host
// holds outlives the add-on. Trouble while stopping counts as a failed expectation, but a failed
// load or start ends the run, as later lines would have no add-on to act on.
Step DoRestart(ScenarioRun& run, const Words& w) {
    if (w.size() != 1)
        return Step::Usage;
    AddOnModule* addOn = run.addOn;
    if (addOn == nullptr || !addOn->IsLoaded())
        return run.Fail("no add-on is loaded");
    // Scenario lines also run during a modal dialog's turn, when the call that opened the dialog
    // has not returned yet.
    if (DG::Driver::RunningModal() != nullptr)
        return run.Fail("a dialog is open: the add-on cannot be unloaded under it");
    // A copy taken before Stop, so the load below does not depend on what the module keeps once it
    // is unloaded.
    const std::filesystem::path path = addOn->Path();
    std::string error;
    // Leaks are the add-on's failure, not the scenario's: said, counted, and on it goes.
    if (!addOn->Stop(error))
        run.Unexpected("restart: " + error);
    if (!addOn->Load(path, run.host, error))
        return run.Fail("restart: " + error);
    if (!addOn->Start(run.out))
        return run.Fail("restart: the add-on did not start: " + addOn->LastError());
    return Step::Next;
}

// ---- expectations ----------------------------------------------------------------------------

Step ExpectManifest(ScenarioRun& run, const Words& w) {
    if (w.size() != 4 || !Is(w[2], "requests"))
        return Step::Usage;
    long long n = 0;
    if (!ReadInteger(w[3], 0, INT32_MAX, n))
        return run.Fail("bad request count " + Shown(w[3]) + " (expected " + IntegerRange(0, INT32_MAX) +
                        ")");
    // May start the server if nothing did before; when there is none the line stops the run
    // instead of counting as zero requests.
    ManifestServer* server = run.State<ManifestState>().Server();
    if (server == nullptr)
        return run.Fail("the manifest server is not running");
    // Counts recorded request paths, not connections; PrintManifest shows the two numbers side by
    // side.
    const std::size_t seen = server->Seen().paths.size();
    run.Expect(seen == static_cast<std::size_t>(n), "manifest requests " + w[3].text,
               Decimal(static_cast<long long>(seen)) + " requests");
    return Step::Next;
}

// Two forms, told apart by the number of words: three for visible or none, five for an item's
// text.
Step ExpectDialog(ScenarioRun& run, const Words& w) {
    DG::ModalDialog* dialog = DG::Driver::RunningModal();
    if (w.size() == 3 && (Is(w[2], "visible") || Is(w[2], "none"))) {
        // A dialog that runs but is not visible counts as none. For "none" the right side of the
        // comparison is false, so the expectation holds exactly when `visible` is false too.
        const bool visible = dialog != nullptr && dialog->IsVisible();
        run.Expect(visible == Is(w[2], "visible"), "dialog " + w[2].text, visible ? "a dialog" : "none");
        return Step::Next;
    }
    if (w.size() != 5 || w[2].quoted || !Is(w[3], "text"))
        return Step::Usage;
    // No open dialog is a failed expectation and the run goes on, whereas an item name the dialog
    // lacks is a mistake in the scenario and stops it.
    if (dialog == nullptr) {
        run.Expect(false, "dialog " + w[2].text + " text " + QuoteBytes(w[4].text), "no dialog");
        return Step::Next;
    }
    const GSResID resId = dialog->GetResourceId();
    const short item = FindDialogItem(resId, dialog->GetItemCount(), w[2].text);
    if (item == 0)
        return run.Fail("the dialog has no item " + Shown(w[2]) + " (it has " +
                        DialogItemList(resId, dialog->GetItemCount()) + ")");
    DG::Driver::ItemInfo info;
    DG::Driver::GetItem(*dialog, item, info);
    run.Expect(info.text == w[4].text, "dialog " + w[2].text + " text " + QuoteBytes(w[4].text),
               QuoteBytes(info.text));
    return Step::Next;
}

// Looks at the last opened address only; earlier ones are not compared. A bare none asks that
// nothing was opened at all, while a quoted "none" is compared as an address.
Step ExpectOpened(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    const auto& opened = run.host.OpenedAddresses();
    // The empty test guards back(), which is undefined on an empty container; the comparison below
    // repeats it for the same reason.
    const std::string found = opened.empty() ? "none" : QuoteBytes(opened.back());
    if (Is(w[2], "none"))
        run.Expect(opened.empty(), "opened none", found);
    else
        run.Expect(!opened.empty() && opened.back() == w[2].text, "opened " + QuoteBytes(w[2].text), found);
    return Step::Next;
}

// The skipped version as the add-on keeps it: a block of version 1 and 24 bytes, its text
// ending at the first NUL.
Step ExpectSkipped(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    const std::optional<PreferenceStore::Block>& block = run.host.Preferences().Current();
    // Both version and size must match before the bytes are read as a record; `block` is tested
    // first because it may hold nothing.
    const bool record =
        block && block->version == SkippedRecordVersion && block->bytes.size() == SkippedRecordSize;
    // Going through c_str() cuts the text at the first NUL and drops the padding; a block without
    // a NUL yields all its bytes, since std::string keeps a terminator after them.
    const std::string text = record ? std::string(block->bytes.c_str()) : std::string();
    const std::string found = record  ? QuoteBytes(text)
                              : block ? "a block of version " + Decimal(block->version) + " and " +
                                            Decimal(static_cast<long long>(block->bytes.size())) + " bytes"
                                      : "none";
    // Passes for a block of another version or size as well as for no block, and `found` tells the
    // two apart. A matching record with empty text is still a record, so "none" fails on it.
    if (Is(w[2], "none"))
        run.Expect(!record, "skipped none", found);
    else
        run.Expect(record && text == w[2].text, "skipped " + QuoteBytes(w[2].text), found);
    return Step::Next;
}

// ---- printing --------------------------------------------------------------------------------

void PrintManifest(ScenarioRun& run) {
    ManifestServer* server = run.State<ManifestState>().Server();
    if (server == nullptr) {
        run.out << "manifest: not running\n";
        return;
    }
    // One snapshot serves both the count and the list, so they agree even if another request
    // arrives while printing.
    const ManifestServer::Traffic seen = server->Seen();
    run.out << "manifest: " << ManifestServer::ModeName(server->CurrentMode())
            << " connections=" << Decimal(static_cast<long long>(seen.connections))
            << " requests=" << Decimal(static_cast<long long>(seen.paths.size())) << "\n";
    for (std::size_t i = 0; i < seen.paths.size(); ++i)
        run.out << "manifest request " << Decimal(static_cast<long long>(i + 1)) << ": "
                << QuoteBytes(seen.paths[i]) << "\n";
}

// Without a block, the reason the store gives, if it has one, follows in parentheses.
void PrintPrefs(ScenarioRun& run) {
    const std::optional<PreferenceStore::Block>& block = run.host.Preferences().Current();
    if (!block) {
        const std::string& problem = run.host.Preferences().Problem();
        run.out << "prefs: none" << (problem.empty() ? "" : " (" + problem + ")") << "\n";
        return;
    }
    run.out << "prefs: version=" << Decimal(block->version)
            << " size=" << Decimal(static_cast<long long>(block->bytes.size())) << " "
            << BlockText(block->bytes) << "\n";
}

} // namespace

// The leading number of each row is its place in --help within its own kind, so commands,
// expectations and printables may use the same numbers. Names repeat across the kinds too:
// "manifest" is a command, an expectation and a printable.
void AddUpdateCommands(Registry& r) {
    r.AddCommand(
        {210,
         "manifest",
         {{"serve STATUS \"BODY\"", "(the manifest server answers every fetch from now on so)"},
          {"stall", "(it accepts the connection and never answers)"},
          {"trickle", "(it answers 200 and then sends the body one byte a second, without end)"},
          {"trickle-headers", "(it sends the status line, then one header line every 4 s, without end)"},
          {"untrusted", "(it serves with a certificate from an authority nobody trusts)"},
          {"wrong-host", "(it serves with a trusted certificate for another host name)"},
          {"off", "(nothing answers: each connection is reset at once)"}},
         &DoManifest});
    r.AddCommand(
        {220,
         "dialog",
         {{"click ITEM", "(in the open dialog, by member name: closeButton, pageLink, dontRemindButton)"}},
         &DoDialog});
    r.AddCommand({230,
                  "prefs",
                  {{"set VERSION SIZE \"BYTES\"",
                    "(the host keeps this preference block: BYTES, then zeros up to SIZE)"}},
                  &DoPrefs});
    r.AddCommand(
        {240,
         "restart",
         {{"", "(shuts the add-on down, unloads it, loads and starts it again; profile and project stay)"}},
         &DoRestart});

    r.AddExpectation({90, "manifest", "requests N", &ExpectManifest});
    r.AddExpectation({100, "dialog", "visible|none|ITEM text \"TEXT\"", &ExpectDialog});
    r.AddExpectation({110, "opened", "\"URL\"|none", &ExpectOpened});
    r.AddExpectation({120, "skipped", "\"VERSION\"|none", &ExpectSkipped});

    r.AddPrintable({110, "manifest", &PrintManifest, false});
    // Printing the dialog belongs to the run, which remembers what it has shown, so a lambda
    // adapts the member to the form of the other rows.
    r.AddPrintable({120, "dialog", [](ScenarioRun& run) { run.PrintDialog(); }, false});
    r.AddPrintable({130, "prefs", &PrintPrefs, false});

    // Needed by every State<ManifestState>() call above, which throws std::logic_error when the
    // state was not added.
    r.AddState<ManifestState>();
}

} // namespace nordlint::host::scenario
