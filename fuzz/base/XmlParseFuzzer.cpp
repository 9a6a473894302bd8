// Arbitrary input as an XML document, walked as the settings reader walks it: once as UTF-16
// text through xml_parse, once as the bytes of a hand-edited settings file through xml_load,
// whose encoding the back end detects.
#include "FuzzDevice.h"

#include "base/XmlNode.h"

#include <cstdint>
#include <string>

namespace {

void walk(const XmlNode& node, int depth)
{
    if (depth > 64)
        return;
    int count = xml_child_count(node);
    for (int i = 0; i < count && i < 256; ++i) {
        XmlNode child = xml_child_at(node, i);
        std::wstring text;
        int number = 0;
        bool flag = false;
        xml_get_attribute(child, L"Path", text);
        xml_get_attribute_int(child, L"Pos", number);
        xml_get_attribute_bool(child, L"Random", flag);
        walk(child, depth + 1);
    }
    xml_child(node, L"Settings");
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    std::wstring text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    XmlNode document = xml_parse(text);
    walk(document, 0);
    if (!document.is_empty())
        xml_set_attribute(xml_append_child(document, L"Extra"), L"a", text.substr(0, 16));

    if (put_input(L"\\Settings.xml", data, size)) {
        XmlNode loaded = xml_load(L"\\Settings.xml");
        walk(loaded, 0);
        if (!loaded.is_empty())
            xml_save(loaded, L"\\Saved.xml");
    }
    return 0;
}
