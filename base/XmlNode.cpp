/*
 * Builds, searches, loads and saves XML through pugixml. An XmlNode pairs a shared document with a
 * raw node handle; nodes found or appended carry the document of the node they came from, which
 * keeps the handle's memory alive. Functions that return a node answer failure with an empty
 * XmlNode. A null handle becomes an empty pugixml node, which has no children and no element type,
 * so lookups on it find nothing. Names and values become UTF-8 on the way in and UTF-16 on the way
 * out.
 */
#include "base/XmlNode.h"

#include "base/File.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <pugixml.hpp>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The back end is pugixml. A document keeps, as the device's DOM does, its declaration,
// processing instructions and comments as nodes, so children are counted and saved as there.
struct XmlNode::Document {
    pugi::xml_document dom;
};

namespace {

// parse_default would drop declarations, instructions and comments, so they are asked for here.
// Text made only of blanks between elements is still dropped, so indentation does not shift child
// indexes.
constexpr unsigned parse_options = pugi::parse_default | pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments;

// XmlNode::Node is never defined: it stands for the back end's node, whose type pugixml does not
// publish whole.
XmlNode::Node* handle_of(pugi::xml_node node) { return reinterpret_cast<XmlNode::Node*>(node.internal_object()); }

// The back end keeps text as UTF-8; ours is UTF-16 code units. The platform's UTF-8 code page
// joins pairs, and turns a lone surrogate or a bad byte sequence into U+FFFD.
std::string utf16_to_utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminator is counted in n.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring utf8_to_utf16(const char* text)
{
    int length = int(std::strlen(text));
    if (length == 0)
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
    std::wstring out(size_t(std::max(n, 0)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text, length, out.data(), n);
    return out;
}

pugi::xml_node node_of(const XmlNode& node)
{
    return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(node.internal()));
}

XmlNode wrap(const XmlNode& relative, pugi::xml_node node)
{
    // A search that finds nothing ends in a null node, which becomes an XmlNode without a document
    // and so keeps nothing alive.
    if (!node)
        return XmlNode();
    return XmlNode(relative.document(), handle_of(node));
}

XmlNode document_node(std::shared_ptr<XmlNode::Document> document)
{
    // The root is taken before the pointer is moved. Within one call the order of the arguments is
    // not fixed, and document could already be empty when it is read.
    pugi::xml_node root = document->dom;
    return XmlNode(std::move(document), handle_of(root));
}

XmlNode load_document(const void* bytes, size_t size, pugi::xml_encoding encoding)
{
    auto document = std::make_shared<XmlNode::Document>();
    // load_buffer works on its own copy, so the caller's bytes may go away afterwards. After a
    // parse error the partly built tree is dropped with the document.
    if (!document->dom.load_buffer(bytes, size, parse_options, encoding))
        return XmlNode();
    return document_node(std::move(document));
}

// A node's name as the device's DOM gives it: the element's or the instruction's own, else the
// name of its kind.
const char* dom_name(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration:
        return node.name();
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    case pugi::node_document:
        return "#document";
    default:
        return "";
    }
}

// pugixml hands over the output in pieces, and write cannot return an error. One short write
// therefore sets failed for good, and xml_save looks at it at the end.
class FileWriter : public pugi::xml_writer {
public:
    explicit FileWriter(File& file)
        : file(file)
    {
    }
    void write(const void* data, size_t size) override
    {
        if (file.write(data, int(size)) != int(size))
            failed = true;
    }

    bool failed { false };

private:
    File& file;
};

}

XmlNode::XmlNode(std::shared_ptr<Document> document, Node* node)
    : owner(std::move(document))
    , node(node)
{
}

XmlNode xml_new_document()
{
    return document_node(std::make_shared<XmlNode::Document>());
}

XmlNode xml_load(const std::wstring& path)
{
    File file(path, File::READ);
    if (!file.is_open())
        return XmlNode();
    std::vector<char> bytes(static_cast<size_t>(file.size()));
    // An empty file skips the read and goes to the parser with no bytes.
    if (!bytes.empty() && file.read(bytes.data(), int(bytes.size())) != int(bytes.size()))
        return XmlNode();
    return load_document(bytes.data(), bytes.size(), pugi::encoding_auto);
}

// Written beside the file and put in its place in one step, so that a save cut short by a kill, a
// full card or a power cut leaves the previous file whole.
bool xml_save(const XmlNode& document, const std::wstring& path)
{
    // An element is refused rather than saved as its whole document. An empty node is turned away
    // here too, before its document is used below.
    if (node_of(document).type() != pugi::node_document)
        return false;
    const std::wstring target = expand_path(path);
    const std::wstring temporary = target + L".tmp";
    bool written = false;
    {
        // The enclosing block ends the File's life before the temporary file is renamed.
        File file(temporary, File::WRITE);
        if (!file.is_open())
            return false;
        FileWriter writer(file);
        // pugixml writes an XML declaration of its own when the document holds none.
        document.document()->dom.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        file.flush();
        written = !writer.failed;
    }
    // MoveFileW fails when the target exists, so it serves the first save, and DeleteAndRenameFile
    // serves the later ones. After a failed write neither is called.
    const bool replaced = written
        && (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES
                ? MoveFileW(temporary.c_str(), target.c_str())
                : DeleteAndRenameFile(target.c_str(), temporary.c_str()));
    if (!replaced)
        DeleteFileW(temporary.c_str());
    return replaced;
}

XmlNode xml_child(const XmlNode& node, const std::wstring& name)
{
    std::string wanted = utf16_to_utf8(name);
    for (pugi::xml_node child = node_of(node).first_child(); child; child = child.next_sibling()) {
        // The first match in document order wins, and case counts. Since dom_name also names the
        // other kinds, "#text" or "#comment" finds such a node.
        if (wanted == dom_name(child))
            return wrap(node, child);
    }
    return XmlNode();
}

XmlNode xml_child_at(const XmlNode& node, int index)
{
    if (index < 0)
        return XmlNode();
    pugi::xml_node child = node_of(node).first_child();
    // An index past the end runs into the null node and gives an empty XmlNode. Each call walks
    // from the first child, so a loop over all indexes takes quadratic time.
    for (; child && index > 0; --index)
        child = child.next_sibling();
    return wrap(node, child);
}

// Comments, instructions and the declaration count as well: a loaded file with a declaration and
// one root element has 2 children, with the element at index 1.
int xml_child_count(const XmlNode& node)
{
    int count = 0;
    for (pugi::xml_node child = node_of(node).first_child(); child; child = child.next_sibling())
        ++count;
    return count;
}

XmlNode xml_append_child(const XmlNode& parent, const std::wstring& name)
{
    pugi::xml_node node = node_of(parent);
    // Other kinds of node, and the null node, cannot hold children.
    if (node.type() != pugi::node_document && node.type() != pugi::node_element)
        return XmlNode();
    return wrap(parent, node.append_child(utf16_to_utf8(name).c_str()));
}

void xml_set_attribute(const XmlNode& node, const std::wstring& name, const std::wstring& text)
{
    pugi::xml_node element = node_of(node);
    if (element.type() != pugi::node_element)
        return;
    std::string key = utf16_to_utf8(name);
    pugi::xml_attribute attribute = element.attribute(key.c_str());
    // An attribute that exists is reused, so setting a name again replaces its value instead of
    // adding a duplicate.
    if (!attribute)
        attribute = element.append_attribute(key.c_str());
    attribute.set_value(utf16_to_utf8(text).c_str());
}

bool xml_get_attribute(const XmlNode& node, const std::wstring& name, std::wstring& text)
{
    pugi::xml_node element = node_of(node);
    if (element.type() != pugi::node_element)
        return false;
    pugi::xml_attribute attribute = element.attribute(utf16_to_utf8(name).c_str());
    // A missing attribute returns false and leaves text unchanged; one that is present but empty
    // returns true with empty text.
    if (!attribute)
        return false;
    text = utf8_to_utf16(attribute.value());
    return true;
}

XmlNode xml_parse(const std::wstring& text)
{
    // A leading instruction is cut off up to its first "?>", so this document has no node for it:
    // "<?xml version="1.0"?><a/>" has the element at index 0, where xml_load would have it at
    // index 1. When "?>" is missing, the text goes to the parser whole.
    size_t start = 0;
    if (text.size() >= 5 && text.compare(0, 2, L"<?") == 0) {
        size_t end = text.find(L"?>");
        if (end != std::wstring::npos)
            start = end + 2;
    }
    std::string bytes = utf16_to_utf8(text.substr(start));
    return load_document(bytes.data(), bytes.size(), pugi::encoding_utf8);
}

bool xml_get_attribute_string(const XmlNode& node, const std::wstring& name, std::wstring& value)
{
    std::wstring text;
    return xml_get_attribute(node, name, text) && text_to_string(text, value);
}

bool xml_get_attribute_int(const XmlNode& node, const std::wstring& name, int& value)
{
    std::wstring text;
    // The conversion runs only when the attribute exists, so a caller can put a default in value
    // beforehand and keep it when the attribute is missing.
    return xml_get_attribute(node, name, text) && text_to_int(text, value);
}

bool xml_get_attribute_double(const XmlNode& node, const std::wstring& name, double& value)
{
    std::wstring text;
    return xml_get_attribute(node, name, text) && text_to_double(text, value);
}

bool xml_get_attribute_bool(const XmlNode& node, const std::wstring& name, bool& value)
{
    std::wstring text;
    // Only the spellings in bool_names are accepted; other text, such as "yes", returns false and
    // leaves value unchanged.
    return xml_get_attribute(node, name, text) && text_to_bool(text, value);
}

void xml_set_attribute_string(const XmlNode& node, const std::wstring& name, const std::wstring& value)
{
    xml_set_attribute(node, name, value);
}

void xml_set_attribute_int(const XmlNode& node, const std::wstring& name, int value)
{
    std::wstring text;
    if (int_to_text(value, text))
        xml_set_attribute(node, name, text);
}

void xml_set_attribute_double(const XmlNode& node, const std::wstring& name, double value)
{
    std::wstring text;
    // The text has six decimals, so 0.1234567 is stored as "0.123457" and reads back as that.
    if (double_to_text(value, text))
        xml_set_attribute(node, name, text);
}

void xml_set_attribute_bool(const XmlNode& node, const std::wstring& name, bool value)
{
    std::wstring text;
    // Writes "true" or "false", both of which xml_get_attribute_bool reads back.
    if (bool_to_text(value, text))
        xml_set_attribute(node, name, text);
}
