// Skins made to break the reader: each must read as missing records or as no skin, never crash,
// loop or allocate without bound.
#include "SkinTestSupport.h"

#include <set>

namespace {

// Control "b" carries one integer, one picture and one font; these are the records the tests
// damage. The five controls give the tree enough nodes for its links to be turned into loops.
const std::string source = R"(skin "Meloran_1.00"
devices ""
design 240 320
image "bg"
typeface "9 0 0 0 X"

form FormMain
  point Size 240 268
  control a
  control b
    int I 1
    picture P "bg" 0 0 0 0 1 1 1 1 tile
    font F "9 0 0 0 X"
  control c
  control d
  control e
global G
  int W 5
)";

// A good skin and its bytes. A test patches the bytes and calls reload() for the patch to be read;
// form keeps the node as it was in the undamaged file, so its offsets can still be used for
// patching.
struct Loaded {
    std::vector<uint8_t> bytes = compile_skin(source);
    SkinFile file;
    SkinTreeNode form;
    Loaded()
    {
        EXPECT_TRUE(file.load(bytes));
        // An empty control name asks for the form node itself.
        form = node_named(file, L"FormMain", L"");
    }
    SkinTreeNode control(const std::wstring& name) const { return node_named(file, L"FormMain", name); }
    bool reload() { return file.load(bytes); }
    // The nodes of the control tree; each visited once.
    int controls_walked() const
    {
        std::set<uint32_t> seen;
        int count = 0;
        // The root is looked up again instead of taken from form, so a damaged control root is the
        // one followed.
        file.walk(node_named(file, L"FormMain", L"").control_root, false, [&](const SkinTreeNode& node) {
            seen.insert(node.offset);
            ++count;
        });
        // A node visited twice raises count but not the set, so the two differ.
        EXPECT_EQ(seen.size(), static_cast<size_t>(count));
        return count;
    }
};

TEST(HostileSkin, ChildPointingBackToAnAncestorEndsTheWalk)
{
    Loaded skin;
    ASSERT_EQ(skin.controls_walked(), 5);
    const uint32_t root = skin.form.control_root;
    // Every node's children point back at the root: a descent would circle forever.
    skin.file.walk(root, false, [&](const SkinTreeNode& node) {
        // Only empty links are redirected, the left at offset 0 and the right at 4. The true tree
        // stays intact, which is why "e" can still be found below.
        if (node.left == 0)
            put32(skin.bytes, node.offset, root);
        if (node.right == 0)
            put32(skin.bytes, node.offset + 4, root);
    });
    ASSERT_TRUE(skin.reload());
    SkinTreeNode found;
    // These names sort before, between and after the controls, so the searches leave the tree
    // through different redirected links.
    for (const wchar_t* missing : { L"", L"0", L"bb", L"zzz", L"a0" })
        EXPECT_FALSE(skin.file.find_tree_node(root, missing, found)) << missing;
    EXPECT_TRUE(skin.file.find_tree_node(root, L"e", found));
    EXPECT_LE(skin.controls_walked(), 5);
}

TEST(HostileSkin, NodeThatIsItsOwnChild)
{
    Loaded skin;
    const uint32_t root = skin.form.control_root;
    // Both links of the root are overwritten, which cuts off the other four controls; the walk can
    // then reach one node.
    put32(skin.bytes, root, root);
    put32(skin.bytes, root + 4, root);
    ASSERT_TRUE(skin.reload());
    SkinTreeNode found;
    EXPECT_FALSE(skin.file.find_tree_node(root, L"zzz", found));
    EXPECT_FALSE(skin.file.find_tree_node(root, L"", found));
    EXPECT_EQ(skin.controls_walked(), 1);
}

TEST(HostileSkin, SharedSubtreesAreWalkedOnce)
{
    Loaded skin;
    // Both children of the form node lead to the same node, which leads back: without a record of
    // the visited nodes the walk would grow without end.
    const uint32_t form = skin.file.header().form_root;
    put32(skin.bytes, form, form);
    put32(skin.bytes, form + 4, form);
    ASSERT_TRUE(skin.reload());
    std::wstring report;
    EXPECT_EQ(skin.file.collect_variants(L"FormMain", 1, { 240, 268 }, { 240, 320 }, false, report), form);
    // A single line in the report shows that the form was collected once, although both its links
    // lead back to it.
    EXPECT_EQ(report, L"+FormMain Size=240 268 Devices= good_for_device\n");
}

TEST(HostileSkin, OffsetsOutsideTheFile)
{
    Loaded skin;
    const SkinTreeNode b = skin.control(L"b");
    const uint32_t size = static_cast<uint32_t>(skin.bytes.size());
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        // A damaged name loses the node; a damaged array only its records.
        bool node_found;
    };
    // In a node the name is at offset 8, the integer array's begin at 12 and its end at 16.
    for (const Case& c : {
             Case { "array end beyond the file", b.offset + 16, size + 8, true },
             Case { "array begin after its end", b.offset + 12, b.arrays[0].end + 8, true },
             Case { "array at the very end", b.offset + 12, 0xFFFFFFF8u, true },
             Case { "name far outside", b.offset + 8, 0xFFFFFFF0u, false },
             Case { "name is the file's last byte", b.offset + 8, size - 1, false } }) {
        // Each case starts from undamaged bytes, so that one damage cannot hide behind another.
        std::vector<uint8_t> saved = skin.bytes;
        put32(skin.bytes, c.at, c.value);
        ASSERT_TRUE(skin.reload()) << c.what;
        SkinTreeNode found;
        ASSERT_EQ(skin.file.find_tree_node(skin.form.control_root, L"b", found), c.node_found) << c.what;
        int value = 0;
        if (c.node_found) {
            EXPECT_FALSE(skin.file.get_integer(found, L"I", value)) << c.what;
        }
        skin.bytes = saved;
    }
}

TEST(HostileSkin, ControlRootOutsideTheFile)
{
    Loaded skin;
    // The control root follows the 60 bytes common to all nodes.
    put32(skin.bytes, skin.form.offset + 60, 0x7FFFFFF0u);
    ASSERT_TRUE(skin.reload());
    SkinTreeNode found;
    EXPECT_FALSE(skin.file.find_tree_node(node_named(skin.file, L"FormMain", L"").control_root, L"b", found));
    EXPECT_EQ(skin.controls_walked(), 0);
}

TEST(HostileSkin, RecordNameWithoutTerminator)
{
    Loaded skin;
    const SkinTreeNode b = skin.control(L"b");
    // The name offset of the integer record points at the last two bytes, which are not NUL.
    skin.bytes.push_back('Q');
    // The two bytes form the single unit "Q" and the file ends there. A reader that took the end
    // of the file for a terminator would find a record named "Q".
    skin.bytes.push_back(0);
    // A record's name offset has 16 bits, so this works while the skin is shorter than 65536
    // bytes.
    put16(skin.bytes, b.record_at(RecordKind::integer, 0), static_cast<uint16_t>(skin.bytes.size() - 2));
    ASSERT_TRUE(skin.reload());
    int value = 0;
    EXPECT_FALSE(skin.file.get_integer(skin.control(L"b"), L"Q", value));
}

TEST(HostileSkin, HugePairCountIsNoTable)
{
    Loaded skin;
    // A pair takes 4 bytes, so in 32 bits the table's size would wrap to 0xFFFFFFFC.
    put32(skin.bytes, skin.form.offset + 64, 0x7FFFFFFF);
    ASSERT_TRUE(skin.reload());
    EXPECT_EQ(node_named(skin.file, L"FormMain", L"").pair_count, 0u);
    // Here the size would wrap to 0 and seem to fit; the count itself has to be checked against
    // the file.
    put32(skin.bytes, skin.form.offset + 64, 0x80000000u);
    ASSERT_TRUE(skin.reload());
    EXPECT_EQ(node_named(skin.file, L"FormMain", L"").pair_count, 0u);
}

TEST(HostileSkin, NumbersBeyondTheListsAreMissingRecords)
{
    Loaded skin;
    const SkinTreeNode b = skin.control(L"b");
    // The picture number follows 2 bytes of name and 16 of coordinates. The list has one picture,
    // so 1 is the first number out of range, and likewise for the font below.
    skin.bytes.at(b.record_at(RecordKind::picture, 0) + 18) = 1;
    put32(skin.bytes, b.record_at(RecordKind::font, 0) + 4, 1);
    ASSERT_TRUE(skin.reload());
    PictureNode picture;
    uint32_t font = 0;
    EXPECT_FALSE(skin.file.get_picture(b, L"P", picture));
    EXPECT_FALSE(skin.file.get_font(b, L"F", font));
}

TEST(HostileSkin, ListCountsBeyondTheFileAreNoSkin)
{
    for (uint32_t count : { 0x100000u, 0x7FFFFFFFu, 0xFFFFFFFFu }) {
        // A fresh skin for each count, so that the count is the only damage.
        Loaded skin;
        put32(skin.bytes, SkinHeader::picture_count_offset, count);
        EXPECT_FALSE(skin.reload()) << count;
    }
    Loaded skin;
    // One byte is left at this offset, too little for even one UTF-16 unit.
    put32(skin.bytes, SkinHeader::name_list_offset, static_cast<uint32_t>(skin.bytes.size() - 1));
    EXPECT_FALSE(skin.reload());
}

TEST(HostileSkin, NodesAtOddOffsetsReadByteWise)
{
    Loaded skin;
    const SkinTreeNode b = skin.control(L"b");
    // A copy of node b at an odd offset, made the root's only child.
    skin.bytes.push_back(0);
    // The added byte makes the offset odd only if the compiled skin has an even length, which the
    // assertion checks.
    const uint32_t odd = static_cast<uint32_t>(skin.bytes.size());
    ASSERT_EQ(odd % 2, 1u);
    skin.bytes.insert(skin.bytes.end(), skin.bytes.begin() + b.offset, skin.bytes.begin() + b.offset + SkinTreeNode::size);
    // The copy drops its links to the other controls but keeps its array offsets, so it shares the
    // records of the original.
    put32(skin.bytes, odd, 0);
    put32(skin.bytes, odd + 4, 0);
    put32(skin.bytes, skin.form.offset + 60, odd);
    ASSERT_TRUE(skin.reload());
    SkinTreeNode found;
    ASSERT_TRUE(skin.file.find_tree_node(odd, L"b", found));
    int value = 0;
    EXPECT_TRUE(skin.file.get_integer(found, L"I", value));
    EXPECT_EQ(value, 1);
}

// Whatever survives a cut reads as it was written, and nothing beyond the cut is read.
TEST(HostileSkin, TruncatedAnywhere)
{
    Loaded whole_skin;
    const std::vector<uint8_t>& whole = whole_skin.bytes;
    const uint32_t form = whole_skin.file.header().form_root;
    int loaded = 0;
    // Starts at the full header size and stops one byte short of the whole file.
    for (size_t size = SkinHeader::size; size < whole.size(); ++size) {
        SkinFile file;
        if (!file.load(std::vector<uint8_t>(whole.begin(), whole.begin() + size)))
            continue;
        ++loaded;
        std::wstring report;
        const uint32_t chosen = file.collect_variants(L"FormMain", 1, { 240, 268 }, { 240, 320 }, false, report);
        // A cut may lose the form but must not lead to a different node.
        EXPECT_TRUE(chosen == 0 || chosen == form) << size;
        SkinTreeNode found;
        int value = 0;
        // A lost section or record is accepted; only a value that was found has to be right.
        if (file.find_tree_node(file.header().global_root, L"G", found) && file.get_integer(found, L"W", value)) {
            EXPECT_EQ(value, 5) << size;
        }
    }
    // The name list ends well before the nodes, so most cuts still load.
    EXPECT_GT(loaded, 0);
}

}
