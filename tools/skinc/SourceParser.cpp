/*
 * Reads skin source text line by line into a SkinSource and stops at the first error, which it
 * reports with file and line. Each line is split into tokens, and its first word decides what the
 * line does: set a header field, add to a list, open a section, or put a record into the open
 * section. The parser remembers the open section between lines, so the order of lines matters
 * there. Checks that need the whole source, such as unique names and references to listed images,
 * wait until the last line is read. The result is filled in as parsing goes, so after a failure it
 * holds only a part.
 */
#include "tools/skinc/SourceParser.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <set>

#include "tools/skinc/Utf.h"

namespace {

// One unit of the fixed header field is kept for the closing NUL.
constexpr size_t max_header_text = SkinHeader::text_units - 1;
const std::set<std::wstring> auto_kinds { L"Auto.Button", L"Auto.Frame", L"Auto.Picture", L"Auto.Panel" };

// The flag lets a quoted text be refused where a keyword or number must stand, even when its
// characters would fit.
struct Token {
    std::wstring text;
    bool quoted { false };
};

class Parser {
public:
    Parser(const std::string& file, SkinSource& skin) : file(file), skin(skin) {}

    bool run(const std::string& text);
    std::string error;

private:
    // Returns false so that a check can report and leave in one statement. The line is an argument
    // because the final checks report lines read long before.
    bool fail(int at, const std::string& what)
    {
        error = file + ":" + std::to_string(at) + ": " + what;
        return false;
    }
    bool tokenize(const std::string& line, std::vector<Token>& tokens);
    bool statement(const std::vector<Token>& tokens);
    bool header_text(const std::vector<Token>& t, SourceText& field, const char* what);
    bool record(const std::vector<Token>& t, RecordKind kind);
    bool number(const Token& token, int64_t low, int64_t high, int64_t& value);
    bool colour(const Token& token, std::array<uint8_t, 4>& rgba);
    bool arguments(const std::vector<Token>& t, size_t count, const char* usage);
    bool resolve();
    bool check_node(const SourceNode& node, const char* what);

    std::string file;
    SkinSource& skin;
    // Counts from 1 while reading, so a stored line of 0 means that the item was never given.
    int line { 0 };
    // The section that receives records: a form, a control or a global section, and null before
    // the first of them. It points into a vector that may move its elements on push_back, so it is
    // set anew after each one.
    SourceNode* block { nullptr };
    // The form that receives controls and automatic controls, null while a global section is open.
    // Adding controls does not move the form itself, so the pointer holds until the next form
    // line.
    SourceNode* form { nullptr };
};

std::string narrow(const std::wstring& text) { return units_to_utf8(text); }

// A line may end in "\n" or "\r\n", and the last one needs no ending. Blank lines and comments
// give no tokens, but they are counted so that reported lines match the file.
bool Parser::run(const std::string& text)
{
    size_t start = 0;
    // With <=, a text that ends in a newline gives one more empty line, which does nothing. The
    // loop ends because start moves past the end of the text after the last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string current = text.substr(start, end - start);
        if (!current.empty() && current.back() == '\r')
            current.pop_back();
        ++line;
        std::vector<Token> tokens;
        if (!tokenize(current, tokens))
            return false;
        if (!tokens.empty() && !statement(tokens))
            return false;
        start = end + 1;
    }
    if (skin.name.line == 0)
        return fail(1, "the source names no skin (a line: skin \"Name\")");
    // Run only now, so a record may name an image or typeface that is listed further down.
    return resolve();
}

// Splits at spaces and tabs. A closing quote ends its token as well, so "a"b gives the two tokens
// a and b. Tokens found before an error stay in the vector, but the caller then stops.
bool Parser::tokenize(const std::string& text, std::vector<Token>& tokens)
{
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // A colour is written #RRGGBB, so a comment is a '#' that begins the line or stands alone.
        if (c == '#' && (tokens.empty() || i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t'))
            break;
        Token token;
        std::string bytes;
        auto flush = [&] {
            std::wstring units;
            if (!utf8_to_units(bytes, units))
                return fail(line, "the text is not UTF-8");
            token.text += units;
            bytes.clear();
            return true;
        };
        // Outside quotes, everything up to the next blank belongs to the token, and quotes and
        // backslashes within it are plain characters.
        if (c != '"') {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t')
                bytes.push_back(text[i++]);
        } else {
            token.quoted = true;
            // Starts behind the opening quote. On leaving the loop i is at the closing quote, and
            // the step after the loop passes it.
            for (++i;; ++i) {
                if (i >= text.size())
                    return fail(line, "the quoted text has no closing quote");
                const char next = text[i];
                if (next == '"')
                    break;
                if (next != '\\') {
                    bytes.push_back(next);
                    continue;
                }
                if (++i >= text.size())
                    return fail(line, "the quoted text ends in a lone backslash");
                const char e = text[i];
                if (e == 'n' || e == 't' || e == '"' || e == '\\') {
                    bytes.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                    continue;
                }
                if (e != 'u')
                    return fail(line, std::string("unknown escape \\") + e + " (known: \\n \\t \\\" \\\\ \\uXXXX)");
                unsigned unit = 0;
                const char* digits = text.data() + i + 1;
                if (i + 4 >= text.size() || std::from_chars(digits, digits + 4, unit, 16).ptr != digits + 4)
                    return fail(line, "\\u needs four hexadecimal digits");
                // Text before the escape has to be in the token before the unit is added, or the
                // two would change places.
                if (!flush())
                    return false;
                token.text.push_back(static_cast<wchar_t>(unit));
                // Leaves i on the last digit; the loop's own step moves on from there.
                i += 4;
            }
            ++i;
        }
        if (!flush())
            return false;
        tokens.push_back(std::move(token));
    }
    return true;
}

// The count leaves out the keyword. Callers must test this before they index the tokens, which is
// why it stands first in their conditions.
bool Parser::arguments(const std::vector<Token>& t, size_t count, const char* usage)
{
    if (t.size() != count + 1)
        return fail(line, std::string("expected: ") + usage);
    return true;
}

// Accepts a whole number from low to high, both included, and writes value only on success.
bool Parser::number(const Token& token, int64_t low, int64_t high, int64_t& value)
{
    const std::string text = narrow(token.text);
    int64_t result = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is skipped by hand.
    if (begin != end && *begin == '+')
        ++begin;
    auto [ptr, code] = std::from_chars(begin, end, result);
    // The end pointer catches trailing characters, as in 12px. A number too large for 64 bits sets
    // an error code and gets this same message instead of the range one.
    if (token.quoted || code != std::errc() || ptr != end || begin == end)
        return fail(line, "\"" + text + "\" is not a whole number");
    if (result < low || result > high)
        return fail(line, text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    value = result;
    return true;
}

// Fills in alpha 255 first, and only the nine-character form overwrites it. So #FF0000 gives 255,
// 0, 0, 255, and #FF000080 gives 255, 0, 0, 128.
bool Parser::colour(const Token& token, std::array<uint8_t, 4>& rgba)
{
    const std::string text = narrow(token.text);
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return fail(line, "a colour is #RRGGBB or #RRGGBBAA, not \"" + text + "\"");
    rgba[3] = 255;
    // Each step reads two digits behind the '#': i = 2 reads characters 3 and 4 into rgba[1].
    // Seven characters give three steps and nine give four.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned byte = 0;
        auto [ptr, code] = std::from_chars(text.data() + 1 + i, text.data() + 3 + i, byte, 16);
        if (code != std::errc() || ptr != text.data() + 3 + i)
            return fail(line, "a colour is #RRGGBB or #RRGGBBAA, not \"" + text + "\"");
        rgba[i / 2] = static_cast<uint8_t>(byte);
    }
    return true;
}

// Serves both header texts. The length is counted in 16-bit units, so a character outside the
// basic plane counts as two. A NUL is refused because the field is filled up with zeros, and the
// text would seem to end there.
bool Parser::header_text(const std::vector<Token>& t, SourceText& field, const char* what)
{
    if (!arguments(t, 1, (std::string(what) + " \"text\"").c_str()))
        return false;
    // The stored line shows whether the field was set, so even an empty text counts as given.
    if (field.line != 0)
        return fail(line, std::string("the ") + what + " was given already on line " + std::to_string(field.line));
    if (t[1].text.size() > max_header_text)
        return fail(line, std::string("the ") + what + " has more than 31 characters");
    if (t[1].text.find(L'\0') != std::wstring::npos)
        return fail(line, std::string("the ") + what + " holds a NUL");
    field = { t[1].text, line };
    return true;
}

// Handles the lines that change the header, the lists or the open section first; any other word
// must be a record type. Each branch checks its argument count before it uses the arguments.
bool Parser::statement(const std::vector<Token>& t)
{
    const std::wstring& word = t[0].text;
    if (t[0].quoted)
        return fail(line, "a line begins with a keyword, not a quoted text");
    if (word == L"skin")
        return header_text(t, skin.name, "skin");
    if (word == L"devices") {
        if (!header_text(t, skin.devices, "devices"))
            return false;
        // The letters may come in any order and number, and an empty text passes too.
        if (skin.devices.text.find_first_not_of(L"SP") != std::wstring::npos)
            return fail(line, "device letters are S (Smartphone) and P (Pocket PC)");
        return true;
    }
    if (word == L"design") {
        int64_t width = 0;
        int64_t height = 0;
        if (!arguments(t, 2, "design WIDTH HEIGHT") || !number(t[1], 0, 32767, width) || !number(t[2], 0, 32767, height))
            return false;
        // Either both sides are zero, which keeps a slot free, or neither is: 0 0 and 240 320
        // pass, 0 320 does not.
        if ((width == 0) != (height == 0))
            return fail(line, "a design size with one side 0 would be chosen for any screen; use 0 0 for an empty slot");
        if (skin.design_sizes.size() == SkinHeader::slot_count)
            return fail(line, "a skin has at most 32 design sizes");
        skin.design_sizes.push_back({ static_cast<int32_t>(width), static_cast<int32_t>(height) });
        return true;
    }
    if (word == L"image" || word == L"typeface") {
        if (!arguments(t, 1, word == L"image" ? "image \"path/without/extension\"" : "typeface \"height bold italic underline Face\""))
            return false;
        std::vector<SourceText>& list = word == L"image" ? skin.pictures : skin.fonts;
        // A name may stand in its list once, since records refer to it by name and its position
        // becomes the number they store.
        for (const SourceText& listed : list) {
            if (listed.text == t[1].text)
                return fail(line, "\"" + narrow(t[1].text) + "\" is listed already on line " + std::to_string(listed.line));
        }
        if (t[1].text.empty() || t[1].text.find(L'\0') != std::wstring::npos)
            return fail(line, "the listed name is empty or holds a NUL");
        list.push_back({ t[1].text, line });
        return true;
    }
    if (word == L"form" || word == L"global") {
        if (!arguments(t, 1, word == L"form" ? "form NAME" : "global NAME"))
            return false;
        std::vector<SourceNode>& nodes = word == L"form" ? skin.forms : skin.globals;
        // This may move the nodes pushed earlier, so block and form are both set again right after
        // it.
        nodes.push_back({ t[1].text, line, {}, {}, {} });
        block = &nodes.back();
        form = word == L"form" ? block : nullptr;
        return true;
    }
    if (word == L"control") {
        if (!arguments(t, 1, "control NAME"))
            return false;
        if (!form)
            return fail(line, "a control belongs to a form: put a \"form NAME\" line before it");
        // Only the controls of this form can move here, so form stays good while block is taken
        // afresh.
        form->controls.push_back({ t[1].text, line, {}, {}, {} });
        block = &form->controls.back();
        return true;
    }
    if (word == L"auto") {
        if (!arguments(t, 2, "auto CONTROL KIND"))
            return false;
        // Once a control line has been read, block points to that control and no longer equals
        // form, which is what enforces the order the message asks for.
        if (!form || block != form)
            return fail(line, "an automatic control is listed in its form, before the form's controls");
        if (!auto_kinds.count(t[2].text))
            return fail(line, "\"" + narrow(t[2].text) + "\" is no control kind (Auto.Button, Auto.Frame, Auto.Picture, Auto.Panel)");
        form->pairs.push_back({ t[1].text, t[2].text, line });
        return true;
    }
    static const std::map<std::wstring, RecordKind> kinds {
        { L"int", RecordKind::integer }, { L"point", RecordKind::point }, { L"string", RecordKind::string },
        { L"picture", RecordKind::picture }, { L"color", RecordKind::color }, { L"font", RecordKind::font },
    };
    auto kind = kinds.find(word);
    if (kind == kinds.end())
        return fail(line, "unknown keyword \"" + narrow(word) + "\"");
    // Without this test, a record ahead of every section would be stored through a null pointer.
    if (!block)
        return fail(line, "a record belongs to a form, control or global section: put one before it");
    return record(t, kind->second);
}

// Parses one record into a local value and adds it to the open section only when all of it is
// good. Picture and font names are kept as text here; resolve turns them into numbers.
bool Parser::record(const std::vector<Token>& t, RecordKind kind)
{
    SourceRecord r;
    r.kind = kind;
    r.line = line;
    // The argument count is not checked yet at this point, so the key is read only if it is there.
    if (t.size() >= 2)
        r.key = t[1].text;
    int64_t v = 0;
    switch (kind) {
    case RecordKind::integer:
        if (!arguments(t, 2, "int KEY NUMBER") || !number(t[2], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
            return false;
        r.integer = static_cast<int32_t>(v);
        break;
    case RecordKind::point: {
        int64_t y = 0;
        if (!arguments(t, 3, "point KEY X Y") || !number(t[2], -32768, 32767, v) || !number(t[3], -32768, 32767, y))
            return false;
        r.x = static_cast<int16_t>(v);
        r.y = static_cast<int16_t>(y);
        break;
    }
    case RecordKind::string:
        if (!arguments(t, 2, "string KEY \"text\""))
            return false;
        if (t[2].text.find(L'\0') != std::wstring::npos)
            return fail(line, "the string holds a NUL");
        r.text = t[2].text;
        break;
    case RecordKind::color:
        if (!arguments(t, 2, "color KEY #RRGGBB[AA]") || !colour(t[2], r.rgba))
            return false;
        break;
    case RecordKind::picture: {
        // Eleven arguments: the key, the image, eight numbers in t[3] to t[10], and the mode in
        // t[11].
        if (!arguments(t, 11, "picture KEY \"image\" X0 Y0 X1 Y1 X2 Y2 X3 Y3 stretch|tile"))
            return false;
        r.reference = t[2].text;
        for (size_t i = 0; i < 8; ++i) {
            if (!number(t[3 + i], 0, 65535, v))
                return false;
            r.points[i] = static_cast<uint16_t>(v);
        }
        if (t[11].text != L"stretch" && t[11].text != L"tile")
            return fail(line, "a picture ends in stretch or tile");
        r.stretch = t[11].text == L"stretch";
        break;
    }
    case RecordKind::font:
        if (!arguments(t, 2, "font KEY \"typeface\""))
            return false;
        r.reference = t[2].text;
        break;
    }
    // Tested after the switch, so a line with too few arguments gets the usage message instead. A
    // key written as "" ends up here.
    if (r.key.empty())
        return fail(line, "the record has no name");
    block->records.push_back(std::move(r));
    return true;
}

// Checks one node by itself, without its controls. NULs are refused because stored names end at
// the first one.
bool Parser::check_node(const SourceNode& node, const char* what)
{
    if (node.name.empty() || node.name.find(L'\0') != std::wstring::npos)
        return fail(node.line, std::string("the ") + what + "'s name is empty or holds a NUL");
    // The kind is part of the key, so "int A" and "point A" may stand in one node, but two "int A"
    // may not.
    std::map<std::pair<RecordKind, std::wstring>, int> keys;
    for (const SourceRecord& r : node.records) {
        auto [at, fresh] = keys.emplace(std::make_pair(r.kind, r.key), r.line);
        if (!fresh)
            return fail(r.line, "\"" + narrow(r.key) + "\" of this type is given already on line " + std::to_string(at->second));
        if (r.key.find(L'\0') != std::wstring::npos)
            return fail(r.line, "the record name holds a NUL");
    }
    return true;
}

// Makes the checks that need the whole source and fills in each record's index. The writer relies
// on them: it sorts by names that must be unique and stores the indexes as they are.
bool Parser::resolve()
{
    // Gives the position in the list, or -1. Both returns are int64_t because a lambda must deduce
    // one type from all of them.
    auto find = [](const std::vector<SourceText>& list, const std::wstring& text) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].text == text)
                return static_cast<int64_t>(i);
        }
        return int64_t { -1 };
    };
    auto references = [&](SourceNode& node) {
        for (SourceRecord& r : node.records) {
            if (r.kind == RecordKind::picture) {
                const int64_t i = find(skin.pictures, r.reference);
                if (i < 0)
                    return fail(r.line, "the image \"" + narrow(r.reference) + "\" is not listed (add: image \"" + narrow(r.reference) + "\")");
                // A picture record stores its number in one byte, so 255 is the last that fits.
                // Fonts have 32 bits and need no such limit.
                if (i > 255)
                    return fail(r.line, "the image \"" + narrow(r.reference) + "\" is number " + std::to_string(i) + " of the list; a picture record reaches only the first 256");
                r.index = static_cast<uint32_t>(i);
            } else if (r.kind == RecordKind::font) {
                const int64_t i = find(skin.fonts, r.reference);
                if (i < 0)
                    return fail(r.line, "the typeface \"" + narrow(r.reference) + "\" is not listed (add: typeface \"" + narrow(r.reference) + "\")");
                r.index = static_cast<uint32_t>(i);
            }
        }
        return true;
    };
    // Looks at one list at a time, so two forms may each have a control of the same name, and a
    // form may share its name with a global section. Each node's own records are checked on the
    // way.
    auto unique = [&](const std::vector<SourceNode>& nodes, const char* what) {
        std::map<std::wstring, int> names;
        for (const SourceNode& node : nodes) {
            auto [at, fresh] = names.emplace(node.name, node.line);
            if (!fresh)
                return fail(node.line, std::string("the ") + what + " \"" + narrow(node.name) + "\" is given already on line " + std::to_string(at->second));
            if (!check_node(node, what))
                return false;
        }
        return true;
    };
    if (!unique(skin.forms, "form") || !unique(skin.globals, "global section"))
        return false;
    for (SourceNode& form : skin.forms) {
        if (!references(form) || !unique(form.controls, "control"))
            return false;
        // references looks only at a node's own records, so the controls need a pass of their own.
        for (SourceNode& control : form.controls) {
            if (!references(control))
                return false;
        }
        std::set<std::wstring> listed;
        // An automatic control may be listed once and needs a control section in the same form.
        // This has to wait until now, because those sections come after the auto lines.
        for (const SourcePair& pair : form.pairs) {
            if (!listed.insert(pair.control).second)
                return fail(pair.line, "the automatic control \"" + narrow(pair.control) + "\" is listed twice");
            auto has = [&](const SourceNode& c) { return c.name == pair.control; };
            if (std::none_of(form.controls.begin(), form.controls.end(), has))
                return fail(pair.line, "the automatic control \"" + narrow(pair.control) + "\" has no \"control " + narrow(pair.control) + "\" section in this form");
        }
    }
    for (SourceNode& global : skin.globals) {
        if (!references(global))
            return false;
    }
    return true;
}

}

// Whatever skin held before is dropped, also when parsing fails. error is written only on failure.
bool parse_skin_source(const std::string& text, const std::string& file, SkinSource& skin, std::string& error)
{
    skin = SkinSource();
    skin.file = file;
    Parser parser(file, skin);
    if (parser.run(text))
        return true;
    error = parser.error;
    return false;
}
