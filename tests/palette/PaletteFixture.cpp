/*
 * Starts the add-on inside the test process and stands in for a person at its palette. SetUp
 * builds the host first, then the UI driver on top of it, then hands the add-on its resources, and
 * TearDown undoes this in reverse after releasing the add-on. The `started` flag links the two
 * halves: Start sets it once both entry points have succeeded, and TearDown releases the add-on
 * only then. The input helpers go through Shown, so each acts on the palette the dialog manager
 * finds at that moment and not on a kept pointer.
 */
#include "tests/palette/PaletteFixture.hpp"

#include "AddOnMain/Wiring.hpp"
#include "Control/MemoryControl.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/PaletteControl.hpp"
#include "Palette/PaletteIdentity.hpp"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace nordlint::testing {

GSResModule TestResources() {
    // Worked out on the first call and kept for the whole process, so every test gets the same
    // handle. A failed lookup is kept as well.
    static const GSResModule module = [] {
    // The image this code lies in: the test program, where the resources were linked.
#if defined(_WIN32)
        HMODULE self = nullptr;
        // With the from-address flag the second argument is an address inside the module, not a
        // name, hence the cast. The unchanged-refcount flag means there is no reference to give
        // back later.
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(&TestResources), &self))
            return InvalidResModule;
        return RSInitModuleImageCache(self);
#else
        Dl_info info{};
        // dladdr returns 0 on failure, unlike most POSIX calls.
        if (dladdr(reinterpret_cast<void*>(&TestResources), &info) == 0)
            return InvalidResModule;
        return RSInitModuleImageCache(info.dli_fbase);
#endif
    }();
    return module;
}

void PaletteFixture::SetUp() {
    HostFixture::SetUp();
    ui = std::make_unique<host::UiDriver>(*host); // the dialog manager starts afresh with it
    ASSERT_NE(TestResources(), InvalidResModule) << "the test program carries no resources";
    SetResourceModule(TestResources());
    // Prague with north at 90°: the tests' expected texts, such as the convergence 7,82° and true
    // north 82,18°, follow from this place.
    SetPlace(50.0755, 14.4378, 90.0);
}

void PaletteFixture::TearDown() {
    // Comes first so that an allocation fault a test left on cannot strike during the release
    // below.
    GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
    if (started) {
        EXPECT_EQ(ShutDown(), 0);
    }
    EXPECT_EQ(thePalette, nullptr) << "the release destroys the palette";
    EXPECT_TRUE(DG::Driver::LiveDialogs().empty()) << "a dialog outlived the add-on";
    ForgetViews();
    paletteHiddenByHost = false;
    SetResourceModule(InvalidResModule);
    ui.reset(); // and so does the dialog manager again
    HostFixture::TearDown();
}

void PaletteFixture::Start() {
    ASSERT_EQ(DeclareInterface(), 0);
    ASSERT_EQ(StartUp(), 0);
    // Reached only when both calls returned 0, since a failed ASSERT leaves the function.
    started = true;
}

void PaletteFixture::OpenPalette() {
    if (!started)
        Start();
    SelectPaletteMenu();
    ASSERT_NE(Palette(), nullptr) << "menu 32501 opened no palette";
    DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(*Palette());
    ASSERT_TRUE(info.visible);
    ASSERT_TRUE(info.processing);
}

DG::Palette* PaletteFixture::Palette() const {
    return DG::Driver::FindPalette(PaletteGuid());
}

DG::Palette& PaletteFixture::Shown() const {
    DG::Palette* p = Palette();
    EXPECT_NE(p, nullptr) << "no palette";
    // The return type is a reference, so there is nothing to return without a palette; the
    // exception ends the test body after the failure is recorded.
    if (p == nullptr)
        throw std::runtime_error("no palette");
    return *p;
}

DG::Driver::ItemInfo PaletteFixture::Item(short id) const {
    DG::Driver::ItemInfo info;
    EXPECT_TRUE(DG::Driver::GetItem(Shown(), id, info)) << "item " << id;
    return info;
}

void PaletteFixture::Click(short id) {
    // A disabled item counts as a failure here. Tests that expect a refusal call the driver
    // directly and compare its result.
    ASSERT_EQ(DG::Driver::Click(Shown(), id), DG::Driver::Result::Done) << "click on item " << id;
}

void PaletteFixture::Type(const std::string& text) {
    ASSERT_EQ(DG::Driver::Type(Shown(), AngleEdit, text), DG::Driver::Result::Done) << "typing " << text;
}

void PaletteFixture::Choose(short entry) {
    ASSERT_EQ(DG::Driver::Choose(Shown(), ViewChoicePopup, entry), DG::Driver::Result::Done)
        << "choosing entry " << entry;
}

void PaletteFixture::MouseDown(short x, short y, bool* processed) {
    ASSERT_EQ(DG::Driver::MouseDown(Shown(), Compass, x, y, processed), DG::Driver::Result::Done);
}

void PaletteFixture::MouseMove(short x, short y) {
    ASSERT_EQ(DG::Driver::MouseMove(Shown(), Compass, x, y), DG::Driver::Result::Done);
}

void PaletteFixture::MouseUp(short x, short y, bool* processed) {
    ASSERT_EQ(DG::Driver::MouseUp(Shown(), Compass, x, y, processed), DG::Driver::Result::Done);
}

void PaletteFixture::MouseExit() {
    ASSERT_EQ(DG::Driver::MouseExit(Shown(), Compass), DG::Driver::Result::Done);
}

DG::Driver::ItemInfo PaletteFixture::PaintCompass() {
    EXPECT_EQ(DG::Driver::Paint(Shown(), Compass), DG::Driver::Result::Done);
    return Item(Compass);
}

host::ViewMapItem PaletteFixture::AddView(const std::string& guid, const std::string& name,
                                          std::int32_t windowType) {
    host::ViewMapItem view;
    GS::Guid::Parse(guid.c_str(), view.guid);
    view.nameUtf8 = name;
    view.window.typeCode = windowType;
    // The window's database gets its own id, derived from the view's by replacing the first eight
    // characters: AAAAAAAA-…-02 becomes BBBBBBBB-…-02. Views that differ after those eight
    // characters therefore get different databases. A `guid` shorter than eight characters makes
    // substr throw.
    GS::Guid::Parse(("BBBBBBBB" + guid.substr(8)).c_str(), view.window.database);
    EXPECT_TRUE(host->AddView(view));
    return view;
}

} // namespace nordlint::testing
