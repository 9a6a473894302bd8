/*
 * Reads, sets and restores the registry entries that tie a file extension to an open command, an
 * icon and a description. The extension's key names a type, and the keys under that type hold the
 * three values, so each operation resolves the type first. Setting saves a differing old handler
 * under the type's Previous key, and restoring copies it back and deletes that key. The command
 * decides success; failures on icon or description are ignored.
 */
#include "base/FileAssociation.h"

#include "base/Paths.h"
#include "base/Registry.h"

namespace {

const std::wstring classes_root = L"HKEY_CLASSES_ROOT\\";
const std::wstring command_key = L"\\Shell\\Open\\Command";
const std::wstring icon_key = L"\\DefaultIcon";
const std::wstring previous_key = L"\\Previous";

// An empty type name would turn the type's keys into HKEY_CLASSES_ROOT's own.
bool read_type(const std::wstring& ext, std::wstring& type)
{
    std::wstring read;
    if (!registry_read_string(classes_root + L"." + ext, L"", read) || read.empty())
        return false;
    type = read;
    return true;
}

}

bool query_file_association(const std::wstring& ext, std::wstring& command, std::wstring* icon,
                            std::wstring* description)
{
    std::wstring type;
    if (!read_type(ext, type))
        return false;
    if (!registry_read_string(classes_root + type + command_key, L"", command))
        return false;
    if (icon)
        registry_read_string(classes_root + type + icon_key, L"", *icon);
    if (description)
        registry_read_string(classes_root + type, L"", *description);
    return true;
}

bool set_file_association(const std::wstring& ext, const std::wstring& command, const std::wstring& icon,
                          const std::wstring& description, const std::wstring& default_type)
{
    std::wstring type;
    // For ext "abc" without a type and default_type "Player", the .abc key gets "Player" and the
    // command goes under Player\Shell\Open\Command.
    if (!read_type(ext, type)) {
        type = default_type;
        registry_write_string(classes_root + L"." + ext, L"", type);
    }
    std::wstring old_command, old_icon, old_description;
    // Read before the writes below replace these values.
    bool had_handler = query_file_association(ext, old_command, &old_icon, &old_description);
    // The expanded form is what gets stored, so the comparison with old_command must use it too.
    std::wstring new_command = expand_path(command);
    const std::wstring type_key = classes_root + type;
    if (!registry_write_string(type_key + command_key, L"", new_command))
        return false;
    registry_write_string(type_key + icon_key, L"", icon);
    registry_write_string(type_key, L"", description);
    // Setting again over our own command must keep the handler saved the first time.
    if (had_handler && old_command != new_command
        && registry_write_string(type_key + previous_key + command_key, L"", old_command)) {
        // Saved only after the old command was, since a restore does nothing without that command.
        registry_write_string(type_key + previous_key + icon_key, L"", old_icon);
        registry_write_string(type_key + previous_key, L"", old_description);
    }
    return true;
}

void restore_file_association(const std::wstring& ext)
{
    std::wstring type;
    if (!read_type(ext, type))
        return;
    const std::wstring type_key = classes_root + type;
    std::wstring command, icon, description;
    if (!registry_read_string(type_key + previous_key + command_key, L"", command))
        return;
    registry_read_string(type_key + previous_key + icon_key, L"", icon);
    registry_read_string(type_key + previous_key, L"", description);
    // Write the saved handler back first, so that a failed write cannot lose it.
    if (!registry_write_string(type_key + command_key, L"", command))
        return;
    registry_write_string(type_key + icon_key, L"", icon);
    registry_write_string(type_key, L"", description);
    // Deleted last, so the saved values stay available until the command is back. A second restore
    // then finds no saved command and changes nothing.
    registry_delete_key(type_key + previous_key);
}
