#pragma once

#include "gui/graphics/Color.h"
#include "gui/graphics/Cursor.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/Point.h"

#include <string>
#include <utility>

class PropertiesImpl;
class StringTable;

// The loaded skin together with the current language table: typed skin lookups by form, control
// and key that fall back to the caller's default, language texts by key, and the reload of every
// form built with this facade when either is replaced. An empty form name asks a global section
// by its template name. GUI thread only.
class Properties {
public:
    Properties();
    Properties(const std::wstring& path, Point screen_size, Point work_area_size);
    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    bool is_loaded() const;
    // The loaded skin is named `expected`, admits this device and has a design size that fits.
    bool check_version(const std::wstring& expected, Point screen) const;
    // Installs the skin at path, loaded or not, and reloads the forms.
    void load_skin(const std::wstring& path, Point screen_size, Point work_area_size);

    // Installs the language file and reloads the forms; false, keeping the old table, when the
    // file does not open.
    bool load_language(const std::wstring& path);
    std::wstring get_language_path() const;
    std::wstring translate(const std::wstring& key, const std::wstring& default_value) const;
    // The language's text for the key, else the key itself.
    std::wstring translate_key(const std::wstring& key) const;
    void notify_forms();

    Color get_color(const std::wstring& form, const std::wstring& control, const std::wstring& key, Color default_value);
    // The stored text through the language table; the default as given.
    std::wstring get_string(const std::wstring& form, const std::wstring& control, const std::wstring& key,
        const std::wstring& default_value);
    int get_int(const std::wstring& form, const std::wstring& control, const std::wstring& key, int default_value);
    // The stored value times the skin scale; the default as given.
    int get_scaled_int(const std::wstring& form, const std::wstring& control, const std::wstring& key, int default_value);
    // The stored point times the skin scale; the default as given.
    Point get_point(const std::wstring& form, const std::wstring& control, const std::wstring& key, Point default_value);
    // The cursor the stored text names, untranslated; the default for a missing record or a text
    // that names no cursor.
    Cursor get_cursor(const std::wstring& form, const std::wstring& control, const std::wstring& key, Cursor default_value);
    Picture get_picture(const std::wstring& form, const std::wstring& control, const std::wstring& key,
        const Picture& default_value);
    Font get_font(const std::wstring& form, const std::wstring& control, const std::wstring& key, const Font& default_value);

    int get_form_int(const std::wstring& form, const std::wstring& key, int default_value);
    Point get_form_point(const std::wstring& form, const std::wstring& key, Point default_value);
    Picture get_form_picture(const std::wstring& form, const std::wstring& key, const Picture& default_value);
    int pair_count(const std::wstring& form);
    // (control name, kind) of the automatic control number index of the form.
    std::pair<std::wstring, std::wstring> pair_at(const std::wstring& form, int index);

private:
    PropertiesImpl* skin { nullptr };
    StringTable* language { nullptr };
};

void delete_properties(Properties*& properties);
