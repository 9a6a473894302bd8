/*
 * Passes each lookup to the skin in two steps, first finding the node for the names and then
 * reading the key from it, and sends stored texts on through the language table. The skin and the
 * table are owned here and replaced as whole objects. A replacement is installed first and the
 * forms are told afterwards, because their reload may ask this same object for values. The
 * caller's default covers a missing key, whereas an unknown form or control is reported as fatal
 * by the node search.
 */
#include "gui/skin/Properties.h"

#include "base/StringTable.h"
#include "gui/forms/LiveForms.h"
#include "gui/skin/PropertiesImpl.h"

Properties::Properties()
    : skin(new PropertiesImpl)
    , language(new StringTable)
{
}

Properties::Properties(const std::wstring& path, Point screen_size, Point work_area_size)
    : skin(new PropertiesImpl(path, screen_size, work_area_size))
    , language(new StringTable)
{
}

Properties::~Properties()
{
    delete language;
    delete skin;
}

void delete_properties(Properties*& properties)
{
    // Deleting null does nothing, and the caller's pointer is cleared, so a second call is
    // harmless.
    delete properties;
    properties = nullptr;
}

bool Properties::is_loaded() const
{
    return skin->is_loaded();
}

bool Properties::check_version(const std::wstring& expected, Point screen) const
{
    // Scale and size are only scratch outputs here; the scale chosen when the skin was loaded
    // stays in force.
    int scale = 1;
    Point size;
    return check_skin_header(skin->get_header(), expected, screen, scale, size);
}

void Properties::load_skin(const std::wstring& path, Point screen_size, Point work_area_size)
{
    // Built before the old skin is deleted, so an exception from the constructor leaves the
    // current skin in place.
    PropertiesImpl* loaded = new PropertiesImpl(path, screen_size, work_area_size);
    delete skin;
    skin = loaded;
    notify_forms();
}

bool Properties::load_language(const std::wstring& path)
{
    StringTable* table = new StringTable;
    // The file is read into a fresh table, so a failure costs only that table and the forms are
    // not reloaded.
    if (!table->load(path)) {
        delete table;
        return false;
    }
    delete language;
    language = table;
    notify_forms();
    return true;
}

std::wstring Properties::get_language_path() const
{
    return language->path;
}

std::wstring Properties::translate(const std::wstring& key, const std::wstring& default_value) const
{
    return language->get(key, default_value);
}

std::wstring Properties::translate_key(const std::wstring& key) const
{
    // The key doubles as the default, so a text without a translation is shown as it stands.
    return language->get(key, key);
}

void Properties::notify_forms()
{
    // A reload may build or destroy forms, so the list is read afresh at every step.
    std::vector<LiveForm*>& forms = live_forms();
    for (size_t i = 0; i < forms.size(); ++i) {
        // The list is shared by all live forms, so those built with another Properties are passed
        // over.
        if (forms[i]->form_properties() == this)
            forms[i]->reload();
    }
}

Color Properties::get_color(const std::wstring& form, const std::wstring& control, const std::wstring& key, Color default_value)
{
    // default_value is a local copy that doubles as the result: the skin overwrites it only when
    // the key is found.
    skin->get_color(skin->find_node(form, control), key, default_value);
    return default_value;
}

std::wstring Properties::get_string(const std::wstring& form, const std::wstring& control, const std::wstring& key,
    const std::wstring& default_value)
{
    // Kept apart from the default, so that only a text from the skin goes through the language
    // table.
    std::wstring text;
    if (!skin->get_string(skin->find_node(form, control), key, text))
        return default_value;
    return translate_key(text);
}

int Properties::get_int(const std::wstring& form, const std::wstring& control, const std::wstring& key, int default_value)
{
    // This relies on the lookup leaving default_value untouched when the key is missing.
    skin->get_integer(skin->find_node(form, control), key, default_value);
    return default_value;
}

int Properties::get_scaled_int(const std::wstring& form, const std::wstring& control, const std::wstring& key, int default_value)
{
    // Read into a separate variable so that the default is not multiplied: at scale 2 a stored 12
    // gives 24, while a default of 12 stays 12.
    int value = 0;
    if (!skin->get_integer(skin->find_node(form, control), key, value))
        return default_value;
    return value * skin->get_scale();
}

Point Properties::get_point(const std::wstring& form, const std::wstring& control, const std::wstring& key, Point default_value)
{
    // The skin has already applied its scale to a stored point, so it must not be multiplied again
    // here.
    skin->get_point(skin->find_node(form, control), key, default_value);
    return default_value;
}

Cursor Properties::get_cursor(const std::wstring& form, const std::wstring& control, const std::wstring& key, Cursor default_value)
{
    std::wstring name;
    if (skin->get_string(skin->find_node(form, control), key, name))
        parse_cursor(name, default_value);
    return default_value;
}

Picture Properties::get_picture(const std::wstring& form, const std::wstring& control, const std::wstring& key,
    const Picture& default_value)
{
    // The default is const, so a copy is handed to the skin, which replaces it as a whole on
    // success.
    Picture picture = default_value;
    skin->get_picture(skin->find_node(form, control), key, picture);
    return picture;
}

Font Properties::get_font(const std::wstring& form, const std::wstring& control, const std::wstring& key, const Font& default_value)
{
    Font font = default_value;
    skin->get_font(skin->find_node(form, control), key, font);
    return font;
}

int Properties::get_form_int(const std::wstring& form, const std::wstring& key, int default_value)
{
    // Form lookups read the node of the chosen form variant itself and not one of its controls.
    skin->get_integer(skin->find_form_node(form), key, default_value);
    return default_value;
}

Point Properties::get_form_point(const std::wstring& form, const std::wstring& key, Point default_value)
{
    skin->get_point(skin->find_form_node(form), key, default_value);
    return default_value;
}

Picture Properties::get_form_picture(const std::wstring& form, const std::wstring& key, const Picture& default_value)
{
    Picture picture = default_value;
    skin->get_picture(skin->find_form_node(form), key, picture);
    return picture;
}

int Properties::pair_count(const std::wstring& form)
{
    return skin->pair_count(form);
}

std::pair<std::wstring, std::wstring> Properties::pair_at(const std::wstring& form, int index)
{
    std::pair<std::wstring, std::wstring> pair;
    // The result is ignored: a negative index is refused before the file is asked and gives two
    // empty strings.
    skin->pair_at(form, index, pair.first, pair.second);
    return pair;
}
