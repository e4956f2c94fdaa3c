// The resource source read line by line: each line goes to the resource it opens or continues,
// and a resource is checked and added once its lines end. The kinds of resource are read in files
// of their own: SourceParser.cpp (the lines, STR#, MDID, FILE), SourceVersion.cpp (VERS),
// SourceDialog.cpp (GSDG), SourceIcon.cpp (ICON, GICN).
#pragma once

#include "rescomp/ResourceSource.hpp"
#include "rescomp/SourceWords.hpp"

#include "RS/ResourceFormat.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rescomp::source {

class Parser {
public:
    Parser(const std::string& name, const std::string& dir, const FileReader& r, const Settings& given,
           ParsedSource& o)
        : sourceName(name), baseDir(dir), read(r), settings(given), out(o) {}

    bool Line(const std::string& raw);

    bool Finish() { return FinishBlock() && CheckIconReferences() && FinishVersion(); }

    std::string error;

private:
    enum class Block { None, StringList, Dialog, Icon, ModuleIcon };

    struct PendingItem {
        DialogItemSource item;
        int line = 0;
        std::vector<std::string> options; // given so far, each once
        bool hasIcon = false, hasRange = false;

        bool Has(const std::string& option) const {
            for (const auto& given : options)
                if (given == option)
                    return true;
            return false;
        }
    };

    struct PendingImage {
        IconImageSource image;
        int line = 0;
    };

    struct IconReference {
        int line;
        std::int16_t dialog;
        std::size_t item;
        std::int16_t icon;
    };

    bool Fail(const std::string& what);

    // Fails as if on `line`: for what is only known once a resource or an item ends.
    bool FailAt(int line, const std::string& what);
    bool Id(const Word& w, std::int16_t& id);
    bool Number(const Word& w, const char* what, long long low, long long high, long long& value);
    bool Text(const Word& w, const char* what, std::string& text);
    bool Add(std::uint32_t type, std::int16_t id, std::string bytes, const char* kind);
    std::string PathOf(const std::string& path) const;
    bool ReadInput(const std::string& path, std::string& bytes);
    bool BlockItem(const std::vector<Word>& w);

    // The resource whose items end here is checked and added as if on its header line.
    bool FinishBlock();
    void Open(Block kind, std::int16_t id);

    // --- STR# ---

    bool StringList(const std::vector<Word>& w);
    bool StringItem(const std::vector<Word>& w);
    bool FinishStringList();

    // --- MDID and FILE ---

    bool ModuleId(const std::vector<Word>& w);
    bool File(const std::vector<Word>& w);

    // A text the build gives: `setting "NAME"`.
    bool Setting(const Word& name, std::string& text);

    // --- VERS ---

    bool Version(const std::vector<Word>& w);

    // The product name and description are the add-on's own name and description, wherever in
    // the source their string list stands.
    bool FinishVersion();
    static std::vector<std::string> DecodeStringList(const std::string& bytes);

    // --- GSDG ---

    bool Dialog(const std::vector<Word>& w);
    bool DialogItem(const std::vector<Word>& w);

    // Options of the dialog's last item, on its own line or on the lines that follow it.
    bool ItemOptions(const std::vector<Word>& w, std::size_t from);

    // Checks what an item needs as a whole, once all its options are in.
    bool FinishItem();
    bool FinishDialog();
    static std::string KindName(rsformat::ItemKind kind);
    static std::string OptionList();

    // --- ICON and GICN ---

    bool Icon(const std::vector<Word>& w);
    bool IconImage(const std::vector<Word>& w);
    bool FinishIcon(Block kind);
    bool CheckIconReferences();

    const std::string& sourceName;
    const std::string& baseDir;
    const FileReader& read;
    const Settings& settings;
    ParsedSource& out;
    int lineNo = 0;
    int versionLine = 0;
    std::int16_t versionNames = 0; // the STR# whose items 1 and 2 are the product name and description
    std::map<std::pair<std::uint32_t, std::int16_t>, int> firstLine;
    Block block = Block::None;
    int blockLine = 0;
    std::int16_t blockId = 0;
    std::vector<std::string> items; // of a STR#
    DialogSource dialog;
    std::vector<PendingItem> pending; // items of a GSDG
    std::vector<PendingImage> images; // of an ICON or a GICN
    std::vector<IconReference> iconReferences;
    std::vector<std::int16_t> iconIds;
};

} // namespace rescomp::source
