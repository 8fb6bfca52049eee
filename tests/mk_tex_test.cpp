// SPDX-License-Identifier: MIT
// TeX mode: a table of documents and their masks, the length and line ends
// kept for every input, the words at the same characters in a multi-byte
// and a single-byte encoding, and a LaTeX article checked by the program.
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
    mk_mask(MK_TEX, text);
    return text;
}

struct MaskCase {
    const char* in;
    const char* out;
};

// Each input over its mask, character for character: the mask is taken of
// the CP866 form (one byte a letter), so a blanked letter is one blank.
const MaskCase TEX_CASES[] = {
    // Commands go, the text arguments stay, braces go.
    {R"(\textbf{слово} и \emph{другое}.)", R"(        слово  и       другое .)"},
    {R"(\section{Введение}\footnote{Сноска})", R"(         Введение           Сноска )"},
    {R"(\section*{Итог} \LaTeX{} и \@.)", R"(          Итог           и   .)"},
    // Optional arguments go, but the short title and an item's label.
    {R"(\\[2pt] \documentclass[a4paper,12pt]{article} текст)",
     R"(                                              текст)"},
    {R"(\section[Кратко]{Длинно} \item[Пункт] текст)",
     R"(         Кратко  Длинно        Пункт  текст)"},
    // Arguments that name things go whole.
    {R"(см.~\ref{рис:схема}, \eqref{ур} и \pageref{стр})",
     R"(см.                ,            и              )"},
    {R"(\label{метка}\cite{Иванов}\citep[с.~5]{Петров}\citet{ключ})",
     R"(                                                          )"},
    {R"(\usepackage[russian]{babel}\input{глава}\include{часть} да)",
     R"(                                                        да)"},
    {R"(\href{http://пример.рф}{Сайт} и \url{http://сайт.рф})",
     R"(                        Сайт  и                     )"},
    {R"(\url{http://сайт.рф/%20x} текст)", R"(                          текст)"},
    {R"(\includegraphics[width=5cm]{рисунок} \bibliography{лит})",
     R"(                                                       )"},
    {R"(\newcommand{\vect}[1]{текст #1}\renewcommand\kk{слово} да)",
     R"(                                                       да)"},
    {R"(\multicolumn{2}{c}{Итого} \textcolor{red}{Важно})",
     R"(                   Итого                  Важно )"},
    {R"(\verb|\слово| и \verb*+код+ и \lstinline{кот})",
     R"(              и             и                )"},
    // Math in all its forms.
    {R"(Пусть $x = \text{икс}$ и $$y$$, \(z\) или \[w\].)",
     R"(Пусть                  и      ,       или      .)"},
    {R"(цена \$5 и $a\$b$ -- всё)", R"(цена   5 и           всё)"},
    // Comments, but not an escaped percent.
    {R"(текст % комментарий)", R"(текст              )"},
    {R"(50\% всех % а это нет)", R"(50   всех            )"},
    // Inside words: \- joins the word, the rest moves left.
    {R"(при\-мер и ма\-те\-ма\-ти\-ка, \-начало)", R"(пример   и математика        ,   начало)"},
    {R"(\textbf{вы\-бор})", R"(        выбор   )"},
    // Ties, dashes and quotes are blanks; one hyphen is part of a word.
    {R"(слово--слово---слово~и из-за)", R"(слово  слово   слово и из-за)"},
    {R"(``кавычки'' и <<ёлочки>>, и 'апостроф')", R"(  кавычки   и   ёлочки  , и 'апостроф')"},
    // A formula or an argument never closed ends with its paragraph.
    {"$x и y\n\nабзац \\textbf{жирный\n\nдальше", "      \n\nабзац         жирный\n\nдальше"},
    {"\\label{ключ\n\nабзац", "           \n\nабзац"},
    // Line ends stay inside everything that is blanked, CR LF as well.
    {"\\begin{verbatim}\r\nкод\r\n\\end{verbatim}\r\nтекст",
     "                \r\n   \r\n              \r\nтекст"},
};

TEST(MkTexTest, Cases) {
    for (const MaskCase& c : TEX_CASES) {
        SCOPED_TRACE(c.in);
        const std::string in = W(c.in);
        const std::string out = masked(in);
        EXPECT_EQ(utf8_of(out), c.out);
        expect_shape(in, out);
    }
}

// A document over several lines, each line over its mask.
using MaskLines = std::vector<MaskCase>;

std::string joined(const MaskLines& lines, const char* MaskCase::*part) {
    std::string s;
    for (const MaskCase& l : lines) s += std::string(l.*part) + (&l == &lines.back() ? "" : "\n");
    return s;
}

// Environments: their names go, math and verbatim bodies go whole, the
// column format of a table goes.
TEST(MkTexTest, Environments) {
    const MaskLines docs[] = {
        {{R"(\begin{equation*})", R"(                 )"},
         {R"(E = mc^2 \text{энергия})", R"(                       )"},
         {R"(\end{equation*}\begin{align}a\end{align}\begin{gather*}b\end{gather*}текст)",
          R"(                                                                     текст)"}},
        {{R"(\begin{lstlisting}[language=C])", R"(                              )"},
         {R"(// камент)", R"(         )"},
         {R"(\end{lstlisting}\begin{comment}черновек\end{comment}да)",
          R"(                                                    да)"},
         {R"(\begin{minted}{c}код\end{minted}\begin{verbatim*}x\end{verbatim*}да)",
          R"(                                                                 да)"}},
        {{R"(\begin{figure}[htbp])", R"(                    )"},
         {R"(\caption[Кратко]{Схема опыта}\label{рис:опыт})",
          R"(         Кратко  Схема опыта                 )"},
         {R"(\end{figure})", R"(            )"},
         {R"(\begin{tabular}{|l|c|})", R"(                      )"},
         {R"(Имя & Значение \\ \hline)", R"(Имя   Значение          )"},
         {R"(\end{tabular})", R"(             )"}},
        // A verbatim environment never closed runs to the end.
        {{R"(\begin{verbatim})", R"(                )"},
         {R"(текст)", R"(     )"},
         {R"()", R"()"},
         {R"(ещё)", R"(   )"}},
    };
    for (const MaskLines& doc : docs) {
        const std::string in = W(joined(doc, &MaskCase::in));
        SCOPED_TRACE(joined(doc, &MaskCase::in));
        const std::string out = masked(in);
        EXPECT_EQ(utf8_of(out), joined(doc, &MaskCase::out));
        expect_shape(in, out);
    }
}

// In UTF-8 (two bytes a letter) every word of the mask starts at the same
// character of the document and holds the same letters as in CP866.
TEST(MkTexTest, MultiByteTextMasksAlike) {
    for (const MaskCase& c : TEX_CASES) {
        SCOPED_TRACE(c.in);
        const std::string in = c.in;
        const std::string out = masked(in);
        expect_shape(in, out);
        std::vector<std::pair<std::size_t, std::string>> want;
        const std::string single = W(in);
        for (const auto& [at, word] : words_of(masked(single)))
            want.emplace_back(utf8_of(single.substr(0, at)).size(), utf8_of(word));
        EXPECT_EQ(words_of(out), want);
    }
}

// Any bytes at all, markup cut off anywhere: the length and the line ends
// stay; where no discretionary hyphen is, every byte left is the byte that
// was there.
TEST(MkTexTest, ArbitraryInputKeepsItsShape) {
    const std::vector<std::string> tokens = {"\\",
                                             "{",
                                             "}",
                                             "[",
                                             "]",
                                             "$",
                                             "$$",
                                             "%",
                                             "-",
                                             "~",
                                             "'",
                                             "`",
                                             "<",
                                             ">",
                                             "&",
                                             "*",
                                             " ",
                                             "\n",
                                             "\n\n",
                                             "\r",
                                             ".",
                                             "a",
                                             "z",
                                             W("аб"),
                                             "\xff",
                                             "\\begin{verbatim}",
                                             "\\end{verbatim}",
                                             "\\begin{align*}",
                                             "\\end{align*}",
                                             "\\begin",
                                             "\\end",
                                             "\\verb",
                                             "\\label",
                                             "\\cite",
                                             "\\newcommand",
                                             "\\def",
                                             "\\section",
                                             "\\item",
                                             "\\\\",
                                             "\\(",
                                             "\\)",
                                             "\\[",
                                             "\\]",
                                             "\\-",
                                             "\\%"};
    test::mk_random_shapes(MK_TEX, tokens, "\\-");
}

// A short article: every correct word is known, the one misspelling in the
// prose is found, and the misspellings in comments, keys, math, verbatim
// text and definitions are not prose.
TEST(MkTexTest, ArticleIsCheckedAsItsProse) {
    const std::string article = R"(\documentclass[12pt]{article}
\usepackage[utf8]{inputenc}
\usepackage[russian]{babel}
\newcommand{\vect}[1]{\mathbf{#1} черновек}
% Черновек: поправить до пятницы
\begin{document}
\title{Скорость звука в~воздухе}
\author{И.~И.~Иванов}
\maketitle
\section{Введение}\label{сек:введние}
Скорость звука зависит от температуры~\cite{ландау,иванов2020}.
При $T = 20\,^\circ\mathrm{C}$ она близка к $343$~м/с, см.
формулу~\eqref{ур:скорость} и рис.~\ref{рис:устоновка}.
\begin{equation}\label{ур:скорость}
  c = \sqrt{\frac{\gamma R T}{M}} \quad \text{где прочие велечины}
\end{equation}
\section[Опыт]{Описание опыта}
Опыт проводился в лаборатории; погрешность вы\-чис\-ле\-ний
не превышала 1\%. Результаты --- в таблице~\ref{таб:итог}.
\begin{figure}[htbp]
  \centering
  \includegraphics[width=0.6\textwidth]{установка_новоя.pdf}
  \caption{Схема установки}\label{рис:устоновка}
\end{figure}
\begin{table}[h]
  \begin{tabular}{|l|r|}
    \hline
    Температура & Скорость \\ \hline
    $0$ & $331$ \\ $20$ & $343$ \\ \hline
  \end{tabular}
  \caption{Результаты измирений}\label{таб:итог}
\end{table}
Код обработки: \verb|скорасть = путь / время|.
\begin{verbatim}
print("превед")
\end{verbatim}
\bibliographystyle{gost}
\bibliography{литиратура}
\end{document}
)";
    EXPECT_EQ(test::mk_unrecognised(masked(article)), "измирений\n");
}

}  // namespace
}  // namespace sver
