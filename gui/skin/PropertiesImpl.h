#pragma once

#include "base/StringTable.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/Point.h"
#include "gui/skin/SkinFile.h"

#include <string>
#include <vector>

// The reader of one binary skin file: loads it whole (plain, or the first "skin" entry of a zip of
// stored entries), chooses the scale for the screen, loads the listed pictures and fonts into the
// shared caches, and answers lookups by (form, control, key) from the bytes in memory. Its own
// string table stays empty.
class PropertiesImpl : public StringTable {
public:
    // Not loaded, scale 1.
    PropertiesImpl();
    // A work area of (0, 0) means the device's work area without the input panel. Never fails
    // outright: an unusable file leaves the reader not loaded.
    PropertiesImpl(const std::wstring& path, Point screen_size, Point work_area_size);
    ~PropertiesImpl() override;
    PropertiesImpl(const PropertiesImpl&) = delete;
    PropertiesImpl& operator=(const PropertiesImpl&) = delete;

    bool is_loaded() const { return header != nullptr; }
    const SkinHeader* get_header() const { return header; }
    int get_scale() const { return scale; }
    const std::wstring& get_path() const { return path; }
    const std::wstring& get_forms_report() const { return forms_report; }

    // The node of a control of a form (its chosen variant), or of a global section when the form
    // is empty. A skin not loaded, a missing form, control or section ends the program; an empty
    // section name gives null.
    const SkinTreeNode* find_node(const std::wstring& form, const std::wstring& control);
    // The chosen variant's own node; no fitting variant ends the program.
    const SkinTreeNode* find_form_node(const std::wstring& form);
    int pair_count(const std::wstring& form);
    // The automatic control number index of the chosen variant: its name and kind.
    bool pair_at(const std::wstring& form, int index, std::wstring& control, std::wstring& kind);

    // The variant of the form that fits the work area, remembered for the next call; null when
    // none fits or the name is empty.
    const SkinTreeNode* select_form(const std::wstring& form);

    // Each false, leaving the output alone, when the node has no such record. Points come back
    // times the scale.
    bool get_integer(const SkinTreeNode* node, const std::wstring& key, int& value) const;
    bool get_point(const SkinTreeNode* node, const std::wstring& key, Point& value) const;
    bool get_string(const SkinTreeNode* node, const std::wstring& key, std::wstring& value) const;
    bool get_color(const SkinTreeNode* node, const std::wstring& key, Color& value) const;
    bool get_picture(const SkinTreeNode* node, const std::wstring& key, Picture& value) const;
    bool get_font(const SkinTreeNode* node, const std::wstring& key, Font& value) const;

private:
    bool read_skin_data(std::vector<uint8_t>& data) const;
    bool load_pictures();
    void load_fonts();
    const SkinTreeNode* select_control(const std::wstring& form, const std::wstring& control);
    const SkinTreeNode* find_global(const std::wstring& name);
    [[noreturn]] void report_no_skin() const;
    [[noreturn]] void report_no_form(const std::wstring& form) const;
    [[noreturn]] void report_no_kind(const std::wstring& name) const;
    [[noreturn]] void report_no_control(const std::wstring& form, const std::wstring& control) const;

    Point work_area_size;
    Point screen_size;
    SkinFile file;
    const SkinHeader* header { nullptr };
    std::vector<Picture> pictures;
    std::vector<Font> fonts;
    SkinTreeNode variant;
    std::wstring variant_form;
    bool has_variant { false };
    SkinTreeNode control_node;
    std::wstring control_name;
    bool has_control { false };
    SkinTreeNode global_node;
    std::wstring global_name;
    bool has_global { false };
    std::wstring path;
    int scale { 1 };
    std::wstring forms_report;
};

// The header test and scale choice: the device letters must admit this device, the name must equal
// `expected` unless that is empty, and some design size must fit the screen (a screen of (0, 0)
// always fits at scale 1).
bool check_skin_header(const SkinHeader* header, const std::wstring& expected, Point screen,
    int& scale, Point& size);
