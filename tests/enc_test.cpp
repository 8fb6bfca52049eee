// SPDX-License-Identifier: MIT
// Encodings of text files: the conversion tables against the system's own
// converter (iconv), the detection on short, long and Latin-only texts, and
// the rebuilding of a changed line around its unchanged ends.
#include "textfile/enc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "test_util.h"

namespace sver {
namespace {

using test::iconv_conv;
using test::W;

// A UTF-8 text in one of the encodings, by its own table of iconv.
std::string in_enc(const std::string& utf8, EncKind e) {
    const char* names[] = {"CP866", "UTF-8", "CP1251", "KOI8-R"};
    return iconv_conv(utf8, "UTF-8", names[e]);
}

const unsigned char* B(const std::string& s) {
    return Cp866View::bytes_of(s.data());
}

// The CP866 form of a UTF-8 text, its soft hyphens and stress marks given
// the bytes of the marks.
std::string M(std::string utf8) {
    for (auto [mark, byte] : {std::pair{"\u00AD", ENC_SOFT_HYPHEN}, {"\u0301", ENC_STRESS}})
        for (std::size_t at; (at = utf8.find(mark)) != std::string::npos;)
            utf8.replace(at, 2, 1, static_cast<char>(byte));
    return W(utf8);
}

// The CP866 byte a code point reads as: the marks have bytes of their own,
// and the control codes that are those bytes read as no character.
int cp866_or_mark(char32_t u) {
    if (u == 0x00AD) return ENC_SOFT_HYPHEN;
    if (u == 0x0301) return ENC_STRESS;
    if (u == ENC_SOFT_HYPHEN || u == ENC_STRESS) return -1;
    return cp866_from_unicode(u);
}

TEST(EncTest, Names) {
    for (EncKind e : {ENC_CP866, ENC_UTF8, ENC_CP1251, ENC_KOI8R}) {
        SCOPED_TRACE(enc_name(e));
        EXPECT_EQ(enc_by_name(enc_name(e)), e);
    }
    struct Case {
        const char* name;
        EncKind e;
    } cases[] = {{"utf-8", ENC_UTF8},   {"Cp866", ENC_CP866}, {"cp1251", ENC_CP1251},
                 {"koi8-r", ENC_KOI8R}, {"utf8", ENC_NONE},   {"koi8", ENC_NONE},
                 {"cp1251x", ENC_NONE}, {"", ENC_NONE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enc_by_name(c.name), c.e);
    }
}

// Every byte of CP1251 and KOI8-R decodes to the CP866 form of the
// character iconv gives for it, or to the placeholder; every CP866
// character encodes to the byte iconv gives, or to '?' (a mark to nothing).
TEST(EncTest, SingleByteTablesAgreeWithIconv) {
    for (EncKind e : {ENC_CP1251, ENC_KOI8R}) {
        SCOPED_TRACE(enc_name(e));
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(b);
            const std::string byte(1, static_cast<char>(b));
            const std::string u = iconv_conv(byte, enc_name(e), "UTF-8");
            std::size_t i = 0;
            const int want = u == "<none>" ? -1 : cp866_or_mark(cp866_utf8_next(u, i));
            unsigned char c = 0;
            EXPECT_EQ(enc_decode(e, B(byte), 1, &c), 1u);
            EXPECT_EQ(c, want < 0 ? ENC_PLACEHOLDER : want);
        }
        for (int c = 0; c < 256; ++c) {
            SCOPED_TRACE(c);
            const bool mark = enc_is_mark(static_cast<unsigned char>(c));
            const std::string u = mark       ? (c == ENC_SOFT_HYPHEN ? "\u00AD" : "\u0301")
                                  : c < 0x80 ? std::string(1, static_cast<char>(c))
                                             : cp866_to_utf8(std::string(1, static_cast<char>(c)));
            const std::string want = iconv_conv(u, "UTF-8", enc_name(e));
            unsigned char out[ENC_CHAR_MAX];
            const std::size_t n = enc_encode(e, static_cast<unsigned char>(c), out);
            EXPECT_EQ(Cp866View(out, n).str(), want != "<none>" ? want : mark ? "" : "?");
        }
    }
}

TEST(EncTest, Utf8Characters) {
    for (int c : {int{ENC_SOFT_HYPHEN}, int{ENC_STRESS}}) {
        SCOPED_TRACE(c);
        unsigned char out[ENC_CHAR_MAX];
        const std::size_t n = enc_encode(ENC_UTF8, static_cast<unsigned char>(c), out);
        EXPECT_EQ(Cp866View(out, n).str(), c == ENC_SOFT_HYPHEN ? "\u00AD" : "\u0301");
    }
    for (int c = 0x80; c < 256; ++c) {
        SCOPED_TRACE(c);
        unsigned char out[ENC_CHAR_MAX];
        const std::size_t n = enc_encode(ENC_UTF8, static_cast<unsigned char>(c), out);
        EXPECT_EQ(Cp866View(out, n).str(), cp866_to_utf8(std::string(1, static_cast<char>(c))));
        unsigned char back = 0;
        EXPECT_EQ(enc_decode(ENC_UTF8, out, n, &back), n);
        EXPECT_EQ(back, c);
    }
    // A whole text, marks included.
    EXPECT_EQ(enc_utf8(std::string(cp866("за").c_str()) + static_cast<char>(ENC_STRESS) +
                       cp866("мок, ■").c_str()),
              "за\u0301мок, ■");
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t taken;
        unsigned char c;
    } cases[] = {
        {"ASCII", "a", 1, 'a'},
        {"a control stays itself", "\t", 1, '\t'},
        {"Cyrillic", "Ж", 2, cp866_ch("Ж")},
        {"ё", "ёж", 2, cp866_ch("ё")},
        {"«", "«x", 2, ENC_PLACEHOLDER},
        {"—", "—", 3, ENC_PLACEHOLDER},
        {"a glyph of a control byte is no control", "☺", 3, ENC_PLACEHOLDER},
        {"four bytes", "😀", 4, ENC_PLACEHOLDER},
        {"a stray continuation byte", "\x80x", 1, ENC_PLACEHOLDER},
        {"a sequence cut short", "\xD0x", 1, ENC_PLACEHOLDER},
        {"cut at the end", "\xE2\x80", 2, ENC_PLACEHOLDER},
        {"overlong", "\xC0\x80", 1, ENC_PLACEHOLDER},
        {"a soft hyphen", "\u00ADx", 2, ENC_SOFT_HYPHEN},
        {"a stress mark", "\u0301", 2, ENC_STRESS},
        {"the control code FS is no mark", "\x1C", 1, ENC_PLACEHOLDER},
        {"the control code GS is no mark", "\x1Dx", 1, ENC_PLACEHOLDER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned char got = 0;
        EXPECT_EQ(enc_decode(ENC_UTF8, B(c.bytes), c.bytes.size(), &got), c.taken);
        EXPECT_EQ(got, c.c);
    }
}

const char* const SAMPLE =
    "Ранним утром мы вышли из дома и направились к лесу. Над рекой ещё\n"
    "стоял туман, и солнце медленно поднималось над крышами деревни.\n"
    "Дорога шла через поле, где недавно убрали пшеницу, и под ногами\n"
    "шуршала сухая стерня. В лесу было тихо. Только иногда с ветки\n"
    "срывался жёлтый лист и медленно падал на тропинку.\n";

// Each text in each of the four encodings is taken for that encoding.
TEST(EncTest, DetectsEachEncoding) {
    const std::string texts[] = {
        "Привет",
        "ёлка",
        "Дом",
        "кот",
        "Москва",
        "тут",
        "съешь же ещё этих мягких французских булок, да выпей чаю",
        "Ошибка в строке 12: нет файла.",
        "ВНИМАНИЕ! ОПАСНАЯ ЗОНА",
        SAMPLE,
        std::string("ОТЧЕТ\r\n") + SAMPLE,
        // A table drawn with the box characters, as the old texts have them.
        "┌──────┬──────┐\r\n│ Имя  │ Дата │\r\n├──────┼──────┤\r\n│ Иван │ 1990 │\r\n"
        "└──────┴──────┘\r\n",
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 40));
        for (EncKind e : {ENC_CP866, ENC_UTF8, ENC_CP1251, ENC_KOI8R}) {
            // The table has no form in CP1251, nor do its box characters.
            if (e == ENC_CP1251 && t.find("─") != std::string::npos) continue;
            SCOPED_TRACE(enc_name(e));
            const std::string b = in_enc(t, e);
            ASSERT_NE(b, "<none>");
            EXPECT_EQ(enc_detect(B(b), b.size()), e);
        }
    }
}

TEST(EncTest, DetectsTextWithTypography) {
    const std::string t = "«Ёлка» — зелёная… “Ель” – «ель»! № 5, 20 °C.";
    for (EncKind e : {ENC_UTF8, ENC_CP1251}) {
        SCOPED_TRACE(enc_name(e));
        const std::string b = in_enc(t, e);
        EXPECT_EQ(enc_detect(B(b), b.size()), e);
    }
    // KOI8-R has no quotes or dashes of these kinds: with plain ones.
    const std::string k = in_enc("\"Ёлка\" - зелёная... 'Ель' - ель! 20 °C.", ENC_KOI8R);
    EXPECT_EQ(enc_detect(B(k), k.size()), ENC_KOI8R);
}

// Text without a byte above 7Fh is CP866, a byte order mark makes UTF-8.
TEST(EncTest, DetectsLatinOnlyText) {
    struct Case {
        const char* what;
        std::string bytes;
        EncKind e;
    } cases[] = {
        {"empty", "", ENC_CP866},
        {"ASCII", "Hello, world!\nLine two.\n", ENC_CP866},
        {"controls", "tab\there\r\nCR\r alone\x1b[0m", ENC_CP866},
        {"a byte order mark alone", "\xEF\xBB\xBF", ENC_UTF8},
        {"a byte order mark and ASCII", "\xEF\xBB\xBFHello\r\n", ENC_UTF8},
        {"Latin letters of UTF-8", "naïve café", ENC_UTF8},
        {"UTF-8 cut short at the end", "ёлка\xD1", ENC_UTF8},
        {"UTF-8 of the empty planes", "\xF1\xAB\xAA\xA0", ENC_CP866},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(enc_detect(B(c.bytes), c.bytes.size()), c.e);
    }
}

// A UTF-8 text with a few stray bytes (a byte that begins no sequence, a
// sequence broken off) is still UTF-8; text that is mostly malformed is
// not: at most one malformed sequence for ENC_UTF8_RATIO well-formed
// characters.
TEST(EncTest, DetectsUtf8WithStrayBytes) {
    const std::string sample = SAMPLE;
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"one 0xFF in a page", sample.substr(0, 100) + "\xFF" + sample.substr(100), true},
        {"a character broken off", "\xD0" + sample, true},
        {"a Latin-1 letter in Russian text", "caf\xE9 " + sample, true},
        {"one in five damaged", "Привет\xFF", true},
        {"one in four damaged", "Мир\xFF", false},
        {"a CP1251 line after a UTF-8 line", "Привет\n" + in_enc("Ёлка у дороги", ENC_CP1251),
         false},
        {"CP866 with a stray byte", in_enc(SAMPLE, ENC_CP866) + "\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(enc_detect(B(c.bytes), c.bytes.size()) == ENC_UTF8, c.utf8);
    }
}

// The scan given the text in pieces, down to single bytes that split the
// characters, decides as it does on the whole.
TEST(EncTest, DetectionInPieces) {
    for (EncKind e : {ENC_UTF8, ENC_CP1251, ENC_KOI8R, ENC_CP866}) {
        SCOPED_TRACE(enc_name(e));
        const std::string b = in_enc(SAMPLE, e);
        for (std::size_t piece : {1u, 3u, 100u}) {
            EncScan s;
            enc_scan_start(s);
            for (std::size_t at = 0; at < b.size(); at += piece)
                enc_scan_feed(s, B(b) + at, std::min(piece, b.size() - at));
            EXPECT_EQ(enc_scan_result(s), e) << piece;
        }
    }
}

TEST(EncTest, ByteOrderMark) {
    const std::string b = "\xEF\xBB\xBFx";
    EXPECT_EQ(enc_bom_len(ENC_UTF8, B(b), b.size()), 3u);
    EXPECT_EQ(enc_bom_len(ENC_CP1251, B(b), b.size()), 0u);
    EXPECT_EQ(enc_bom_len(ENC_UTF8, B(b), 2), 0u);
}

TEST(EncTest, LineImage) {
    const std::string raw = "«ёлка» — ель…\t1";
    unsigned char img[ENC_LINE_MAX + 1];
    EXPECT_EQ(enc_line_image(ENC_UTF8, B(raw), raw.size(), img), 15u);
    EXPECT_EQ(Cp866View(img).str(), W("■ёлка■ ■ ель■\t1"));
}

// The marks inside words are one character each in every encoding that
// has them; the control codes of their bytes, in any encoding, are not.
TEST(EncTest, LineImageOfMarks) {
    struct Case {
        const char* what;
        EncKind e;
        std::string raw;  // UTF-8; converted to e
        std::string image;
    } cases[] = {
        {"UTF-8", ENC_UTF8, "за\u0301мок обосно\u00ADвания", M("за\u0301мок обосно\u00ADвания")},
        {"CP1251 has the soft hyphen", ENC_CP1251, "обосно\u00ADвания", M("обосно\u00ADвания")},
        {"FS and GS in UTF-8", ENC_UTF8, "а\x1Cб\x1D", W("а■б■")},
        {"FS and GS in CP1251", ENC_CP1251, "а\x1Cб\x1D", W("а■б■")},
        {"FS and GS in CP866", ENC_CP866, "а\x1Cб\x1D", W("а■б■")},
        {"other control codes stay", ENC_CP866, "а\x1Bб\x1E\x1F", W("а\x1Bб\x1E\x1F")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string raw = in_enc(c.raw, c.e);
        unsigned char img[ENC_LINE_MAX + 1];
        EXPECT_EQ(enc_line_image(c.e, B(raw), raw.size(), img), c.image.size());
        EXPECT_EQ(Cp866View(img).str(), c.image);
    }
}

// The bytes written for a line: the original ones wherever the line was
// not changed, the converted ones in the changed middle.
TEST(EncTest, RebuildsAChangedLineAroundItsEnds) {
    struct Case {
        const char* what;
        EncKind e;
        std::string raw;   // UTF-8; converted to e
        std::string line;  // the changed line, as UTF-8 of its CP866 form
        std::string want;  // UTF-8; converted to e
    } cases[] = {
        {"unchanged", ENC_UTF8, "«ёлка» — ель…", "■ёлка■ ■ ель■", "«ёлка» — ель…"},
        {"a word inside quotes", ENC_UTF8, "«ёлкаа» — ель", "■ёлка■ ■ ель", "«ёлка» — ель"},
        {"a sign put in front", ENC_UTF8, "«ёлкаа» — ель", "■*ёлкаа■ ■ ель", "«*ёлкаа» — ель"},
        {"two changes with quotes between", ENC_UTF8, "ощибка «цитата» — ошибкка",
         "ошибка ■цитата■ ■ ошибка", "ошибка «цитата» — ошибка"},
        {"a quote deleted among changes", ENC_UTF8, "ощибка «цитата» — ошибкка",
         "ошибка цитата■ ■ ошибка", "ошибка цитата» — ошибка"},
        {"a placeholder typed", ENC_UTF8, "ель", "ель ■", "ель ■"},
        {"everything new", ENC_UTF8, "«»", "дом", "дом"},
        {"emptied", ENC_UTF8, "«ёлка»", "", ""},
        {"CP1251", ENC_CP1251, "«Ёлкаа» — ель…", "■Ёлка■ ■ ель■", "«Ёлка» — ель…"},
        {"KOI8-R", ENC_KOI8R, "Ёлкаа ─ ель", "Ёлка ─ ель", "Ёлка ─ ель"},
        {"a box line into CP1251", ENC_CP1251, "ель", "ель ─", "ель ?"},
        {"CP866 is itself", ENC_CP866, "ёлкаа ■", "ёлка ■", "ёлка ■"},
        {"a mark in the changed middle", ENC_UTF8, "за\u0301мак", "ЗА\u0301МОК", "ЗА\u0301МОК"},
        {"a word put in without its marks", ENC_UTF8, "за\u0301мак дом", "замок дом", "замок дом"},
        {"a soft hyphen into CP1251", ENC_CP1251, "обосно\u00ADванние", "ОБОСНО\u00ADВАНИЕ",
         "ОБОСНО\u00ADВАНИЕ"},
        {"a mark into KOI8-R, which lacks it", ENC_KOI8R, "дом", "до\u0301м ", "дом "},
        {"FS kept in UTF-8", ENC_UTF8, "а\x1Cб", "в■г", "в\x1Cг"},
        {"FS kept in CP866", ENC_CP866, "а\x1Cб", "в■г", "в\x1Cг"},
        {"CP866 with GS unchanged", ENC_CP866, "а\x1Dб", "а■б", "а\x1Dб"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string raw = in_enc(c.raw, c.e);
        const std::string line = M(c.line);
        std::vector<unsigned char> out(enc_rebuild_room(raw.size(), line.size()));
        const std::size_t n =
            enc_line_rebuild(c.e, B(raw), raw.size(), B(line), line.size(), out.data());
        EXPECT_EQ(Cp866View(out.data(), n).str(), in_enc(c.want, c.e));
    }
}

// Bytes that are no character keep their place and their value.
TEST(EncTest, RebuildKeepsMalformedBytes) {
    const std::string raw =
        "\xFF"
        "ёлкаа\xD0 x";
    const std::string line = W("■ёлка■ x");
    unsigned char out[64];
    const std::size_t n = enc_line_rebuild(ENC_UTF8, B(raw), raw.size(), B(line), line.size(), out);
    EXPECT_EQ(Cp866View(out, n).str(),
              "\xFF"
              "ёлка\xD0 x");
}

TEST(EncDeathTest, LineTooLongForTheHelpers) {
    const std::string raw(ENC_LINE_MAX + 1, 'x');
    unsigned char img[ENC_LINE_MAX + 2];
    EXPECT_EXIT(enc_line_image(ENC_UTF8, B(raw), raw.size(), img), ::testing::ExitedWithCode(1),
                "enc1");
}

}  // namespace
}  // namespace sver
