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
// продолжать, перестать, собираться, бояться, нравиться, успеть, решить,
// помочь, and the words of need and chance. A present form in -тся after
// one of them is the infinitive misspelt ("хочет учится"). Forms that are
// also common nouns (стали, начало) are not among them.
constexpr std::string_view CX_TSYA_TAKERS[] = {
    "хочу",        "хочешь",       "хочет",       "хотим",       "хотите",     "хотят",
    "хотел",       "хотела",       "хотели",      "хотело",      "хочется",    "хотелось",
    "захочет",     "захотел",      "захотела",    "захотели",    "захотелось", "могу",
    "можешь",      "может",        "можем",       "можете",      "могут",      "мог",
    "могла",       "могло",        "могли",       "сможет",      "смогут",     "смогу",
    "сможем",      "сможете",      "смог",        "смогла",      "смогли",     "надо",
    "нужно",       "нельзя",       "можно",       "пора",        "придётся",   "придется",
    "пришлось",    "приходится",   "приходилось", "начал",       "начала",     "начали",
    "начну",       "начнёт",       "начнет",      "начнут",      "начинает",   "начинают",
    "начинаю",     "начинал",      "стал",        "стала",       "стану",      "станет",
    "станут",      "станем",       "станешь",     "буду",        "будешь",     "будет",
    "будем",       "будете",       "будут",       "умеет",       "умею",       "умеют",
    "умел",        "умела",        "умели",       "любит",       "люблю",      "любят",
    "любил",       "любила",       "любили",      "пытается",    "пытаются",   "пытаюсь",
    "пытался",     "пыталась",     "пытались",    "попытался",   "попыталась", "попытались",
    "старается",   "стараются",    "стараюсь",    "старался",    "старалась",  "старались",
    "постарается", "постарайтесь", "постарайся",  "продолжает",  "продолжают", "продолжал",
    "продолжала",  "продолжали",   "перестал",    "перестала",   "перестали",  "перестанет",
    "собирается",  "собираются",   "собираюсь",   "собирался",   "собиралась", "собирались",
    "боится",      "боятся",       "боюсь",       "боялся",      "боялась",    "боялись",
    "нравится",    "нравятся",     "нравилось",   "понравилось", "должен",     "должна",
    "должно",      "должны",       "успел",       "успела",      "успели",     "успеет",
    "успеют",      "решил",        "решила",      "решили",      "поможет",    "помогут",
    "помогает",    "помогают",     "позволяет",   "позволяют",   "позволит",   "позволяя",
    "следует",     "следовало",    "необходимо",  "удалось",     "удаётся",    "удается",
    "попробуйте",  "попробуй",     "стоит",       "стоило",      "чтобы",      "чтоб",
};

// Further words that an infinitive in -ться may follow, besides the takers
// and another infinitive: question and negative words ("как добраться",
// "негде спрятаться", "есть чем заняться", "не за что зацепиться"), words
// of state ("легко", "готов"), nouns of chance and purpose, the verbs of
// motion that tell a purpose ("пошёл купаться"), and verbs of asking,
// teaching and letting. Before any of these a -ться is left alone.
constexpr std::string_view CX_TSYA_LICENSORS[] = {
    "как",        "где",           "куда",         "откуда",
    "когда",      "зачем",         "почему",       "что",
    "чем",        "кем",           "кому",         "кого",
    "негде",      "некуда",        "нечем",        "некогда",
    "незачем",    "неоткуда",      "некого",       "нечего",
    "некому",     "дабы",          "легко",        "трудно",
    "сложно",     "просто",        "важно",        "невозможно",
    "возможно",   "лучше",         "проще",        "удобно",
    "приятно",    "интересно",     "страшно",      "стыдно",
    "жаль",       "лень",          "пора",         "время",
    "хватит",     "достаточно",    "довольно",     "готов",
    "готова",     "готово",        "готовы",       "рад",
    "рада",       "рады",          "способен",     "способна",
    "способны",   "вынужден",      "вынуждена",    "вынуждены",
    "обязан",     "обязана",       "обязаны",      "намерен",
    "вправе",     "возможность",   "возможности",  "способ",
    "право",      "желание",       "попытка",      "попытки",
    "пошёл",      "пошел",         "пошла",        "пошли",
    "пойду",      "пойдём",        "пойдем",       "идём",
    "иду",        "идёт",          "идет",         "идут",
    "поехал",     "поехала",       "поехали",      "пришёл",
    "пришел",     "пришла",        "пришли",       "приехал",
    "приехали",   "сел",           "села",         "сели",
    "лёг",        "легла",         "легли",        "ушёл",
    "ушла",       "ушли",          "прошу",        "просит",
    "просил",     "попросил",      "попросила",    "советую",
    "советует",   "рекомендуется", "предлагается", "требуется",
    "предстоит",  "остаётся",      "остается",     "осталось",
    "предлагает", "предложил",     "учит",         "научил",
    "заставляет", "заставил",      "разрешает",    "разрешил",
    "запрещает",  "велел",         "давай",        "давайте",
    "дай",        "дайте",         "позвольте",    "помогите",
    "забудьте",   "забыл",         "забыла",       "привык",
    "привыкла",   "привыкли",      "мечтает",      "мечтал",
    "планирует",  "предпочитает",  "отказался",    "отказывается",
    "спешит",     "торопится",     "удастся",      "получилось",
    "получится",  "суждено",       "угодно",       "предпочтительно",
    "желательно", "рекомендуем",   "нужен",        "нужна",
    "нужны",      "ради",          "прежде",       "перед",
    "вместо",     "кроме",         "чтобы",        "чтоб",
    "если",       "разрешено",     "запрещено",    "позволено",
    "решено",     "принято",       "желает",       "желают",
    "желающий",   "желающие",      "желающих",     "желающим",
};

// Words that may stand between a verb and the word that governs it:
// negation and particles, short object pronouns, common adverbs ("может
// также измениться", "должен всегда находиться", "хочет ему нравится").
constexpr std::string_view CX_TSYA_PASSED[] = {
    "не",        "бы",          "же",        "ли",
    "ведь",      "мне",         "тебе",      "ему",
    "ей",        "нам",         "вам",       "им",
    "себе",      "его",         "её",        "ее",
    "их",        "меня",        "тебя",      "нас",
    "вас",       "ещё",         "еще",       "уже",
    "также",     "тоже",        "всегда",    "сразу",
    "снова",     "опять",       "вновь",     "лишь",
    "только",    "обязательно", "даже",      "вообще",
    "никогда",   "иногда",      "часто",     "здесь",
    "там",       "теперь",      "сейчас",    "потом",
    "затем",     "вначале",     "быстро",    "постоянно",
    "нормально", "правильно",   "полностью", "автоматически",
    "успешно",   "хорошо",      "так",
};

// The subject pronouns whose verb ends in -тся: those of the third person,
// and the relative pronoun in the nominative ("который находится").
constexpr std::string_view CX_TSYA_SUBJECTS[] = {
    "он", "она", "оно", "они", "который", "которая", "которое", "которые",
};
// Words that join two verbs of one form: the form of the first decides.
constexpr std::string_view CX_TSYA_JOINS[] = {"и", "или", "а", "но", "либо", "да", "ни"};
constexpr auto CX_TSYA_NOT = cp866("не");
constexpr auto CX_TSYA_NOR = cp866("ни");

bool cx_tsya_in(const std::set<std::string>& set, const std::string& w) {
    return set.count(w) != 0;
}

const std::set<std::string>& cx_tsya_takers() {
    static const std::set<std::string> s = cx_word_set(CX_TSYA_TAKERS);
    return s;
}
const std::set<std::string>& cx_tsya_licensors() {
    static const std::set<std::string> s = cx_word_set(CX_TSYA_LICENSORS);
    return s;
}
const std::set<std::string>& cx_tsya_passed() {
    static const std::set<std::string> s = cx_word_set(CX_TSYA_PASSED);
    return s;
}
const std::set<std::string>& cx_tsya_subjects() {
    static const std::set<std::string> s = cx_word_set(CX_TSYA_SUBJECTS);
    return s;
}
const std::set<std::string>& cx_tsya_joins() {
    static const std::set<std::string> s = cx_word_set(CX_TSYA_JOINS);
    return s;
}

bool cx_tsya_ends(const std::string& w, std::string_view end) {
    return w.size() > end.size() && w.compare(w.size() - end.size(), end.size(), end) == 0;
}

// An infinitive: -ть, -ти, -чь, and the same with -ся/-сь.
bool cx_tsya_infinitive(const std::string& w) {
    static const std::string ends[] = {cp866_from_utf8("ть"),   cp866_from_utf8("ти"),
                                       cp866_from_utf8("чь"),   cp866_from_utf8("ться"),
                                       cp866_from_utf8("тись"), cp866_from_utf8("чься")};
    for (const std::string& e : ends)
        if (w.size() > e.size() + 1 && cx_tsya_ends(w, e)) return true;
    return false;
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

// The words before word k within its clause, nearest first, at most n:
// the run stops at punctuation, a blank line and a Latin word (a name of
// code or an option, often the head of a line the clause does not belong
// to), and after a word with a capital, which may begin the sentence.
std::vector<std::string> cx_tsya_before(const CxScan& s, std::size_t k, std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t p = k; p > 0 && out.size() < n; --p) {
        const CxWord& b = s.words[p - 1];
        if (b.lat || !cx_tsya_next_to(s, b, s.words[p])) break;
        out.push_back(cx_lower(s, b));
        const auto first = static_cast<unsigned char>(s.c[b.from]);
        if (cp866_lower(first) != first) break;
    }
    return out;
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
        const std::vector<std::string> before = cx_tsya_before(s, k, 4);
        if (before.empty()) continue;
        // The governing word: the nearest one past the words passed over.
        std::size_t g = 0;
        while (g + 1 < before.size() && g < 3 && cx_tsya_in(cx_tsya_passed(), before[g])) ++g;
        const std::string& gov = before[g];
        // Only words passed over: the verb heads its clause.
        const bool heads = cx_tsya_in(cx_tsya_passed(), gov);
        std::string after;
        if (k + 1 < s.words.size() && cx_tsya_next_to(s, w, s.words[k + 1]))
            after = cx_lower(s, s.words[k + 1]);
        // A following negation or word that takes an infinitive makes the
        // -ться form a subject or object of its own ("он учиться не хочет").
        const bool after_takes = after == CX_TSYA_NOT.c_str() || after == CX_TSYA_NOR.c_str() ||
                                 cx_tsya_in(cx_tsya_takers(), after);
        bool wrong = false;
        if (!is_long) {
            // 1: -тся after a word that takes an infinitive.
            wrong = cx_tsya_in(cx_tsya_takers(), gov);
        } else if (cx_tsya_in(cx_tsya_subjects(), before[0])) {
            // 2: -ться right after a subject pronoun.
            wrong = !after_takes;
        } else {
            // 3: -ться where nothing before it in the clause takes an
            // infinitive: the verb is finite.
            wrong = !after_takes && !heads && !cx_tsya_in(cx_tsya_joins(), gov);
            for (const std::string& b : before)
                if (cx_tsya_in(cx_tsya_takers(), b) || cx_tsya_in(cx_tsya_licensors(), b) ||
                    cx_tsya_infinitive(b))
                    wrong = false;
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
