// A small XML reader that refuses what is not well-formed: one root element, tags that nest and
// match, quoted attributes given once, known entity and character references, valid UTF-8 with
// no character XML forbids. Enough to prove a picture opens in any browser, and to look into it.
#pragma once

#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nordlint::host::testing {

// Turns a document held in memory into a tree of owned elements, or refuses it with a reason and a
// byte position. Parse makes a reader for the one call; Document skips what stands before the
// root, and Element builds the root and calls itself for the children, leaving the small pieces to
// Attributes, Reference and Character. They share the cursor `at` and move it past what they
// accept. A failure makes the callers give up in turn, so no half-built tree comes out. Lookups in
// the tree hand out plain pointers that live only as long as the root.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes; // references resolved
    std::vector<std::unique_ptr<XmlElement>> children;
    std::string text; // the character data directly inside, references resolved

    // An attribute that is absent and one that is given as empty both come back as an empty
    // string; look into `attributes` to tell them apart.
    std::string Attribute(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
    // This element and everything below it, in document order.
    void Walk(std::vector<const XmlElement*>& all) const {
        // The element goes in before its children, which gives document order. The list is only
        // added to, so whatever the caller already had in it stays.
        all.push_back(this);
        for (const auto& child : children)
            child->Walk(all);
    }
    // The search starts with this element itself, so it is in the result when its own name
    // matches. The pointers are borrowed from the tree.
    std::vector<const XmlElement*> All(const std::string& elementName) const {
        std::vector<const XmlElement*> all, named;
        Walk(all);
        for (const XmlElement* e : all)
            if (e->name == elementName)
                named.push_back(e);
        return named;
    }
    // Takes the earliest match in document order, so a repeated id gives the first element that
    // has it.
    const XmlElement* FindById(const std::string& id) const {
        std::vector<const XmlElement*> all;
        Walk(all);
        for (const XmlElement* e : all)
            if (e->Attribute("id") == id)
                return e;
        return nullptr;
    }
    // The text of this element and of all below it, each piece followed by a line feed.
    std::string AllText() const {
        // Text before, between and after children was joined while reading, so it comes out first:
        // x, then a child holding y, then z gives "xz\ny\n", not the order of the document.
        std::string t = text.empty() ? std::string() : text + "\n";
        for (const auto& child : children)
            t += child->AllText();
        return t;
    }
};

// The reader keeps a reference to the text, not a copy, so it must not outlive the string given to
// Parse.
class XmlReader {
public:
    // The root element, or null with `error` saying what and where.
    static std::unique_ptr<XmlElement> Parse(const std::string& document, std::string& error) {
        XmlReader r(document);
        std::unique_ptr<XmlElement> root = r.Document();
        // The position is where the cursor stopped, counted in bytes from 0. On success `error`
        // keeps whatever the caller had in it.
        if (!root)
            error = r.error + " at byte " + std::to_string(r.at);
        return root;
    }

private:
    explicit XmlReader(const std::string& d) : doc(d) {}

    bool Fail(const std::string& why) {
        // A reason noted earlier is not replaced. The result is false so that a bool function can
        // fail and return in one statement; those that build elements return null themselves.
        if (error.empty())
            error = why;
        return false;
    }
    bool AtEnd() const { return at >= doc.size(); }
    // At the very end this compares with an empty piece and is false. A position beyond the end
    // would make compare throw, so `at` must not pass doc.size().
    bool Starts(const char* s) const { return doc.compare(at, std::char_traits<char>::length(s), s) == 0; }
    void Spaces() {
        while (!AtEnd() && (doc[at] == ' ' || doc[at] == '\t' || doc[at] == '\n' || doc[at] == '\r'))
            ++at;
    }
    // Works on bytes, not characters: a byte from 0x80 up counts as part of a name, so a name with
    // accented letters stays in one piece. The parameter is unsigned because isalpha must not get
    // a negative value.
    static bool NameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
    static bool NameChar(unsigned char c) { return NameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

    bool Name(std::string& name) {
        std::size_t start = at;
        if (AtEnd() || !NameStart(static_cast<unsigned char>(doc[at])))
            return Fail("a name expected");
        while (!AtEnd() && NameChar(static_cast<unsigned char>(doc[at])))
            ++at;
        name = doc.substr(start, at - start);
        return true;
    }

    // Used for numeric references, whose characters are not in the text as bytes. U+20AC takes the
    // three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, which is E2 82 AC.
    static void Utf8(std::uint32_t cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The gaps between the ranges shut out control codes other than tab, line feed and carriage
    // return, the surrogates D800 to DFFF, and FFFE and FFFF.
    static bool Allowed(std::uint32_t cp) {
        return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
               (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    }

    // One character of UTF-8 at `at`, checked.
    bool Character(std::string& out) {
        // The byte is read before any check, so callers must have made sure that the text has not
        // ended.
        const unsigned char c = static_cast<unsigned char>(doc[at]);
        // The high bits of the first byte tell how many bytes follow. A continuation byte or 0xF8
        // and above cannot start a character and gives -1.
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || at + static_cast<std::size_t>(extra) >= doc.size())
            return Fail("malformed UTF-8");
        // The mask leaves the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or
        // three more bytes. C3 AD gives 3, then 3 << 6 | 0x2D = 0xED.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            const unsigned char k = static_cast<unsigned char>(doc[at + i]);
            if ((k & 0xC0) != 0x80)
                return Fail("malformed UTF-8");
            cp = (cp << 6) | (k & 0x3F);
        }
        // The smallest code point that needs each length. It refuses overlong forms: C0 80 decodes
        // to 0, which is below 0x80.
        static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || !Allowed(cp))
            return Fail("a character XML does not allow");
        // The bytes are copied and the cursor moved only once the whole character has passed, so a
        // failure leaves both as they were.
        out.append(doc, at, static_cast<std::size_t>(extra) + 1);
        at += static_cast<std::size_t>(extra) + 1;
        return true;
    }

    bool Reference(std::string& out) {
        std::size_t end = doc.find(';', at);
        // The cursor stands on the ampersand. At most 11 bytes may lie between it and the
        // semicolon, so a stray ampersand does not pair with a semicolon far away.
        if (end == std::string::npos || end - at > 12)
            return Fail("an unterminated reference");
        const std::string ref = doc.substr(at + 1, end - at - 1);
        static const std::map<std::string, char> named = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        if (auto it = named.find(ref); it != named.end()) {
            out += it->second;
        } else if (ref.size() >= 2 && ref[0] == '#') {
            // For the reference #x41 the digits are "41" in base 16, which gives the letter A; #65
            // gives the same in base 10.
            const bool hex = ref[1] == 'x';
            const std::string digits = ref.substr(hex ? 2 : 1);
            // This has to come before stoul, which throws when there are no digits and quietly
            // stops at the first wrong one.
            if (digits.empty() ||
                digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                return Fail("a bad character reference");
            const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
            if (!Allowed(static_cast<std::uint32_t>(cp)))
                return Fail("a character reference XML does not allow");
            Utf8(static_cast<std::uint32_t>(cp), out);
        } else {
            return Fail("an unknown entity &" + ref + ";");
        }
        at = end + 1;
        return true;
    }

    bool Attributes(XmlElement& e) {
        for (;;) {
            // Remembers where the last name or value ended. If Spaces does not move from there,
            // two attributes touch, as in a="1"b="2", and the tag is refused.
            const std::size_t before = at;
            Spaces();
            if (AtEnd())
                return Fail("an unterminated tag");
            // The end of the tag is left unread, because Element has to see whether the element is
            // empty.
            if (doc[at] == '>' || doc[at] == '/')
                return true;
            if (at == before)
                return Fail("a space expected before an attribute");
            std::string key;
            if (!Name(key))
                return false;
            Spaces();
            if (AtEnd() || doc[at] != '=')
                return Fail("'=' expected after " + key);
            ++at;
            Spaces();
            if (AtEnd() || (doc[at] != '"' && doc[at] != '\''))
                return Fail("a quoted value expected for " + key);
            const char quote = doc[at++];
            std::string value;
            // Only the kind of quote that opened the value ends it, so the other kind may stand
            // inside.
            while (!AtEnd() && doc[at] != quote) {
                if (doc[at] == '<')
                    return Fail("'<' in the value of " + key);
                if (doc[at] == '&' ? !Reference(value) : !Character(value))
                    return false;
            }
            if (AtEnd())
                return Fail("an unterminated value");
            ++at;
            // emplace does not overwrite, and its false is how a repeated name is noticed.
            if (!e.attributes.emplace(key, value).second)
                return Fail("attribute " + key + " given twice");
        }
    }

    // The caller must have seen '<' at the cursor, which is skipped unchecked. Nested elements
    // recurse, so the call depth follows the depth of the document.
    std::unique_ptr<XmlElement> Element() {
        auto e = std::make_unique<XmlElement>();
        ++at; // '<'
        if (!Name(e->name) || !Attributes(*e))
            return nullptr;
        if (Starts("/>")) {
            at += 2;
            return e;
        }
        ++at; // '>'
        for (;;) {
            if (AtEnd()) {
                Fail("<" + e->name + "> is not closed");
                return nullptr;
            }
            // The longer openings must be tried before the bare '<' further down, which would take
            // any of them for a child element.
            if (Starts("</")) {
                at += 2;
                std::string name;
                if (!Name(name))
                    return nullptr;
                Spaces();
                if (name != e->name || AtEnd() || doc[at] != '>') {
                    Fail("</" + name + "> closes <" + e->name + ">");
                    return nullptr;
                }
                ++at;
                return e;
            }
            if (Starts("<!--")) {
                if (!Comment())
                    return nullptr;
            } else if (Starts("<![CDATA[")) {
                std::size_t end = doc.find("]]>", at);
                if (end == std::string::npos) {
                    Fail("an unterminated CDATA section");
                    return nullptr;
                }
                // The 9 is the length of the opening mark. The content is taken as it stands, so
                // an ampersand in it starts no reference.
                e->text += doc.substr(at + 9, end - at - 9);
                at = end + 3;
            } else if (doc[at] == '<') {
                std::unique_ptr<XmlElement> child = Element();
                if (!child)
                    return nullptr;
                e->children.push_back(std::move(child));
            } else if (doc[at] == '&' ? !Reference(e->text) : !Character(e->text)) {
                return nullptr;
            } else if (!e->text.empty() && e->text.back() == '>' && e->text.size() >= 3 &&
                       e->text.compare(e->text.size() - 3, 3, "]]>") == 0) {
                Fail("']]>' in character data");
                return nullptr;
            }
        }
    }

    bool Comment() {
        // The search begins after the four bytes of the opening, so that its own dashes cannot
        // serve as part of the end.
        std::size_t end = doc.find("-->", at + 4);
        if (end == std::string::npos)
            return Fail("an unterminated comment");
        if (doc.substr(at + 4, end - at - 4).find("--") != std::string::npos)
            return Fail("'--' inside a comment");
        at = end + 3;
        return true;
    }

    // Comments, processing instructions and white space between the parts of the document.
    bool Miscellany() {
        // Runs until something else or the end of the text is met, and that counts as success; the
        // caller decides what may stand there.
        for (;;) {
            Spaces();
            if (Starts("<!--")) {
                if (!Comment())
                    return false;
            } else if (Starts("<?")) {
                std::size_t end = doc.find("?>", at);
                if (end == std::string::npos)
                    return Fail("an unterminated processing instruction");
                at = end + 2;
            } else {
                return true;
            }
        }
    }

    std::unique_ptr<XmlElement> Document() {
        // A byte order mark is accepted only as the first three bytes.
        if (Starts("\xEF\xBB\xBF"))
            at += 3;
        // What the declaration says is not looked at; the text is read as UTF-8 whatever encoding
        // it names.
        if (Starts("<?xml")) {
            std::size_t end = doc.find("?>", at);
            if (end == std::string::npos) {
                Fail("an unterminated XML declaration");
                return nullptr;
            }
            at = end + 2;
        }
        if (!Miscellany())
            return nullptr;
        if (AtEnd() || doc[at] != '<') {
            Fail("no root element");
            return nullptr;
        }
        // A document type declaration is refused here, because '!' cannot start a name.
        std::unique_ptr<XmlElement> root = Element();
        if (!root || !Miscellany())
            return nullptr;
        if (!AtEnd()) {
            Fail("content after the root element");
            return nullptr;
        }
        return root;
    }

    const std::string& doc;
    std::size_t at = 0;
    std::string error;
};

} // namespace nordlint::host::testing
