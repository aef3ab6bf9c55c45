// The INI method (through cPrivateProfile) and the XML method (through the
// system's MSXML DOM document).
#include "recipes/ModMethods.h"

#include "forms/Dialogs.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Program.h"
#include "services/Text.h"
#include "services/cPrivateProfile.h"

#include <msxml2.h>

#include <cctype>

namespace mOptimize {

namespace {

cPrivateProfile& Profile()
{
    static cPrivateProfile profile;
    return profile;
}

using pnt::Split;

// A value as the INI reader gives it back: blanks and tabs at its ends
// removed, then one pair of enclosing quotes.
std::string AsReadBack(const std::string& value)
{
    size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    size_t last = value.find_last_not_of(" \t");
    std::string v = value.substr(first, last - first + 1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::wstring Wide(const std::string& text)
{
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &w[0], n);
    return w;
}

// A BSTR held in a VARIANT, for the DOM's load and save.
class VariantText {
public:
    explicit VariantText(const std::string& text)
    {
        VariantInit(&v_);
        v_.vt = VT_BSTR;
        v_.bstrVal = SysAllocString(Wide(text).c_str());
    }
    ~VariantText() { VariantClear(&v_); }
    VariantText(const VariantText&) = delete;
    VariantText& operator=(const VariantText&) = delete;
    const VARIANT& get() const { return v_; }

private:
    VARIANT v_;
};

pnt::UniqueBstr Bstr(const std::string& text)
{
    return pnt::UniqueBstr(SysAllocString(Wide(text).c_str()));
}

// The node as the document would write it.
std::wstring NodeXml(IXMLDOMNode& node)
{
    pnt::UniqueBstr xml;
    if (FAILED(node.get_xml(xml.put())) || !xml.get()) return std::wstring();
    return std::wstring(xml.get(), SysStringLen(xml.get()));
}

// Sets up the document for files from outside: loaded whole, white space
// kept (so a save changes only what was set), no document type, no external
// resources, no validation. ProhibitDTD is unknown to older MSXML 3 builds,
// so its refusal is not fatal; the load's doctype check covers it.
bool PrepareSafeLoad(IXMLDOMDocument& doc)
{
    if (FAILED(doc.put_async(VARIANT_FALSE)) || FAILED(doc.put_preserveWhiteSpace(VARIANT_TRUE)) ||
        FAILED(doc.put_resolveExternals(VARIANT_FALSE)) || FAILED(doc.put_validateOnParse(VARIANT_FALSE)))
        return false;
    // {2933BF95-7B36-11D2-B20E-00C04F983E60}
    static const IID kDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    pnt::ComPtr<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(doc.QueryInterface(kDomDocument2, doc2.put_void())) && doc2) {
        pnt::UniqueBstr name(SysAllocString(L"ProhibitDTD"));
        VARIANT on;
        VariantInit(&on);
        on.vt = VT_BOOL;
        on.boolVal = VARIANT_TRUE;
        doc2->setProperty(name.get(), on);
    }
    return true;
}

// The location-path checker: a small recursive-descent parser over the
// subset of the DOM's query language that recipes use. Anything outside it
// is refused, because some malformed paths bring the process down inside
// the DOM instead of failing.
class XmlPathChecker {
public:
    explicit XmlPathChecker(const std::string& text) : t_(text) {}

    bool Valid()
    {
        if (t_.empty()) return false;
        if (!LocationPath(true)) return false;
        return i_ == t_.size();
    }

private:
    char Peek(size_t ahead = 0) const { return i_ + ahead < t_.size() ? t_[i_ + ahead] : '\0'; }
    void SkipBlanks()
    {
        while (Peek() == ' ' || Peek() == '\t') ++i_;
    }
    static bool NameStart(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        return std::isalpha(u) || c == '_' || u >= 0x80;
    }
    static bool NameChar(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        return NameStart(c) || std::isdigit(u) || c == '-' || c == '.';
    }
    bool Name()
    {
        if (!NameStart(Peek())) return false;
        while (NameChar(Peek())) ++i_;
        if (Peek() == ':' && NameStart(Peek(1))) {
            ++i_;
            while (NameChar(Peek())) ++i_;
        }
        return true;
    }
    bool Keyword(const char* word)
    {
        size_t n = std::char_traits<char>::length(word);
        if (t_.compare(i_, n, word) != 0) return false;
        char after = i_ + n < t_.size() ? t_[i_ + n] : '\0';
        if (NameChar(after) || after == ':') return false;
        i_ += n;
        return true;
    }

    // ("/" | "//")? Step (("/" | "//") Step)*
    bool LocationPath(bool mayBeAbsolute)
    {
        if (mayBeAbsolute && Peek() == '/') {
            ++i_;
            if (Peek() == '/') ++i_;
        }
        if (!Step()) return false;
        while (Peek() == '/') {
            ++i_;
            if (Peek() == '/') ++i_;
            if (!Step()) return false;
        }
        return true;
    }

    // "." | ".." | "@" (Name | "*") | (Name ["()"] | "*") Predicate*
    bool Step()
    {
        if (Peek() == '.') {
            ++i_;
            if (Peek() == '.') ++i_;
            return true;
        }
        if (Peek() == '@') {
            ++i_;
            if (Peek() == '*') {
                ++i_;
                return true;
            }
            return Name();
        }
        if (Peek() == '*') {
            ++i_;
        } else {
            size_t start = i_;
            if (!Name()) return false;
            if (Peek() == '(') {
                std::string test = t_.substr(start, i_ - start);
                if (test != "text" && test != "node" && test != "comment") return false;
                ++i_;
                if (Peek() != ')') return false;
                ++i_;
            }
        }
        while (Peek() == '[') {
            ++i_;
            SkipBlanks();
            if (!Expression()) return false;
            SkipBlanks();
            if (Peek() != ']') return false;
            ++i_;
        }
        return true;
    }

    // Comparison (("and" | "or") Comparison)*
    bool Expression()
    {
        if (++depth_ > 32) return false;
        if (!Comparison()) return false;
        for (;;) {
            size_t mark = i_;
            SkipBlanks();
            if (i_ > mark && (Keyword("and") || Keyword("or"))) {
                SkipBlanks();
                if (!Comparison()) return false;
            } else {
                i_ = mark;
                break;
            }
        }
        --depth_;
        return true;
    }

    // Operand (("=" | "!=" | "<" | "<=" | ">" | ">=") Operand)?
    bool Comparison()
    {
        if (!Operand()) return false;
        size_t mark = i_;
        SkipBlanks();
        size_t op = 0;
        if (Peek() == '=') op = 1;
        else if (Peek() == '!' && Peek(1) == '=') op = 2;
        else if ((Peek() == '<' || Peek() == '>') && Peek(1) == '=') op = 2;
        else if (Peek() == '<' || Peek() == '>') op = 1;
        if (op == 0) {
            i_ = mark;
            return true;
        }
        i_ += op;
        SkipBlanks();
        return Operand();
    }

    // Literal | Number | "(" Expression ")" | "not(" Expression ")" | path
    bool Operand()
    {
        char c = Peek();
        if (c == '\'' || c == '"') {
            size_t end = t_.find(c, i_ + 1);
            if (end == std::string::npos) return false;
            i_ = end + 1;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++i_;
            if (Peek() == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))) {
                ++i_;
                while (std::isdigit(static_cast<unsigned char>(Peek()))) ++i_;
            }
            return true;
        }
        if (c == '(' || (t_.compare(i_, 4, "not(") == 0)) {
            i_ += c == '(' ? 1 : 4;
            SkipBlanks();
            if (!Expression()) return false;
            SkipBlanks();
            if (Peek() != ')') return false;
            ++i_;
            return true;
        }
        return LocationPath(false);
    }

    const std::string& t_;
    size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

bool IsValidXmlPath(const std::string& text)
{
    return XmlPathChecker(text).Valid();
}

ModFailures ModifyByPrivProfile(const std::string& path, const std::vector<std::string>& mods)
{
    ModFailures failures;
    cPrivateProfile& ini = Profile();
    for (const std::string& mod : mods) {
        if (mod.empty()) continue;
        std::vector<std::string> parts = Split(mod, '=');
        if (parts.size() < 2) {
            failures.push_back(mod + ": the line has no \"=\" and no value");
            continue;
        }
        const std::string& value = parts[1];
        std::vector<std::string> names = Split(parts[0], ',');
        const bool anySection = names.size() < 2;
        const std::string section = anySection ? std::string("*") : names[0];
        const std::string key = anySection ? names[0] : names[1];
        if (key.find_first_not_of(" \t") == std::string::npos) {
            failures.push_back(mod + ": the line names no key");
            continue;
        }

        std::vector<std::string> written;
        auto write = [&](const std::string& into) {
            ini.SetIniStringValue(path, into, key, value);
            written.push_back(into);
        };
        std::vector<std::string> sections;
        if (anySection || ini.GetIniStringValue(path, section, key).empty()) {
            sections = ini.GetIniSectionNames(path);
            for (const std::string& name : sections) {
                if (anySection) {
                    if (!ini.GetIniStringValue(path, name, key).empty()) write(name);
                } else if (name.find(section) != std::string::npos) {
                    write(name);
                }
            }
        }
        if (written.empty()) {
            if (!anySection)
                write(section);
            else if (!sections.empty())
                write(sections.back());
            else
                failures.push_back(mod + ": the file has no section to write the key into");
        }
        // The INI writer reports nothing: a value that does not read back
        // was not written (read-only file, file in use, no access).
        const std::string expected = AsReadBack(value);
        for (const std::string& name : written) {
            if (ini.GetIniStringValue(path, name, key) != expected) {
                failures.push_back(mod + ": the value could not be written into [" + name + "]");
                break;
            }
        }
    }
    return failures;
}

ModFailures ModifyByXML(const std::string& path, const std::vector<std::string>& mods)
{
    ModFailures failures;
    pnt::ComInit com;
    pnt::ComPtr<IXMLDOMDocument> doc;
    for (const std::string& mod : mods) {
        if (mod.empty()) continue;
        const size_t equals = mod.rfind('=');
        if (equals == std::string::npos) {
            failures.push_back(mod + ": the line has no \"=\" and no value");
            continue;
        }
        if (path.empty()) {
            failures.push_back(mod + ": no file is named");
            continue;
        }
        const std::string xpath = mod.substr(0, equals);
        const std::string value = mod.substr(equals + 1);
        if (!IsValidXmlPath(xpath)) {
            failures.push_back(mod + ": \"" + xpath + "\" is not a valid XML path");
            continue;
        }

        if (!doc) {
            // {2933BF90-7B36-11D2-B20E-00C04F983E60}: the version-independent
            // DOMDocument class.
            static const CLSID kDomDocument = {0x2933BF90, 0x7B36, 0x11D2,
                                               {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
            HRESULT hr = CoCreateInstance(kDomDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                          doc.put_void());
            if (FAILED(hr) || !doc || !PrepareSafeLoad(*doc.get())) {
                doc.reset();
                failures.push_back(mod + ": the XML library is not available");
                continue;
            }
        }

        VariantText source(path);
        VARIANT_BOOL loaded = VARIANT_FALSE;
        doc->load(source.get(), &loaded);
        pnt::UniqueBstr xml;
        if (FAILED(doc->get_xml(xml.put())) || !xml.get() || SysStringLen(xml.get()) == 0) {
            failures.push_back(mod + ": the file is missing or is not XML");
            continue;
        }
        // Where the DOM does not refuse a document type itself, it is refused
        // here: its entities could pull other files into the saved document.
        pnt::ComPtr<IXMLDOMDocumentType> doctype;
        if (SUCCEEDED(doc->get_doctype(doctype.put())) && doctype) {
            failures.push_back(mod + ": the file declares a document type, which is not loaded");
            continue;
        }

        long children = 0;
        pnt::ComPtr<IXMLDOMElement> root;
        if (SUCCEEDED(doc->get_documentElement(root.put())) && root) {
            pnt::ComPtr<IXMLDOMNodeList> list;
            if (SUCCEEDED(root->get_childNodes(list.put())) && list) list->get_length(&children);
        }
        if (children == 0) {
            forms::MsgBox("Error loading XML", forms::vbOKOnly, pnt::kProgramTitle);
            failures.push_back(mod + ": the XML file's root element is empty");
            continue;
        }

        pnt::ComPtr<IXMLDOMNode> node;
        pnt::UniqueBstr query = Bstr(xpath);
        if (SUCCEEDED(doc->selectSingleNode(query.get(), node.put())) && node) {
            const size_t at = xpath.find("[@");
            if (at != std::string::npos && xpath.find('=') == std::string::npos) {
                std::string name = xpath.substr(at + 2);
                if (!name.empty() && name.back() == ']') name.pop_back();
                pnt::ComPtr<IXMLDOMNamedNodeMap> attributes;
                pnt::UniqueBstr attributeName = Bstr(name);
                pnt::ComPtr<IXMLDOMNode> attribute;
                if (SUCCEEDED(node->get_attributes(attributes.put())) && attributes)
                    attributes->getNamedItem(attributeName.get(), attribute.put());
                node = std::move(attribute);
            }
        }
        if (!node) continue;  // nothing to set: the file stays as it is
        const std::wstring was = NodeXml(*node.get());
        pnt::UniqueBstr text = Bstr(value);
        if (FAILED(node->put_text(text.get()))) {
            failures.push_back(mod + ": the value could not be set");
            continue;
        }
        // A value the node already holds changes nothing, and an unchanged
        // file is never saved (a save may still re-encode it).
        if (NodeXml(*node.get()) == was) continue;

        // Saved through a temporary file beside it and moved over it in one
        // step, so a failing save never leaves half a file.
        auto attributes = FileSystem::GetAttributes(path);
        if (attributes && (*attributes & FileSystem::AttrReadOnly)) {
            failures.push_back(mod + ": the file is read-only and was not saved");
            continue;
        }
        // A new file of a unique name (never a game's own file), flushed
        // before it replaces the file.
        FileSystem::FlushedFileWriter reserved(FileSystem::FlushedFileWriter::NewIn{FileSystem::FolderOf(path)});
        if (!reserved.IsOpen() || !reserved.Finish()) {
            failures.push_back(mod + ": the file could not be saved");
            continue;
        }
        const std::string temp = reserved.Path();
        VariantText target(temp);
        if (FAILED(doc->save(target.get())) || FileSystem::FlushFileToDisk(temp) != ERROR_SUCCESS) {
            DeleteFileA(temp.c_str());
            failures.push_back(mod + ": the file could not be saved");
            continue;
        }
        // The saved file keeps the file's attributes, access rules and name.
        if (!FileSystem::ReplaceFileAtomic(temp, path))
            failures.push_back(mod + ": the file could not be replaced (it may be in use)");
    }
    return failures;
}

}  // namespace mOptimize
