// SPDX-License-Identifier: MIT
// -тся and -ться in context (see cx_tsya.h).
#include "context/cx_tsya.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "base/cp866.h"

namespace sver {

namespace {

constexpr auto CX_TSYA_SHORT = cp866("тся");
constexpr auto CX_TSYA_LONG = cp866("ться");

// The words after which an infinitive stands: the forms of хотеть, мочь,
// начать, стать, быть (future), уметь, любить, пытаться, стараться,
// продолжать, перестать, собираться, and the words of need and chance.
// Forms that are also nouns (стали, начало) are not among them.
constexpr std::string_view CX_TSYA_TAKERS[] = {
    "хочу",     "хочешь",    "хочет",      "хотим",    "хотите",    "хотят",    "хотел",
    "хотела",   "хотели",    "хочется",    "хотелось", "могу",      "можешь",   "может",
    "можем",    "можете",    "могут",      "мог",      "могла",     "могли",    "надо",
    "нужно",    "нельзя",    "можно",      "пора",     "придётся",  "придется", "пришлось",
    "начал",    "начала",    "начали",     "начинает", "начинают",  "стал",     "стала",
    "стану",    "станет",    "станут",     "буду",     "будешь",    "будет",    "будем",
    "будете",   "будут",     "умеет",      "умею",     "умеют",     "любит",    "люблю",
    "любят",    "пытается",  "пытался",    "пыталась", "старается", "старался", "продолжает",
    "перестал", "перестала", "собирается", "должен",   "должна",    "должно",   "должны",
};

// The subject pronouns whose verb ends in -тся: those of the third person,
// and the relative pronoun in the nominative ("который находится").
constexpr std::string_view CX_TSYA_SUBJECTS[] = {
    "он", "она", "оно", "они", "который", "которая", "которое", "которые",
};
constexpr auto CX_TSYA_NOT = cp866("не");
constexpr auto CX_TSYA_NOR = cp866("ни");

bool cx_tsya_taker(const std::string& w) {
    static const std::set<std::string> takers = cx_word_set(CX_TSYA_TAKERS);
    return takers.count(w) != 0;
}

bool cx_tsya_subject(const std::string& w) {
    static const std::set<std::string> subjects = cx_word_set(CX_TSYA_SUBJECTS);
    return subjects.count(w) != 0;
}

bool cx_tsya_ends(const std::string& w, std::string_view end) {
    return w.size() > end.size() && w.compare(w.size() - end.size(), end.size(), end) == 0;
}

// True when only blanks stand between words a and b, with one line end at
// most.
bool cx_tsya_next_to(const CxScan& s, const CxWord& a, const CxWord& b) {
    int line_ends = 0;
    for (std::size_t i = a.to; i < b.from; ++i) {
        if (!cx_is_blank(s.c[i])) return false;
        line_ends += s.c[i] == '\n';
    }
    return line_ends <= 1;
}

}  // namespace

std::string cx_tsya_twin(const std::string& w) {
    const std::string_view lng(CX_TSYA_LONG.c_str());
    const std::string_view shrt(CX_TSYA_SHORT.c_str());
    if (cx_tsya_ends(w, lng)) return w.substr(0, w.size() - lng.size()) + std::string(shrt);
    if (cx_tsya_ends(w, shrt)) return w.substr(0, w.size() - shrt.size()) + std::string(lng);
    return "";
}

void cx_tsya(const CxScan& s, std::vector<CxFinding>& out) {
    const std::string_view lng(CX_TSYA_LONG.c_str());
    for (std::size_t k = 1; k < s.words.size(); ++k) {
        const CxWord& w = s.words[k];
        // Most words end otherwise: the last three letters first.
        if (w.lat || w.to - w.from < 4 || cp866_lower(s.c[w.to - 1]) != CX_TSYA_SHORT.data()[2] ||
            cp866_lower(s.c[w.to - 2]) != CX_TSYA_SHORT.data()[1])
            continue;
        const std::string lower = cx_lower(s, w);
        const std::string twin = cx_tsya_twin(lower);
        if (twin.empty()) continue;
        const bool is_long = cx_tsya_ends(lower, lng);
        // The word before, past one "не".
        std::size_t p = k - 1;
        if (!cx_tsya_next_to(s, s.words[p], w)) continue;
        std::string before = cx_lower(s, s.words[p]);
        if (before == CX_TSYA_NOT.c_str() && p > 0 &&
            cx_tsya_next_to(s, s.words[p - 1], s.words[p])) {
            --p;
            before = cx_lower(s, s.words[p]);
        }
        bool wrong = false;
        if (!is_long) {
            wrong = cx_tsya_taker(before);
        } else if (cx_tsya_subject(before)) {
            wrong = true;
            if (k + 1 < s.words.size() && cx_tsya_next_to(s, w, s.words[k + 1])) {
                const std::string after = cx_lower(s, s.words[k + 1]);
                wrong = after != CX_TSYA_NOT.c_str() && after != CX_TSYA_NOR.c_str() &&
                        !cx_tsya_taker(after);
            }
        }
        if (!wrong || !cx_known(lower) || !cx_known(twin)) continue;
        CxFinding f = cx_finding(s, w.from, w.to, CX_TSYA);
        // The twin in the word's capitalisation: the first letter as written.
        std::string repl = twin;
        const auto first = static_cast<unsigned char>(s.c[w.from]);
        if (cp866_upper(first) == first)
            repl[0] = static_cast<char>(cp866_upper(static_cast<unsigned char>(repl[0])));
        f.repl.push_back(repl);
        out.push_back(std::move(f));
    }
}

}  // namespace sver
