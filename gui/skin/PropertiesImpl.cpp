/*
 * Loads a skin file, picks its scale for the screen, builds its pictures and fonts, and then
 * answers typed lookups. A lookup first turns names into a node and then reads one key from that
 * node, scaling points on the way out. The form variant, control and global section found last are
 * remembered, so repeated lookups for one control skip the search. The returned node pointers aim
 * at these shared slots, so a node must be used before the next search overwrites it.
 */
#include "gui/skin/PropertiesImpl.h"

#include "base/Log.h"
#include "base/Text.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/FontDesc.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/SkinData.h"

namespace {

void log_node_sizes()
{
    struct Size {
        const char* label;
        int value;
    };
    const Size sizes[] = {
        { "sizeof(IntegerNode)=", IntegerNode::size }, { "IntegerNode::Size=", IntegerNode::size },
        { "sizeof(PointNode)=", PointNode::size }, { "PointNode::Size=", PointNode::size },
        { "sizeof(ColorNode)=", ColorNode::size }, { "ColorNode::Size=", ColorNode::size },
        { "sizeof(StringNode)=", StringNode::size }, { "StringNode::Size=", StringNode::size },
        { "sizeof(PictureNode)=", PictureNode::size }, { "PictureNode::Size=", PictureNode::size },
    };
    for (const Size& size : sizes)
        get_log() << size.label << size.value << "\n";
}

}

bool check_skin_header(const SkinHeader* header, const std::wstring& expected, Point screen,
    int& scale, Point& size)
{
    if (!header)
        return false;
    // Past the null check the outputs are set before any refusal, so a skin for another device
    // leaves scale 1 and an empty size.
    size = {};
    scale = 1;
    if (!good_for_device(header->devices, is_smartphone()))
        return false;
    // An empty expected name accepts any skin; the constructor relies on this.
    if (!expected.empty() && header->name != expected)
        return false;
    SkinVariantSize chosen;
    const bool fits = choose_skin_scale(*header, screen.x, screen.y, scale, chosen);
    // The size is handed out even when it does not fit, so the result must be checked as well.
    size = { chosen.width, chosen.height };
    return fits;
}

PropertiesImpl::PropertiesImpl()
{
    log_node_sizes();
}

PropertiesImpl::PropertiesImpl(const std::wstring& path, Point screen_size, Point work_area_size)
    : work_area_size(work_area_size)
    , screen_size(screen_size)
    , path(path)
{
    // A zero work area means the caller gave none, so the device is asked. The parameter hides the
    // member here, hence the this-> on the next call.
    if (work_area_size == Point {}) {
        Point origin;
        get_work_area(origin, this->work_area_size, false);
    }
    log_node_sizes();
    std::vector<uint8_t> data;
    if (!read_skin_data(data) || !file.load(std::move(data)))
        return;
    header = &file.header();
    Point design;
    // Only the scale is wanted, so the result is ignored: a skin that does not suit this device
    // still loads, and Properties::check_version can refuse it later.
    check_skin_header(header, std::wstring(), screen_size, scale, design);
    // Pictures and fonts both use the scale just chosen, so they come after it. One bad picture
    // gives up the header, and the fonts are then not built.
    if (!load_pictures()) {
        header = nullptr;
        return;
    }
    load_fonts();
}

PropertiesImpl::~PropertiesImpl() = default;

bool PropertiesImpl::read_skin_data(std::vector<uint8_t>& data) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    switch (::read_skin_data(path, data)) {
    case SkinDataResult::read:
        return true;
    case SkinDataResult::archive_entry_short:
        get_log() << "Error: skin [" << path << "] failed to load from archive\n";
        return false;
    case SkinDataResult::file_short:
        get_log() << "Error: skin [" << path << "] failed to load\n";
        return false;
    }
    // Each case above returns, so this answers only a value outside them.
    return false;
}

bool PropertiesImpl::load_pictures()
{
    for (const std::wstring& name : file.picture_names()) {
        Picture picture;
        picture.load(path, name, false, scale);
        // Nodes refer to pictures by position, so the list must keep the file's order without
        // gaps; a picture that fails ends the load instead of being left out.
        pictures.push_back(picture);
        if (!picture.bitmap() || !picture.bitmap()->is_valid()) {
            get_log() << "PropertiesImpl::PropertiesImpl picture failed to load {" << name << "}\n";
            return false;
        }
    }
    return true;
}

void PropertiesImpl::load_fonts()
{
    for (const std::wstring& description : file.font_descriptions()) {
        FontDesc desc(scale);
        desc.parse(description);
        // Font numbers in the nodes are positions in this list, so each description must add
        // exactly one font.
        fonts.emplace_back(desc);
    }
}

const SkinTreeNode* PropertiesImpl::select_form(const std::wstring& form)
{
    // The screen, work area and scale stay fixed after construction, so the form name alone
    // identifies the remembered variant.
    if (has_variant && form == variant_form)
        return &variant;
    // Cleared before the search because variant may be overwritten by a read that fails. The
    // remembered control belongs to the old variant, so it goes too.
    has_variant = false;
    has_control = false;
    if (form.empty() || !is_loaded())
        return nullptr;
    // Emptied for each search, so the list that report_no_form prints covers one search and does
    // not grow.
    forms_report.clear();
    const uint32_t chosen = file.collect_variants(form, scale, { work_area_size.x, work_area_size.y },
        { screen_size.x, screen_size.y }, is_smartphone(), forms_report);
    // Offset 0 stands for no suitable variant; otherwise the node is read into the shared slot.
    if (chosen == 0 || !SkinTreeNode::read(file.bytes(), chosen, true, variant))
        return nullptr;
    variant_form = form;
    has_variant = true;
    return &variant;
}

const SkinTreeNode* PropertiesImpl::select_control(const std::wstring& form, const std::wstring& control)
{
    // Must run before the control check, since a change of form clears has_control. Without that,
    // "ok" looked up in one form would be answered with the "ok" of the form before it.
    const SkinTreeNode* chosen = select_form(form);
    if (!chosen)
        return nullptr;
    if (has_control && control == control_name)
        return &control_node;
    if (!file.find_tree_node(chosen->control_root, control, control_node))
        return nullptr;
    control_name = control;
    has_control = true;
    return &control_node;
}

const SkinTreeNode* PropertiesImpl::find_global(const std::wstring& name)
{
    // Global sections do not depend on the form, so this slot survives a change of form. A new
    // skin comes as a new object and starts with empty slots.
    if (has_global && name == global_name)
        return &global_node;
    if (!file.find_tree_node(header->global_root, name, global_node))
        return nullptr;
    global_name = name;
    has_global = true;
    return &global_node;
}

const SkinTreeNode* PropertiesImpl::find_node(const std::wstring& form, const std::wstring& control)
{
    if (!is_loaded())
        report_no_skin();
    // With a form name, control is looked up inside that form; with an empty one, control itself
    // names a global section.
    if (!form.empty()) {
        const SkinTreeNode* node = select_control(form, control);
        if (!node)
            report_no_control(form, control);
        return node;
    }
    // Neither name is given, so nothing is reported and the getters treat the null node as a
    // missing key.
    if (control.empty())
        return nullptr;
    const SkinTreeNode* node = find_global(control);
    if (!node)
        report_no_kind(control);
    return node;
}

const SkinTreeNode* PropertiesImpl::find_form_node(const std::wstring& form)
{
    if (!is_loaded())
        report_no_skin();
    const SkinTreeNode* node = select_form(form);
    if (!node)
        report_no_form(form);
    return node;
}

int PropertiesImpl::pair_count(const std::wstring& form)
{
    return static_cast<int>(find_form_node(form)->pair_count);
}

bool PropertiesImpl::pair_at(const std::wstring& form, int index, std::wstring& control, std::wstring& kind)
{
    const SkinTreeNode* node = find_form_node(form);
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return index >= 0 && file.pair_at(*node, static_cast<uint32_t>(index), control, kind);
}

bool PropertiesImpl::get_integer(const SkinTreeNode* node, const std::wstring& key, int& value) const
{
    // A null node counts as a missing key, so callers can pass the result of a search straight in.
    return node && file.get_integer(*node, key, value);
}

bool PropertiesImpl::get_point(const SkinTreeNode* node, const std::wstring& key, Point& value) const
{
    // Read and scaled in a local, so value changes only on success. A stored (10, 4) at scale 2
    // comes out as (20, 8).
    Point stored;
    if (!node || !file.get_point(*node, key, stored.x, stored.y))
        return false;
    scale_point(stored, scale);
    value = stored;
    return true;
}

bool PropertiesImpl::get_string(const SkinTreeNode* node, const std::wstring& key, std::wstring& value) const
{
    return node && file.get_string(*node, key, value);
}

bool PropertiesImpl::get_color(const SkinTreeNode* node, const std::wstring& key, Color& value) const
{
    std::array<uint8_t, 4> rgba;
    if (!node || !file.get_color(*node, key, rgba))
        return false;
    value = { rgba[0], rgba[1], rgba[2], rgba[3] };
    return true;
}

bool PropertiesImpl::get_picture(const SkinTreeNode* node, const std::wstring& key, Picture& value) const
{
    PictureNode found;
    // The picture number comes from the file, so it is checked against the loaded list before it
    // is used as an index.
    if (!node || !file.get_picture(*node, key, found) || found.picture >= pictures.size())
        return false;
    // The bitmaps were loaded at this same scale, so the corners must be multiplied to match: (3,
    // 5) at scale 2 becomes (6, 10).
    auto scaled = [this](PictureNode::Corner corner) { return scale_point(Point { corner.x, corner.y }, scale); };
    // Corners and stretch belong to the node, so they are set on a copy; another node may use the
    // same picture with different ones.
    Picture picture = pictures[found.picture];
    picture.set_origin(scaled(found.points[0]));
    picture.set_inner_corner(scaled(found.points[1]));
    picture.set_inner_far_corner(scaled(found.points[2]));
    picture.set_outer_corner(scaled(found.points[3]));
    picture.set_stretch(found.stretch);
    value = picture;
    return true;
}

bool PropertiesImpl::get_font(const SkinTreeNode* node, const std::wstring& key, Font& value) const
{
    uint32_t number = 0;
    // As with pictures, a number beyond the built fonts counts as not found and leaves value
    // alone.
    if (!node || !file.get_font(*node, key, number) || number >= fonts.size())
        return false;
    value = fonts[number];
    return true;
}

void PropertiesImpl::report_no_skin() const
{
    std::wstring text;
    text << "Skin file {" << path << "} was invalid, but no check_version performed";
    report_fatal(L"report_no_skin", text);
}

void PropertiesImpl::report_no_kind(const std::wstring& name) const
{
    std::wstring text;
    text << "Skin file {" << path << "} has no kind {" << name << "}";
    report_fatal(L"report_no_form", text);
}

// Prints the variants that select_form last collected, together with the work area used to choose
// among them, so it has to be called before another search empties the list.
void PropertiesImpl::report_no_form(const std::wstring& form) const
{
    std::wstring text;
    text << "Skin file {" << path << "} has no form {" << form << "} for workarea_size=" << work_area_size.x
         << " " << work_area_size.y << ". list of all forms:\n" << forms_report;
    report_fatal(L"report_no_form", text);
}

void PropertiesImpl::report_no_control(const std::wstring& form, const std::wstring& control) const
{
    std::wstring text;
    text << "Skin file {" << path << "} form {" << form << "} has no control {" << control << "}";
    report_fatal(L"report_no_control", text);
}
