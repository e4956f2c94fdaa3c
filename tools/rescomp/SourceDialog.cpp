/*
 * Turns one GSDG block of the resource source into a dialog resource and, when the dialog has a
 * help name, a second resource for its help. The header line fills `dialog`, each item line
 * appends to `pending`, and options are written into the last pending item. An item can be judged
 * only once its options are complete, so its final checks wait until the next item arrives or the
 * block ends. Only then do the pending items move into `dialog` to be encoded. A false return
 * means that the input was rejected.
 */
#include "rescomp/SourceItems.hpp"
#include "rescomp/SourceParser.hpp"

#include <charconv>

namespace rescomp::source {

// Eight words are fixed; the optional clauses after them may come in any order, each at most once.
bool Parser::Dialog(const std::vector<Word>& w) {
    static const char* usage = "expected: GSDG ID palette|modal X Y WIDTH HEIGHT \"TITLE\" [words A B] "
                               "[help \"NAME\"] [name \"NAME\"]";
    std::int16_t id = 0;
    if (w.size() < 8)
        return Fail(usage);
    if (!Id(w[1], id))
        return false;
    // Starting from a fresh value matters because the clauses below write only what is given: a
    // help name or dialog name left from the previous block would otherwise carry over.
    dialog = DialogSource{};
    if (!w[2].quoted && w[2].text == "palette")
        dialog.kind = rsformat::DialogKind::Palette;
    else if (!w[2].quoted && w[2].text == "modal")
        dialog.kind = rsformat::DialogKind::Modal;
    else
        return Fail("'" + w[2].text + "' is not a dialog kind (palette or modal)");
    long long x = 0, y = 0, width = 0, height = 0;
    // A position may be negative, but a width or height is at least 1. These bounds also make the
    // narrowing casts below lossless.
    if (!Number(w[3], "a position", -32768, 32767, x) || !Number(w[4], "a position", -32768, 32767, y) ||
        !Number(w[5], "a dialog width", 1, 32767, width) ||
        !Number(w[6], "a dialog height", 1, 32767, height) || !Text(w[7], "the title", dialog.title))
        return false;
    dialog.x = static_cast<std::int16_t>(x);
    dialog.y = static_cast<std::int16_t>(y);
    dialog.width = static_cast<std::uint16_t>(width);
    dialog.height = static_cast<std::uint16_t>(height);
    bool sawWords = false, sawHelp = false, sawName = false;
    // Each branch advances past its keyword and values. A repeated keyword, or one with too few
    // words after it, matches no branch and ends in the usage message: with `words 5` at the end
    // of the line, i + 2 equals w.size() and the clause is refused.
    for (std::size_t i = 8; i < w.size();) {
        if (!w[i].quoted && w[i].text == "words" && !sawWords && i + 2 < w.size()) {
            long long a = 0, b = 0;
            if (!Number(w[i + 1], "a header word", 0, 65535, a) ||
                !Number(w[i + 2], "a header word", 0, 65535, b))
                return false;
            dialog.headerWords[0] = static_cast<std::uint16_t>(a);
            dialog.headerWords[1] = static_cast<std::uint16_t>(b);
            sawWords = true;
            i += 3;
        } else if (!w[i].quoted && w[i].text == "help" && !sawHelp && i + 1 < w.size()) {
            if (!Text(w[i + 1], "the help name", dialog.helpName))
                return false;
            if (dialog.helpName.empty())
                return Fail("the help name is empty");
            sawHelp = true;
            i += 2;
        } else if (!w[i].quoted && w[i].text == "name" && !sawName && i + 1 < w.size()) {
            if (!Text(w[i + 1], "the dialog's name", dialog.name))
                return false;
            if (!IsCodeName(dialog.name))
                return Fail("the dialog's name '" + dialog.name +
                            "' is not a letter followed by letters and digits");
            sawName = true;
            i += 2;
        } else {
            return Fail(usage);
        }
    }
    // Reached only when the whole header is valid. `pending` must be empty here, because item
    // numbers are counted from its size.
    Open(Block::Dialog, id);
    pending.clear();
    return true;
}

// Item numbers run 1, 2, 3 without gaps. The number is checked but not stored, since an item's
// place in `pending` gives it again later.
bool Parser::DialogItem(const std::vector<Word>& w) {
    long long n = 0;
    if (!ParseNumber(w[0].text, 1, 65535, n) || n != static_cast<long long>(pending.size()) + 1)
        return Fail("expected item number " + std::to_string(pending.size() + 1));
    if (w.size() < 6)
        return Fail("expected: N KIND X Y WIDTH HEIGHT [OPTION VALUE...]");
    PendingItem p;
    // Kept because the item's final checks run after the parser may have moved on to a later line,
    // and their errors should still point here.
    p.line = lineNo;
    bool known = false;
    for (const auto& k : kItemKinds)
        if (!w[1].quoted && w[1].text == k.name) {
            p.item.kind = k.kind;
            known = true;
        }
    if (!known)
        return Fail("'" + w[1].text +
                    "' is not an item kind (LeftText, RealEdit, CheckBox, UserItem, PopUp, IconButton, "
                    "Icon, Button)");
    long long x = 0, y = 0, width = 0, height = 0;
    if (!Number(w[2], "an item position", 0, 32767, x) || !Number(w[3], "an item position", 0, 32767, y) ||
        !Number(w[4], "an item width", 1, 32767, width) || !Number(w[5], "an item height", 1, 32767, height))
        return false;
    // Touching the edge is allowed: in a dialog 300 wide, x 200 with width 100 passes and x 201
    // fails. The sums are made in long long, before narrowing, so they cannot wrap.
    if (x + width > dialog.width || y + height > dialog.height)
        return Fail("item " + std::to_string(n) + " (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                    std::to_string(width) + ", " + std::to_string(height) + ") does not lie inside the " +
                    std::to_string(dialog.width) + " x " + std::to_string(dialog.height) + " dialog");
    p.item.x = static_cast<std::int16_t>(x);
    p.item.y = static_cast<std::int16_t>(y);
    p.item.width = static_cast<std::uint16_t>(width);
    p.item.height = static_cast<std::uint16_t>(height);
    // Checks the previous item, whose options are now complete. It has to come before the push,
    // because FinishItem looks at the last pending item.
    if (!pending.empty() && !FinishItem())
        return false;
    pending.push_back(std::move(p));
    return ItemOptions(w, 6);
}

// Works on the last pending item, reading words from index `from` on. The options seen are
// remembered in the item itself, so a repeat is caught across separate calls too.
bool Parser::ItemOptions(const std::vector<Word>& w, std::size_t from) {
    if (pending.empty())
        return Fail("an item option before the dialog's first item");
    PendingItem& p = pending.back();
    DialogItemSource& item = p.item;
    for (std::size_t i = from; i < w.size();) {
        const Word& option = w[i++];
        if (!IsItemOption(option))
            return Fail("'" + option.text + "' is not an item option (" + OptionList() + ")");
        if (p.Has(option.text))
            return Fail("item " + std::to_string(pending.size()) + " has " + option.text + " twice");
        p.options.push_back(option.text);
        // Takes the next word and advances the shared index. When the words have run out it
        // reports the error itself, so callers only return false on a null pointer.
        auto value = [&](const char* what) -> const Word* {
            if (i == w.size()) {
                Fail(option.text + " needs " + what);
                return nullptr;
            }
            return &w[i++];
        };
        long long v = 0;
        const Word* a = nullptr;
        const Word* b = nullptr;
        if (option.text == "style") {
            if ((a = value("a number")) == nullptr || !Number(*a, "a style word", 0, 65535, v))
                return false;
            item.style = static_cast<std::uint16_t>(v);
        } else if (option.text == "words") {
            // Takes numbers until a word does not start with a digit, which leaves that word to be
            // read as the next option: `words 3 4 icon 7` stores 3 and 4, then goes on with
            // `icon`.
            while (i < w.size() && StartsWithDigit(w[i])) {
                if (!Number(w[i++], "a word", 0, 65535, v))
                    return false;
                item.words.push_back(static_cast<std::uint16_t>(v));
            }
            if (item.words.empty())
                return Fail("words needs at least one number");
            if (item.words.size() > 64)
                return Fail("an item holds at most 64 words");
        } else if (option.text == "text") {
            if ((a = value("a text")) == nullptr)
                return false;
            // Only the unquoted word is the keyword; a quoted "setting" is taken as the text
            // itself.
            if (!a->quoted && a->text == "setting") {
                if ((b = value("a setting name")) == nullptr || !Setting(*b, item.text))
                    return false;
            } else if (!Text(*a, "the text", item.text)) {
                return false;
            }
            if (!ShowsText(item.kind))
                return Fail("item " + std::to_string(pending.size()) + " (" + KindName(item.kind) +
                            ") shows no text");
        } else if (option.text == "icon") {
            std::int16_t id = 0;
            if ((a = value("an icon id")) == nullptr || !Id(*a, id))
                return false;
            if (!ShowsIcon(item.kind))
                return Fail("item " + std::to_string(pending.size()) + " (" + KindName(item.kind) +
                            ") shows no icon");
            if (id == 0)
                return Fail("icon 0 names no icon");
            item.icon = id;
            p.hasIcon = true;
        } else if (option.text == "range") {
            if ((a = value("a minimum")) == nullptr || (b = value("a maximum")) == nullptr ||
                !Text(*a, "the minimum", item.rangeMin) || !Text(*b, "the maximum", item.rangeMax))
                return false;
            if (item.kind != rsformat::ItemKind::RealEdit)
                return Fail("only a RealEdit has a range");
            if (!IsDecimal(item.rangeMin) || !IsDecimal(item.rangeMax))
                return Fail("a range's limits are decimal numbers, like \"-360\" or \"0.5\"");
            // The limits stay in the item as text; the doubles serve only this comparison.
            // Comparing the strings would put "10" below "9". Equal limits are refused too.
            double low = 0, high = 0;
            std::from_chars(item.rangeMin.data(), item.rangeMin.data() + item.rangeMin.size(), low);
            std::from_chars(item.rangeMax.data(), item.rangeMax.data() + item.rangeMax.size(), high);
            if (!(low < high))
                return Fail("the range's minimum " + item.rangeMin + " is not below its maximum " +
                            item.rangeMax);
            p.hasRange = true;
        } else if (option.text == "anchor") {
            if ((a = value("a name")) == nullptr || !Text(*a, "the anchor name", item.anchor))
                return false;
            if (item.anchor.empty())
                return Fail("the anchor name is empty");
        } else if (option.text == "name") {
            if ((a = value("a name")) == nullptr || !Text(*a, "the item's name", item.name))
                return false;
            if (!IsCodeName(item.name))
                return Fail("the item's name '" + item.name +
                            "' is not a letter followed by letters and digits");
        } else { // tip
            if ((a = value("a text")) == nullptr || !Text(*a, "the tooltip", item.tooltip))
                return false;
        }
    }
    return true;
}

// Holds the checks that depend on which options are absent or on the other items. It judges the
// last pending item and reports errors at that item's own line.
bool Parser::FinishItem() {
    const PendingItem& p = pending.back();
    const std::string which = "item " + std::to_string(pending.size());
    if (ShowsIcon(p.item.kind) && !p.hasIcon)
        return FailAt(p.line, which + " (" + KindName(p.item.kind) + ") needs an icon");
    if (p.item.kind == rsformat::ItemKind::RealEdit && !p.hasRange)
        return FailAt(p.line, which + " (RealEdit) needs a range");
    // Asks whether the option was given, not whether its text is filled, so a tip with empty text
    // still counts as help.
    bool helped = !p.item.anchor.empty() || p.Has("tip");
    if (dialog.helpName.empty() && helped)
        return FailAt(p.line, which + " has help but the dialog has no help name");
    if (!dialog.helpName.empty() && p.item.anchor.empty())
        return FailAt(p.line, which + " needs an anchor name for the dialog's help");
    // The bound leaves out the item itself. Comparing with earlier items is enough, because each
    // later item is compared in its turn.
    for (std::size_t i = 0; i + 1 < pending.size(); ++i)
        if (!p.item.anchor.empty() && pending[i].item.anchor == p.item.anchor)
            return FailAt(p.line, which + " has the anchor name of item " + std::to_string(i + 1));
    if (!p.item.name.empty() && dialog.name.empty())
        return FailAt(p.line, which + " has a name but the dialog has none");
    for (std::size_t i = 0; i + 1 < pending.size(); ++i)
        if (!p.item.name.empty() && pending[i].item.name == p.item.name)
            return FailAt(p.line, which + " has the name of item " + std::to_string(i + 1));
    // Being the last one, the item has pending.size() as its number.
    if (p.hasIcon)
        iconReferences.push_back(IconReference{p.line, blockId, pending.size(), p.item.icon});
    return true;
}

// The last item has no successor to trigger its checks, so they run here before anything is built.
bool Parser::FinishDialog() {
    if (pending.empty())
        return Fail("GSDG " + std::to_string(blockId) + " has no items");
    if (!FinishItem())
        return false;
    // From here on errors concern the dialog as a whole, so they are reported at the block's line
    // instead of the line reached.
    lineNo = blockLine;
    if (!dialog.name.empty()) {
        for (const NamedDialog& other : out.namedDialogs)
            if (other.name == dialog.name)
                return Fail("GSDG " + std::to_string(blockId) + " has the name of GSDG " +
                            std::to_string(other.id));
        NamedDialog n;
        n.id = blockId;
        n.name = dialog.name;
        // Unnamed items are left out but still counted: if only the second and fourth items are
        // named, they get 2 and 4. This must precede the loop below, which moves the names away.
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (!pending[i].item.name.empty())
                n.items.emplace_back(pending[i].item.name, static_cast<std::int16_t>(i + 1));
        out.namedDialogs.push_back(std::move(n));
    }
    for (auto& p : pending)
        dialog.items.push_back(std::move(p.item));
    pending.clear();
    // The help resource shares the dialog's id and is added after it; without a help name the
    // dialog alone is enough.
    if (!Add(rsformat::DialogType, blockId, EncodeDialog(dialog), "GSDG"))
        return false;
    return dialog.helpName.empty() ||
           Add(rsformat::DialogHelpType, blockId, EncodeDialogHelp(dialog), "DLGH");
}

// Gives the kind's spelling in the source, for error messages; a kind absent from the table gives
// "?".
std::string Parser::KindName(rsformat::ItemKind kind) {
    for (const auto& k : kItemKinds)
        if (k.kind == kind)
            return k.name;
    return "?";
}

// Built from the table, so the error message follows it when an option is added.
std::string Parser::OptionList() {
    std::string list;
    for (const char* option : kItemOptions)
        list += (list.empty() ? "" : ", ") + std::string(option);
    return list;
}

} // namespace rescomp::source
