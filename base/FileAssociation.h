#pragma once
// File-type associations under HKEY_CLASSES_ROOT: "." + ext names the type; the type's key holds
// the description, "\Shell\Open\Command" the open command and "\DefaultIcon" the icon. The
// handler that was replaced is kept under the type's "\Previous" in the same layout.
#include <string>

// True when the type name and the open command were read; icon and description may be null.
bool query_file_association(const std::wstring& ext, std::wstring& command, std::wstring* icon,
                            std::wstring* description);
// The command is stored expanded, the icon as given (callers pass it expanded already). True
// when the new command was written.
bool set_file_association(const std::wstring& ext, const std::wstring& command, const std::wstring& icon,
                          const std::wstring& description, const std::wstring& default_type);
// Gives the type back to the handler kept under "\Previous", when there is one.
void restore_file_association(const std::wstring& ext);
