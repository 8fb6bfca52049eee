// SPDX-License-Identifier: MIT
// Reader of a hunspell suffix lexicon and its expansion into forms.
#include "tools/lib/hun_aff.h"

#include <fstream>
#include <sstream>

#include "base/cp866.h"

namespace sver {

// cp866_utf8_next moves i past the character it reads. Working in code points lets suffix lengths
// and conditions count letters, not bytes.
std::u32string hun_u32(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out.push_back(cp866_utf8_next(s, i));
    return out;
}

std::string hun_u8(const std::u32string& s) {
    std::string out;
    for (char32_t u : s) cp866_append_utf8(out, u);
    return out;
}

namespace {

// "[^абв]ть" -> three positions. Returns false on an unclosed bracket.
bool hun_parse_cond(const std::u32string& c, std::vector<HunRule::Pos>& out) {
    out.clear();
    // With no positions, hun_rule_applies tests only the strip and the lengths.
    if (c == U".") return true;  // no condition
    for (std::size_t i = 0; i < c.size(); ++i) {
        HunRule::Pos p;
        if (c[i] == U'.') {
            p.any = true;
        } else if (c[i] == U'[') {
            std::size_t j = i + 1;
            if (j < c.size() && c[j] == U'^') {
                // '^' negates only directly after the bracket; later in the set it is an ordinary
                // character.
                p.negated = true;
                ++j;
            }
            while (j < c.size() && c[j] != U']') p.chars.push_back(c[j++]);
            if (j >= c.size()) return false;
            // Leaves i on the closing bracket, which the loop's own step then passes: in
            // "[^абв]ть" i becomes 5 and the next position is read from 6.
            i = j;
        } else {
            p.chars.push_back(c[i]);
        }
        out.push_back(std::move(p));
    }
    return true;
}

}  // namespace

// Reads line by line, with left and flag as the only state between lines. Rules are appended to
// aff as they are met, so those read before an error stay there.
std::string hun_read_aff(const std::string& path, HunAffix& aff) {
    std::ifstream f(path);
    if (!f) return path + ": cannot open";
    std::string line;
    int left = 0;  // rules still to come for the flag of the last header
    char flag = 0;
    for (int no = 1; std::getline(f, line); ++no) {
        // getline leaves the '\r' of a CRLF line end, which would otherwise stick to the last
        // field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!cp866_utf8_valid(line)) return path + ":" + std::to_string(no) + ": malformed UTF-8";
        std::istringstream in(line);
        std::string kw;
        if (!(in >> kw) || kw[0] == '#') continue;
        auto where = path + ":" + std::to_string(no) + ": ";
        if (kw == "SET") {
            std::string enc;
            in >> enc;
            if (enc != "UTF-8") return where + "only UTF-8 lexicons are read";
        } else if (kw == "PFX") {
            return where + "prefix rules are not supported";
        } else if (kw == "FLAG" || kw == "AF" || kw == "COMPLEXPREFIXES" || kw == "NEEDAFFIX" ||
                   kw == "CIRCUMFIX" || kw == "FORBIDDENWORD" || kw == "ONLYINCOMPOUND" ||
                   kw == "FULLSTRIP" || kw == "IGNORE") {
            // These settings would change how flags or rules are to be read, so they stop the
            // reading; keywords not named in this chain are skipped.
            return where + kw + " is not supported";
        } else if (kw == "SFX") {
            std::string fl, a, b, c;
            in >> fl >> a >> b;
            if (fl.size() != 1 || static_cast<unsigned char>(fl[0]) >= 128)
                return where + "flag not one ASCII character";
            // Headers and rules both start with SFX, and only the count tells them apart: after
            // "SFX A Y 2" the next two A lines are rules, and a third is a header again.
            if (left == 0 || fl[0] != flag) {
                // header: SFX flag cross count
                flag = fl[0];
                left = std::atoi(b.c_str());
                // atoi gives 0 for a missing or non-numeric count, so that ends here as well.
                if (left <= 0) return where + "rule count expected";
                continue;
            }
            if (!(in >> c)) return where + "rule without a condition";
            if (b.find('/') != std::string::npos)
                return where + "continuation classes are not supported";
            HunRule r;
            // "0" stands for an empty strip or addition, which r already has by default.
            if (a != "0") r.strip = hun_u32(a);
            if (b != "0") r.add = hun_u32(b);
            if (!hun_parse_cond(hun_u32(c), r.cond)) return where + "bad condition";
            aff.rules[static_cast<unsigned char>(flag)].push_back(std::move(r));
            --left;
        }
    }
    // Catches a file that ends in the middle of a flag's rules.
    if (left != 0) return path + ": fewer rules than announced";
    return "";
}

std::string hun_read_dic(const std::string& path, std::vector<HunWord>& words) {
    std::ifstream f(path);
    if (!f) return path + ": cannot open";
    std::string line;
    // The first line is read and dropped without being parsed, so entries and their reported line
    // numbers start at 2.
    if (!std::getline(f, line)) return path + ": empty";
    for (int no = 2; std::getline(f, line); ++no) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!cp866_utf8_valid(line)) return path + ":" + std::to_string(no) + ": malformed UTF-8";
        auto cut = line.find_first_of(" \t");
        // Whatever follows the first blank is discarded; a line that begins with a blank becomes
        // empty and is skipped.
        if (cut != std::string::npos) line.resize(cut);
        if (line.empty()) continue;
        HunWord w;
        auto slash = line.find('/');
        // Without a slash, substr takes the whole line and the flags stay empty; "дом/AB" gives
        // the root "дом" and the flags "AB".
        w.root = hun_u32(line.substr(0, slash));
        if (slash != std::string::npos) w.flags = line.substr(slash + 1);
        for (char c : w.flags)
            if (static_cast<unsigned char>(c) >= 128)
                return path + ":" + std::to_string(no) + ": flag not one ASCII character";
        words.push_back(std::move(w));
    }
    return "";
}

bool hun_rule_applies(const HunRule& r, const std::u32string& root) {
    // At least one letter must remain after the strip, hence <= and not <. These tests also keep
    // the subtractions below from wrapping around.
    if (root.size() <= r.strip.size() || root.size() < r.cond.size()) return false;
    if (root.compare(root.size() - r.strip.size(), r.strip.size(), r.strip) != 0) return false;
    // The condition is matched against the end of the root before anything is stripped, and may
    // reach further back than the strip.
    std::size_t at = root.size() - r.cond.size();
    for (const auto& p : r.cond) {
        char32_t c = root[at++];
        if (p.any) continue;
        bool in = p.chars.find(c) != std::u32string::npos;
        // Fails when a letter is missing from a plain set or present in a negated one: for
        // "[^аб]", "а" gives true == true and is rejected.
        if (in == p.negated) return false;
    }
    return true;
}

// The root itself comes first, then forms in the order of the word's flags and of each flag's
// rules. Each rule works on the root, never on a form already made; with strip "а" and addition
// "ы", "мама" gives "мамы". Repeated forms are not removed.
std::vector<std::u32string> hun_expand(const HunAffix& aff, const HunWord& w) {
    std::vector<std::u32string> out{w.root};
    for (char fl : w.flags)
        for (const auto& r : aff.rules[static_cast<unsigned char>(fl)])
            if (hun_rule_applies(r, w.root))
                out.push_back(w.root.substr(0, w.root.size() - r.strip.size()) + r.add);
    return out;
}

}  // namespace sver
