// SPDX-License-Identifier: MIT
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
// The extension of a file's name (what follows the last dot of the part
// after the last '/'), in lower case; "" when there is none, as for a name
// whose only dot leads it. Example: "src/Notes.MD" gives "md", ".profile"
// and "README" give "".
std::string mk_extension(std::string_view file_name);
// The mode a file's name calls for: .md .markdown; .html .htm .xhtml;
// .xml .xhp .svg; .tex .ltx .sty; .1 to .9 and .man; anything else plain
// (letter case of the extension ignored).
MkMode mk_by_extension(std::string_view file_name);

// Masks `text` (a whole document) for `mode`, as described above; MK_PLAIN
// and MK_AUTO leave it as it is. The length never changes, and a UTF-8 byte
// order mark at the start is kept. `utf8`: the text is UTF-8, so that a
// character reference of HTML or Markdown ("&nbsp;", "&#1087;") can be
// replaced by the character itself (see mk_reference).
void mk_mask(MkMode mode, std::string& text, bool utf8 = false);

// The masks of the single modes (mk_md.cpp, mk_html.cpp, mk_tex.cpp,
// mk_nroff.cpp); mk_mask chooses among them.
void mk_mask_markdown(std::string& text, bool utf8);
void mk_mask_html(std::string& text, bool xml, bool utf8);
void mk_mask_tex(std::string& text);
void mk_mask_nroff(std::string& text);

// A character reference of HTML (and of Markdown, which takes HTML's) in
// prose, at src[at]: "&" and a name and ";", "&#" and decimal digits, "&#x"
// and hex digits (";" optional after digits), read as HTML5 reads it. When
// there is one, writes what stands for it over out[at, at + length) and
// gives its length: the character's UTF-8 bytes padded with blanks when
// `utf8` and they fit in the reference, else blanks. 0, with out unchanged,
// when there is none (a name HTML5 does not know included). Example, UTF-8:
// "&#1087;" (7 bytes) gives "п" and 5 blanks; "&nbsp;" gives C2 A0 and 4
// blanks; in CP1251 both give blanks. (mk_html.cpp)
std::size_t mk_reference(std::string_view src, std::size_t at, bool utf8, std::string& out);

}  // namespace sver
