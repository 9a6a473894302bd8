/*
 * Drives the XML functions through files on the device's file system and through texts parsed in
 * memory. Nodes are passed around as values, and an empty node stands for a failed load or lookup,
 * so nested calls can run on without a check at each step. The tests go from reading names,
 * children and typed attributes to building, saving and loading back, and end with how a save
 * replaces a file.
 */
#include "DeviceFiles.h"

#include "base/XmlNode.h"

#include <gtest/gtest.h>

namespace {

// The lowercase element comes first, so a search that ignored case would find Volume 1 instead of
// 12. Skin has no digit, and Random holds a word that is not taken as a bool.
const char settings_file[] =
    "<?xml version=\"1.0\"?>\n"
    "<Settings>\n"
    "  <general Volume=\"1\"/>\n"
    "  <General Volume=\"12px\" Skin=\"px\" Repeat=\"True\" Random=\"yes\" Gain=\"-2.5E-1\"/>\n"
    "  <Bookmarks><Bookmark Path=\"\\My Documents\\a.mp3\" Pos=\"42\"/></Bookmarks>\n"
    "</Settings>\n";

// Writes the file anew on each call, so no test depends on another. It is written with a backslash
// and loaded with a forward slash, so the loader has to accept both.
XmlNode load_settings()
{
    write_device_file(L"\\Settings.xml", ascii_bytes(settings_file));
    return xml_load(L"/Settings.xml");
}

TEST(Xml, ChildNamesMatchExactly)
{
    XmlNode document = load_settings();
    ASSERT_FALSE(document.is_empty());
    XmlNode settings = xml_child(document, L"Settings");
    ASSERT_FALSE(settings.is_empty());
    XmlNode general = xml_child(settings, L"General");
    int volume = 0;
    // The text is "12px": the number ends at the first character that is no digit.
    ASSERT_TRUE(xml_get_attribute_int(general, L"Volume", volume));
    EXPECT_EQ(volume, 12) << "the element named exactly, not the lowercase one";
    EXPECT_TRUE(xml_child(settings, L"GENERAL").is_empty());
}

TEST(Xml, WhitespaceBetweenElementsIsNoChild)
{
    XmlNode settings = xml_child(load_settings(), L"Settings");
    // Counts general, General and Bookmarks; the line breaks and indents between them add nothing.
    EXPECT_EQ(xml_child_count(settings), 3);
    XmlNode third = xml_child_at(settings, 2);
    EXPECT_FALSE(xml_child(third, L"Bookmark").is_empty());
    // Positions count from 0, so 3 is the first one past the end.
    EXPECT_TRUE(xml_child_at(settings, 3).is_empty());
    EXPECT_TRUE(xml_child_at(settings, -1).is_empty());
}

TEST(Xml, TypedGettersFollowTheTextRules)
{
    XmlNode general = xml_child(xml_child(load_settings(), L"Settings"), L"General");
    // Two failures that differ in the output: text without a number overwrites the 5 with 0, while
    // a missing attribute leaves it alone.
    int skin = 5;
    EXPECT_FALSE(xml_get_attribute_int(general, L"Skin", skin));
    EXPECT_EQ(skin, 0) << "no digit writes 0";
    int missing = 5;
    EXPECT_FALSE(xml_get_attribute_int(general, L"Missing", missing));
    EXPECT_EQ(missing, 5);

    bool repeat = false;
    EXPECT_TRUE(xml_get_attribute_bool(general, L"Repeat", repeat));
    EXPECT_TRUE(repeat);
    bool random = false;
    EXPECT_FALSE(xml_get_attribute_bool(general, L"Random", random));
    EXPECT_FALSE(random);

    double gain = 0;
    EXPECT_TRUE(xml_get_attribute_double(general, L"Gain", gain));
    EXPECT_DOUBLE_EQ(gain, -0.25);

    std::wstring path;
    XmlNode bookmark = xml_child(xml_child(xml_child(load_settings(), L"Settings"), L"Bookmarks"), L"Bookmark");
    EXPECT_TRUE(xml_get_attribute_string(bookmark, L"Path", path));
    EXPECT_EQ(path, L"\\My Documents\\a.mp3");
}

TEST(Xml, ANodeKeepsItsDocumentAlive)
{
    XmlNode bookmark;
    {
        // The document variable is gone after this block, and the bookmark alone must keep the
        // tree readable.
        XmlNode document = load_settings();
        bookmark = xml_child(xml_child(xml_child(document, L"Settings"), L"Bookmarks"), L"Bookmark");
    }
    int position = 0;
    EXPECT_TRUE(xml_get_attribute_int(bookmark, L"Pos", position));
    EXPECT_EQ(position, 42);
}

TEST(Xml, BuildsSavesAndLoadsBack)
{
    XmlNode document = xml_new_document();
    XmlNode equalizer = xml_append_child(document, L"Equalizer");
    ASSERT_FALSE(equalizer.is_empty());
    xml_set_attribute_double(equalizer, L"Frequency", 80);
    xml_set_attribute_int(equalizer, L"Width", -3);
    xml_set_attribute_bool(equalizer, L"On", false);
    // Mixes a letter outside ASCII, a surrogate pair and the characters that markup must escape.
    // All of it has to come back unchanged from the saved file.
    std::wstring title = std::wstring(L"Caf") + wchar_t(0xE9) + wchar_t(0xD83D) + wchar_t(0xDE00) + L" <&\">";
    xml_set_attribute_string(equalizer, L"Title", title);
    XmlNode band = xml_append_child(equalizer, L"Band");
    EXPECT_FALSE(band.is_empty()) << "an element's child is made through its document";
    // Width was already set to -3. Reading back 7 shows that a second set replaces the value.
    xml_set_attribute(equalizer, L"Width", L"7");

    EXPECT_FALSE(xml_save(equalizer, L"\\other.xml")) << "only a document saves";

    ASSERT_TRUE(xml_save(document, L"\\Equalizer.xml"));
    XmlNode loaded = xml_child(xml_load(L"\\Equalizer.xml"), L"Equalizer");
    ASSERT_FALSE(loaded.is_empty());
    std::wstring text;
    EXPECT_TRUE(xml_get_attribute(loaded, L"Frequency", text));
    // A double is written with six decimals, even when it is a whole number.
    EXPECT_EQ(text, L"80.000000");
    EXPECT_TRUE(xml_get_attribute(loaded, L"Width", text));
    EXPECT_EQ(text, L"7");
    EXPECT_TRUE(xml_get_attribute(loaded, L"On", text));
    EXPECT_EQ(text, L"false");
    EXPECT_TRUE(xml_get_attribute(loaded, L"Title", text));
    EXPECT_EQ(text, title);
    EXPECT_EQ(xml_child_count(loaded), 1);
}

// The device's DOM keeps the declaration, processing instructions and comments as nodes: they
// count among the children, are found by their DOM names, and are saved again.
TEST(Xml, CommentsAndInstructionsAreNodes)
{
    write_device_file(L"\\Kept.xml", ascii_bytes("<?xml version=\"1.0\"?>\n"
                                                 "<!-- written by hand -->\n"
                                                 "<Settings>\n"
                                                 "  <!-- the volume -->\n"
                                                 "  <?player keep?>\n"
                                                 "  <General Volume=\"3\"/>\n"
                                                 "</Settings>\n"));
    XmlNode document = xml_load(L"\\Kept.xml");
    ASSERT_FALSE(document.is_empty());
    EXPECT_EQ(xml_child_count(document), 3) << "declaration, comment, element";
    EXPECT_FALSE(xml_child(document, L"xml").is_empty());
    EXPECT_FALSE(xml_child(document, L"#comment").is_empty());
    XmlNode settings = xml_child_at(document, 2);
    EXPECT_EQ(xml_child_count(settings), 3) << "comment, instruction, element";
    EXPECT_FALSE(xml_child(settings, L"player").is_empty());
    XmlNode general = xml_child_at(settings, 2);
    int volume = 0;
    EXPECT_TRUE(xml_get_attribute_int(general, L"Volume", volume));
    EXPECT_EQ(volume, 3);

    xml_set_attribute_int(general, L"Volume", 4);
    ASSERT_TRUE(xml_save(document, L"\\Kept.xml"));
    // The raw bytes are searched because they show what was really written, apart from how the
    // loader reads it.
    Bytes saved = read_device_file(L"\\Kept.xml");
    std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("<!-- written by hand -->"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- the volume -->"), std::string::npos) << text;
    EXPECT_NE(text.find("<?player keep?>"), std::string::npos) << text;
    // The first and the last match agree when there is one declaration. They would also agree if
    // there were none, which the child count of 3 after reloading rules out.
    EXPECT_EQ(text.find("<?xml"), text.rfind("<?xml")) << "one declaration: " << text;
    XmlNode again = xml_load(L"\\Kept.xml");
    EXPECT_EQ(xml_child_count(again), 3);
    EXPECT_EQ(xml_child_count(xml_child(again, L"Settings")), 3);
}

TEST(Xml, ParseDropsALeadingDeclaration)
{
    XmlNode parsed = xml_parse(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a x=\"1\"/>");
    ASSERT_FALSE(parsed.is_empty());
    EXPECT_FALSE(xml_child(parsed, L"a").is_empty());

    XmlNode short_text = xml_parse(L"<b/>");
    ASSERT_FALSE(short_text.is_empty()) << "a text of 4 characters is loaded whole";
    EXPECT_FALSE(xml_child(short_text, L"b").is_empty());

    // Whatever stands between "<?" and the first "?>" is dropped unread, well formed or not.
    XmlNode odd_instruction = xml_parse(L"<? ?><r/>");
    ASSERT_FALSE(odd_instruction.is_empty());
    EXPECT_FALSE(xml_child(odd_instruction, L"r").is_empty());

    EXPECT_TRUE(xml_parse(L"<a><b></a>").is_empty());
    // Without a closing "?>" there is no end to drop up to, and the result is empty.
    EXPECT_TRUE(xml_parse(L"<?xml no end").is_empty());
}

TEST(Xml, LoadsNoExternalEntities)
{
    // The file exists before the parse, so its text is absent because the entity was not loaded
    // and not because the file was missing.
    write_device_file(L"\\secret.txt", ascii_bytes("secret"));
    XmlNode parsed = xml_parse(L"<!DOCTYPE a [<!ENTITY e SYSTEM \"\\secret.txt\">]><a v=\"&e;\"/>");
    ASSERT_FALSE(parsed.is_empty());
    std::wstring value;
    ASSERT_TRUE(xml_get_attribute(xml_child(parsed, L"a"), L"v", value));
    EXPECT_EQ(value.find(L"secret"), std::wstring::npos);
}

TEST(Xml, EmptyNodesFailQuietly)
{
    XmlNode empty;
    EXPECT_TRUE(xml_child(empty, L"a").is_empty());
    EXPECT_EQ(xml_child_count(empty), 0);
    EXPECT_TRUE(xml_append_child(empty, L"a").is_empty());
    // A failed read must leave the caller's text as it was, so it starts with a value that can be
    // recognized.
    std::wstring text = L"kept";
    EXPECT_FALSE(xml_get_attribute(empty, L"a", text));
    EXPECT_EQ(text, L"kept");
    xml_set_attribute(empty, L"a", L"b");
    EXPECT_FALSE(xml_save(empty, L"\\e.xml"));
    EXPECT_TRUE(xml_load(L"\\missing.xml").is_empty());
    write_device_file(L"\\broken.xml", ascii_bytes("<a><b></a>"));
    EXPECT_TRUE(xml_load(L"\\broken.xml").is_empty());
    XmlNode document = xml_new_document();
    xml_set_attribute(document, L"a", L"b");
    EXPECT_FALSE(xml_get_attribute(document, L"a", text)) << "a document holds no attributes";
    EXPECT_EQ(text, L"kept");
}

// A save goes to "NAME.tmp" first and replaces the file in one step: the file is never seen half
// written, and a save that fails leaves the old file and no temporary.
TEST(XmlNode, SaveReplacesTheFileWhole)
{
    ASSERT_TRUE(CreateDirectoryW(L"\\Program Files", nullptr));
    XmlNode first = xml_new_document();
    xml_set_attribute(xml_append_child(first, L"Settings"), L"Round", L"1");
    // This path goes through the variable, a forward slash and "..", while the second save spells
    // its path out in full.
    ASSERT_TRUE(xml_save(first, L"%app_path%/../s.xml"));
    XmlNode second = xml_new_document();
    xml_set_attribute(xml_append_child(second, L"Settings"), L"Round", L"2");
    ASSERT_TRUE(xml_save(second, L"\\Program Files\\s.xml"));
    std::wstring round;
    EXPECT_TRUE(xml_get_attribute(xml_child(xml_load(L"\\Program Files\\s.xml"), L"Settings"), L"Round", round));
    EXPECT_EQ(round, L"2");
    EXPECT_EQ(GetFileAttributesW(L"\\Program Files\\s.xml.tmp"), INVALID_FILE_ATTRIBUTES);

    // The file is open elsewhere, so it cannot be replaced now.
    File held(L"\\Program Files\\s.xml", File::READ);
    ASSERT_TRUE(held.is_open());
    // The first document holds Round 1 and the file holds 2, so the read below would show 1 if
    // this save had touched the file.
    EXPECT_FALSE(xml_save(first, L"\\Program Files\\s.xml"));
    held.close();
    EXPECT_EQ(GetFileAttributesW(L"\\Program Files\\s.xml.tmp"), INVALID_FILE_ATTRIBUTES);
    // The variable still holds 2 from the earlier read, so it is the returned true that shows the
    // file was read again.
    EXPECT_TRUE(xml_get_attribute(xml_child(xml_load(L"\\Program Files\\s.xml"), L"Settings"), L"Round", round));
    EXPECT_EQ(round, L"2");
    // A save does not create the folder it needs.
    EXPECT_FALSE(xml_save(first, L"\\No Such Folder\\s.xml"));
}

}
