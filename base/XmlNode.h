#pragma once
// XML documents. A node keeps its document alive; an empty node refers to nothing and every
// operation on it fails or gives an empty result. Getters that fail leave their output unchanged.
#include <memory>
#include <string>

class XmlNode {
public:
    XmlNode() = default;

    bool is_empty() const { return node == nullptr; }
    explicit operator bool() const { return node != nullptr; }

    // What the back end keeps, known only to it: the document, shared by its nodes, and a node.
    struct Document;
    struct Node;
    XmlNode(std::shared_ptr<Document> document, Node* node);
    const std::shared_ptr<Document>& document() const { return owner; }
    Node* internal() const { return node; }

private:
    std::shared_ptr<Document> owner;
    Node* node { nullptr };
};

XmlNode xml_new_document();
// Empty for a missing file or one that does not parse.
XmlNode xml_load(const std::wstring& path);
// False for a node that is not a document.
bool xml_save(const XmlNode& document, const std::wstring& path);
XmlNode xml_child(const XmlNode& node, const std::wstring& name);
XmlNode xml_child_at(const XmlNode& node, int index);
int xml_child_count(const XmlNode& node);
XmlNode xml_append_child(const XmlNode& parent, const std::wstring& name);
void xml_set_attribute(const XmlNode& node, const std::wstring& name, const std::wstring& text);
bool xml_get_attribute(const XmlNode& node, const std::wstring& name, std::wstring& text);
// Drops a leading "<?...?>" of a text of 5 characters or more.
XmlNode xml_parse(const std::wstring& text);

bool xml_get_attribute_string(const XmlNode& node, const std::wstring& name, std::wstring& value);
bool xml_get_attribute_int(const XmlNode& node, const std::wstring& name, int& value);
bool xml_get_attribute_double(const XmlNode& node, const std::wstring& name, double& value);
bool xml_get_attribute_bool(const XmlNode& node, const std::wstring& name, bool& value);
void xml_set_attribute_string(const XmlNode& node, const std::wstring& name, const std::wstring& value);
void xml_set_attribute_int(const XmlNode& node, const std::wstring& name, int value);
void xml_set_attribute_double(const XmlNode& node, const std::wstring& name, double value);
void xml_set_attribute_bool(const XmlNode& node, const std::wstring& name, bool value);
