// Document modes: which parts of a marked-up file are prose to check. A
// mode masks a document in place: every byte that is not prose (tags,
// commands, code, link targets, comments, math) becomes a blank, line ends
// stay, and the prose keeps its bytes where they were. So the masked text
// is checked as plain text, and every word found has the line and column it
// has in the original file. The markup of every mode is ASCII, so the
// masks work on the bytes of any encoding the program reads (UTF-8, CP866,
// CP1251, KOI8-R). Knows nothing of dictionaries or the screen.
#pragma once

#include <string>
#include <string_view>

namespace sver {

enum MkMode { MK_PLAIN, MK_MARKDOWN, MK_HTML, MK_XML, MK_TEX, MK_NROFF, MK_AUTO };

// The mode of a --mode name ("plain", "markdown", "html", "xml", "tex",
// "nroff", "auto"); false for any other name.
bool mk_by_name(std::string_view name, MkMode& mode);
// The name of a mode, as mk_by_name takes it.
const char* mk_name(MkMode mode);
// The mode a file's name calls for: .md .markdown; .html .htm .xhtml;
// .xml .xhp .svg; .tex .ltx .sty; .1 to .9 and .man; anything else plain
// (letter case of the extension ignored).
MkMode mk_by_extension(std::string_view file_name);

// Masks `text` (a whole document) for `mode`, as described above; MK_PLAIN
// and MK_AUTO leave it as it is. The length never changes.
void mk_mask(MkMode mode, std::string& text);

// The masks of the single modes (mk_md.cpp, mk_html.cpp, mk_tex.cpp,
// mk_nroff.cpp); mk_mask chooses among them.
void mk_mask_markdown(std::string& text);
void mk_mask_html(std::string& text, bool xml);
void mk_mask_tex(std::string& text);
void mk_mask_nroff(std::string& text);

}  // namespace sver
