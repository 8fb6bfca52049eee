// SPDX-License-Identifier: MIT
// Document modes: names, the choice by extension, and the dispatch (see
// mk.h). The masks themselves are one file a mode.
#include "markup/mk.h"

#include <array>

namespace sver {

namespace {

// A pair read in both directions: mk_by_name looks it up by name, mk_name by mode.
struct MkName {
    MkMode mode;
    const char* name;
};
// The array size must match the entries: a spare element would hold a null name, which the
// comparison in mk_by_name cannot take.
constexpr std::array<MkName, 7> MK_NAMES = {{{MK_PLAIN, "plain"},
                                             {MK_MARKDOWN, "markdown"},
                                             {MK_HTML, "html"},
                                             {MK_XML, "xml"},
                                             {MK_TEX, "tex"},
                                             {MK_NROFF, "nroff"},
                                             {MK_AUTO, "auto"}}};

struct MkExtension {
    const char* ext;
    MkMode mode;
};
// Extensions stand without their dot and in lower case, because mk_extension folds the file's own
// before the exact comparison.
constexpr std::array<MkExtension, 12> MK_EXTENSIONS = {{{"md", MK_MARKDOWN},
                                                        {"markdown", MK_MARKDOWN},
                                                        {"html", MK_HTML},
                                                        {"htm", MK_HTML},
                                                        {"xhtml", MK_HTML},
                                                        {"xml", MK_XML},
                                                        {"xhp", MK_XML},
                                                        {"svg", MK_XML},
                                                        {"tex", MK_TEX},
                                                        {"ltx", MK_TEX},
                                                        {"sty", MK_TEX},
                                                        {"man", MK_NROFF}}};

}  // namespace

bool mk_by_name(std::string_view name, MkMode& mode) {
    for (const MkName& n : MK_NAMES)
        if (name == n.name) {
            // Written only on a match, so after a false result the caller's mode is unchanged.
            mode = n.mode;
            return true;
        }
    return false;
}

const char* mk_name(MkMode mode) {
    for (const MkName& n : MK_NAMES)
        if (n.mode == mode) return n.name;
    return "plain";
}

std::string mk_extension(std::string_view file_name) {
    const std::size_t slash = file_name.rfind('/');
    // Directories go first, so that a dot in one is not taken for the extension's:
    // "notes.d/README" has none.
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string ext(file_name.substr(dot + 1));
    // Folds ASCII letters only, whatever the locale; bytes of other alphabets pass unchanged.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

MkMode mk_by_extension(std::string_view file_name) {
    const std::string ext = mk_extension(file_name);
    // Manual sections are one digit: "ls.1" is nroff, while "ls.0" and "ls.10" match nothing in
    // the table either and come out plain.
    if (ext.size() == 1 && ext[0] >= '1' && ext[0] <= '9') return MK_NROFF;
    for (const MkExtension& e : MK_EXTENSIONS)
        if (ext == e.ext) return e.mode;
    return MK_PLAIN;
}

void mk_mask(MkMode mode, std::string& text, bool utf8) {
    if (mode == MK_PLAIN || mode == MK_AUTO) return;
    // The byte order mark is no part of the document's markup (a parser
    // would take it for text or drop it): the mask sees what follows it.
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    // substr stops at the end of the text, so one shorter than three bytes simply compares
    // unequal.
    const bool bom = std::string_view(text).substr(0, BOM.size()) == BOM;
    std::string body = bom ? text.substr(BOM.size()) : std::string();
    // Without a mark the mask works directly on the caller's string; with one, on the copy that
    // lacks it.
    std::string& t = bom ? body : text;
    switch (mode) {
        case MK_MARKDOWN: mk_mask_markdown(t, utf8); break;
        case MK_HTML: mk_mask_html(t, false, utf8); break;
        case MK_XML: mk_mask_html(t, true, utf8); break;
        case MK_TEX: mk_mask_tex(t); break;
        case MK_NROFF: mk_mask_nroff(t); break;
        // These two have returned above; they are listed so that the switch names every mode.
        case MK_PLAIN:
        case MK_AUTO: break;
    }
    // Puts the masked body back behind the mark, whose three bytes stay in place; since a mask
    // keeps the length, offsets still agree with the original file.
    if (bom) text.replace(BOM.size(), std::string::npos, body);
}

}  // namespace sver
