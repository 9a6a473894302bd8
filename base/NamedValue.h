#pragma once

// One row of a value/keyword table. A table ends at the first row whose name is null.
struct NamedValue {
    int value;
    const char* name;
    // The keyword in UTF-16; when null the 8-bit name, widened, is used.
    const wchar_t* wide_name;
};

// 1 "true", 0 "false", 1 "True", 0 "False", 1 "TRUE", 0 "FALSE", 1 "1", 0 "0", then the end row.
extern const NamedValue bool_names[];
