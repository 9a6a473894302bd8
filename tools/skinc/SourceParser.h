#pragma once
#include <string>

#include "tools/skinc/SkinSource.h"

// A skin source is UTF-8 text, one statement per line; blanks and indentation are free, and a '#'
// that begins a line or stands alone starts a comment. Texts are bare words or "quoted" with the
// escapes \n \t \" \\ and \uXXXX (one UTF-16 unit).
//
//   skin "Meloran_1.00"          the skin's name, at most 31 characters
//   devices "PS"                 S Smartphone, P Pocket PC; empty for every device
//   design 240 320               up to 32 design sizes in table order; 0 0 is an empty slot
//   image "main/background"      the picture list, names without extension, in list order
//   typeface "10 1 0 0 Tahoma"   the font list: height bold italic underline face
//
//   form NAME | global NAME      a form variant (a node of the form tree) or a global section
//   control NAME                 a control node of the form above
//   auto CONTROL KIND            an automatic control of the form above, before its controls, in
//                                creation order; KIND is Auto.Button, Auto.Frame, Auto.Picture or
//                                Auto.Panel, and the form needs a control of that name
//
// Records belong to the last form, control or global line:
//   int KEY -12 | point KEY X Y | string KEY "text" | color KEY #RRGGBB[AA]
//   picture KEY "image" X0 Y0 X1 Y1 X2 Y2 X3 Y3 stretch|tile
//   font KEY "typeface"
// Pictures and fonts are named by their list entries. Order does not matter to the compiled skin.

// Reads a skin source. On a fault, `error` is "file:line: what is wrong" and the result is false.
bool parse_skin_source(const std::string& text, const std::string& file, SkinSource& skin, std::string& error);
