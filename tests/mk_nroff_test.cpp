// SPDX-License-Identifier: MIT
// nroff mode: a table of manual page pieces and their masks, the length and
// line ends kept for every input, the words at the same characters in a
// multi-byte and a single-byte encoding, and a manual page checked by the
// program.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "markup/mk.h"
#include "mk_util.h"
#include "test_util.h"

namespace sver {
namespace {

using test::expect_shape;
using test::iconv_conv;
using test::utf8_of;
using test::W;
using test::words_of;

std::string masked(std::string text) {
    mk_mask(MK_NROFF, text);
    return text;
}

// A line of a document over its mask, character for character: the mask is
// taken of the CP866 form (one byte a letter), so a blanked letter is one
// blank.
struct MaskLine {
    const char* in;
    const char* out;
};
using MaskLines = std::vector<MaskLine>;

std::string joined(const MaskLines& lines, const char* MaskLine::*part) {
    std::string s;
    for (const MaskLine& l : lines) s += std::string(l.*part) + (&l == &lines.back() ? "" : "\n");
    return s;
}

const MaskLines NROFF_CASES[] = {
    // Requests and macros without prose go whole, with their arguments.
    {{R"(.TH SVER 1 "2024" "sver 1.0" "Команды")", R"(                                      )"},
     {R"(.so man1/другой.1)", R"(                 )"},
     {R"(.ds Nm строка)", R"(             )"},
     {R"(.nr PD 0)", R"(        )"},
     {R"(.ft B)", R"(     )"},
     {R"(.sp 2)", R"(     )"},
     {R"(.in +4)", R"(      )"},
     {R"(.ti -2)", R"(      )"},
     {R"(.ne 3)", R"(     )"},
     {R"(.if n .ds Ещё строка)", R"(                    )"},
     {R"(.ie t .sp 1)", R"(           )"},
     {R"(.el .sp)", R"(       )"},
     {R"(.PP)", R"(   )"},
     {R"('br)", R"(   )"},
     {R"(.  UR http://сайт.рф)", R"(                    )"}},
    // Comments.
    {{R"(.\" комментарий)", R"(               )"},
     {R"('\" и такой)", R"(           )"},
     {R"(текст \" комментарий)", R"(текст               )"},
     {R"(текст \# тоже)", R"(текст        )"}},
    // Macros whose arguments are prose keep them, without the quotes.
    {{R"(.SH ИМЯ)", R"(    ИМЯ)"},
     {R"(.SH "СМ. ТАКЖЕ")", R"(     СМ. ТАКЖЕ )"},
     {R"(.SS Ключи)", R"(    Ключи)"},
     {R"(.B слово)", R"(   слово)"},
     {R"(.I "два слова" и)", R"(    два слова  и)"},
     {R"(.BR файл (5), каталог)", R"(    файл (5), каталог)"},
     {R"(.IR путь / имя)", R"(    путь / имя)"},
     {R"(.RB [ \-l ])", R"(    [   l ])"},
     {R"(.IB а б)", R"(    а б)"},
     {R"(.BI а б)", R"(    а б)"},
     {R"(.SH Имя \" и комментарий)", R"(    Имя                 )"}},
    // .TP takes the tag from the next line; .IP has it as its first
    // argument, the indent behind it is not prose.
    {{R"(.TP 8)", R"(     )"},
     {R"(.B \-l)", R"(     l)"},
     {R"(Список слов.)", R"(Список слов.)"},
     {R"(.IP "Первый тег" 4)", R"(     Первый тег   )"},
     {R"(.IP тег 4)", R"(    тег  )"},
     {R"(.IP \(bu 2)", R"(          )"}},
    // Font and size escapes, special characters, strings.
    {{R"(\fBжирный\fR и \fIкурсив\fP, \f(CWмоно\fR, \f[B]ещё\f[])",
      R"(   жирный    и    курсив   ,      моно   ,      ещё    )"},
     {R"(\s+2крупно\s0, \s-1мелко\s0, \s12двенадцать\s(12и\s[+2]всё)",
      R"(    крупно   ,     мелко   ,     двенадцать     и      всё)"},
     {R"(\(em тире \[em] и \*(Rq, \*[имя], \*Q и \n(PD, \n[рег])",
      R"(     тире       и      ,        ,     и      ,        )"},
     {R"(\e и \c и \ и \&. и \0 и \| и \w'ширина'слово\h'1i'да)",
      R"(   и    и   и   . и    и    и           слово      да)"}},
    // Inside words: \- is a hyphen and \% a hyphenation point, neither
    // splits the word; the rest moves left. At a word's edge they go.
    {{R"(из\-за, пере\%нос и кое\-как\&, тоже\-\-нет)",
      R"(из-за , перенос   и кое-как   , тоже    нет)"},
     {R"(\%начало и \-ключ, sver \- проверка)", R"(  начало и   ключ, sver    проверка)"},
     {R"(\fBпо\-русски\fR)", R"(   по-русски    )"}},
    // Macro definitions and ignored blocks to "..", examples to .EE.
    {{R"(.de XX)", R"(      )"},
     {R"(текст макроса)", R"(             )"},
     {R"(..)", R"(  )"},
     {R"(.ig КОНЕЦ)", R"(         )"},
     {R"(игнор)", R"(     )"},
     {R"(.КОНЕЦ)", R"(      )"},
     {R"(.EX)", R"(   )"},
     {R"($ echo превед | sver -l)", R"(                       )"},
     {R"(.EE)", R"(   )"},
     {R"(Текст.)", R"(Текст.)"}},
    // A table: options and format go, the data stays, T{ and T} go.
    {{R"(.TS)", R"(   )"},
     {R"(tab(:) box;)", R"(           )"},
     {R"(l l.)", R"(    )"},
     {R"(Имя:Значение)", R"(Имя:Значение)"},
     {R"(Ключ:T{)", R"(Ключ:  )"},
     {R"(длинный \fBтекст\fR)", R"(длинный    текст   )"},
     {R"(T})", R"(  )"},
     {R"(.TE)", R"(   )"},
     {R"(после)", R"(после)"}},
    // A table without its format line ends at .TE all the same.
    {{R"(.TS)", R"(   )"},
     {R"(Имя Значение)", R"(            )"},
     {R"(.TE)", R"(   )"},
     {R"(после)", R"(после)"}},
    // A block never closed runs to the end; CR LF line ends stay.
    {{".de XX\r", "      \r"}, {"текст\r", "     \r"}, {"", ""}},
    {{".B слово\r", "   слово\r"}, {"\\fIтекст\\fR\r", "   текст   \r"}},
};

TEST(MkNroffTest, Cases) {
    for (const MaskLines& doc : NROFF_CASES) {
        const std::string in = W(joined(doc, &MaskLine::in));
        SCOPED_TRACE(joined(doc, &MaskLine::in));
        const std::string out = masked(in);
        EXPECT_EQ(utf8_of(out), joined(doc, &MaskLine::out));
        expect_shape(in, out);
    }
}

// In UTF-8 (two bytes a letter) every word of the mask starts at the same
// character of the document and holds the same letters as in CP866.
TEST(MkNroffTest, MultiByteTextMasksAlike) {
    for (const MaskLines& doc : NROFF_CASES) {
        const std::string in = joined(doc, &MaskLine::in);
        SCOPED_TRACE(in);
        const std::string out = masked(in);
        expect_shape(in, out);
        std::vector<std::pair<std::size_t, std::string>> want;
        const std::string single = W(in);
        for (const auto& [at, word] : words_of(masked(single)))
            want.emplace_back(utf8_of(single.substr(0, at)).size(), utf8_of(word));
        EXPECT_EQ(words_of(out), want);
    }
}

// Any bytes at all, escapes and requests cut off anywhere: the length and
// the line ends stay; where no escape joins a word, every byte left is the
// byte that was there.
TEST(MkNroffTest, ArbitraryInputKeepsItsShape) {
    const std::vector<std::string> tokens = {
        "\\",  ".",   "'",   "\"",  "\n",  "\n.", "\n'", "\r",   " ",   "\t",    "(",
        "[",   "]",   "-",   "%",   "&",   "+",   "1",   "a",    "B",   W("аб"), "\xff",
        "\\f", "\\s", "\\(", "\\[", "\\*", "\\n", "\\w", "\\h'", "\\-", "\\%",   "\\\"",
        "SH",  "IP",  "de",  "..",  "TS",  "TE",  "EX",  "EE",   "ig",  "T{",    "T}"};
    test::mk_random_shapes(MK_NROFF, tokens, "\\");
}

// A short manual page: every correct word is known, the one misspelling in
// the prose is found, and those in comments, the example, a definition and
// the title line are not prose.
TEST(MkNroffTest, ManualPageIsCheckedAsItsProse) {
    const std::string page = R"(.\" Страница руководства; черновек, не для печати
.TH СЧЁТ 1 "март 2024" "счёт 1.2" "Команды пользователя"
.de Сл
\\fI\\$1\\fP превед
..
.SH ИМЯ
счёт \- подсчёт слов в текстовых файлах
.SH СИНТАКСИС
.B счёт
.RB [ \-с | \-\-строки ]
.RI [ файл ...]
.SH ОПИСАНИЕ
.B счёт
читает указанные файлы (или стандартный ввод) и выводит число
слов, строк и сим\%волов в каждом из них. Слова из\-за переноса
не раз\%ры\%ва\%ют\%ся.
.SS Ключи
.TP
.BR \-с ", " \-\-строки
Выводить только число строк.
.TP
.B \-\-помощь
Показать \fBкраткую\fR справку и \fIвыйти\fP.
.SH ПРИМЕРЫ
.EX
$ счёт \-с заметки.txt  # вывадит 12
.EE
.SH "КОД ВОЗВРАТА"
Ноль при успехе, единица при ошыбке
чтения \(em например, если файл не найден.
.SH "СМ. ТАКЖЕ"
.BR wc (1)
)";
    EXPECT_EQ(test::mk_unrecognised(masked(page)), "ошыбке\n");
}

}  // namespace
}  // namespace sver
