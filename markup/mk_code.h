// SPDX-License-Identifier: MIT
// The prose of source code: comments and string literals. A mask of the
// same kind as the document modes' (markup/mk.h): every byte of code, of a
// comment's or a literal's delimiters and of an escape sequence becomes a
// blank, line ends stay, and the text of comments and literals keeps its
// bytes where they were. Works on the bytes of any ASCII-compatible
// encoding. Knows nothing of dictionaries.
#pragma once

#include <string>
#include <string_view>

namespace sver {

// The languages whose comments and literals the mask knows.
enum MkCode {
    MK_CODE_NONE,    // not source code
    MK_CODE_C,       // /* */ and // comments, "" strings, '' characters
    MK_CODE_CPP,     // C's, and raw strings R"x(...)x"
    MK_CODE_JS,      // C's, '' strings and `` templates
    MK_CODE_GO,      // C's, and `` raw strings
    MK_CODE_RUST,    // C's with nested /* */, raw strings r#"..."#, lifetimes
    MK_CODE_PYTHON,  // # comments, '' "" ''' """ strings
    MK_CODE_SHELL,   // # comments where a word begins, '' and "" strings
    MK_CODE_LUA,     // -- and --[[ ]] comments, '' "" and [[ ]] strings
};

// The language of a name: the language identifiers editors send ("c",
// "cpp", "javascript", "javascriptreact", "typescript", "go", "rust",
// "python", "shellscript", "sh", "bash", "lua"); false for any other.
bool mk_code_by_name(std::string_view name, MkCode& code);
// The language a file's name calls for: .c .h; .cpp .cc .cxx .hpp .hh .hxx;
// .js .mjs .cjs .jsx .ts .tsx; .go; .rs; .py; .sh .bash; .lua (letter case
// ignored); MK_CODE_NONE for anything else.
MkCode mk_code_by_extension(std::string_view file_name);

// Masks `text` (a whole source file) as described above; MK_CODE_NONE
// leaves it as it is. The length never changes. Example, C:
// `x = 1; // два слова` gives `          два слова`, and
// `puts("при\nвет")` gives `      при  вет  `.
void mk_mask_code(MkCode code, std::string& text);

}  // namespace sver
