// SPDX-License-Identifier: MIT
// The dictionary builder's plan: decomposition, class choice, не folding,
// the choice of entries by value for the room they take, and placement.
//
// Every choice is made in a fixed order over sorted data (ties broken by
// text or index, no floating point), so the same input gives the same
// files.
#include "tools/lib/bld_plan.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "base/cp866.h"
#include "dict/cen.h"
#include "dict/sch_data.h"

namespace sver {

namespace {

using BldSet = std::vector<std::string>;  // sorted endings, "" for the bare stem

struct BldSetHash {
    std::size_t operator()(const BldSet& s) const {
        std::size_t h = s.size();
        for (const auto& x : s) h = h * 1000003u ^ std::hash<std::string>()(x);
        return h;
    }
};

const std::string BLD_NE = cp866("не").c_str();
constexpr unsigned char BLD_BARE = 0;
constexpr unsigned char BLD_BARE_NE = 190;
constexpr std::array<unsigned char, 10> BLD_ZERO_FREE = {1, 2, 27, 63, 90, 96, 100, 124, 161, 200};
// How far back from its own stem an entry looks for a shared one.
constexpr std::size_t BLD_DERIVE_BACK = 6;
// A set carried by fewer entries than this is also offered split in groups.
constexpr long BLD_RARE_SET = 100;
// Price of a byte on disk against a byte of the memory pool.
constexpr long BLD_DISK_BYTE = 4;
// Pool bytes the ending texts and their class lists are expected to take.
constexpr long BLD_END_ROOM = 8000;
// Greedy rounds of the selection at most (each after the first only adds
// what is left room for).
constexpr int BLD_SELECT_ROUNDS = 6;
// How often an uncovered rest is split again before its forms become
// bare-word stems.
constexpr int BLD_SPLIT_DEPTH = 2;

std::string bld_lcp(const std::vector<std::string>& f) {
    std::size_t l = f[0].size();
    for (const auto& y : f) {
        std::size_t k = 0;
        while (k < l && k < y.size() && y[k] == f[0][k]) ++k;
        l = k;
    }
    return f[0].substr(0, l);
}

bool bld_has_bare(const BldSet& s) {
    return !s.empty() && s[0].empty();
}

// The working state of one plan.
struct BldWork {
    const BldLexicon& lex;
    BldPlan& plan;
    std::vector<std::string> stem;                        // natural stem per entry
    std::vector<BldSet> ends;                             // its endings
    std::unordered_map<std::string, int> natural;         // natural stems, entries on each
    std::unordered_map<BldSet, int, BldSetHash> code_of;  // coded sets
    std::unordered_map<std::string, std::vector<unsigned char>> codes_with;  // ending -> codes
    std::array<int, 255> twin;                // code -> its NeClass twin, or -1
    std::vector<std::vector<BldPair>> pairs;  // per entry
    // Per entry, the covers it may take instead: its own stem's, and one
    // pair on each shared stem that carries its whole set.
    std::vector<std::vector<std::vector<BldPair>>> alts;
    std::vector<int> folded_into;  // -1 or the entry a не- entry folds into

    BldWork(const BldLexicon& l, BldPlan& p) : lex(l), plan(p) { twin.fill(-1); }

    bool in_lang(const std::string& w) const { return w.size() <= 1 || lex.language.count(w) > 0; }

    void set_code(unsigned char c, const BldSet& s) {
        BldSet e;
        for (const auto& x : s)
            if (!x.empty()) e.push_back(x);
        plan.classes[c] = e;
        plan.used[c] = true;
        code_of.emplace(s, c);
        for (const auto& x : e) codes_with[x].push_back(c);
    }

    // True when every form the code makes on the stem is a form of the language.
    bool valid_on(const std::string& s, unsigned char c, bool with_ne) const {
        if (sch_is_zero_class(c) && !in_lang(s)) return false;
        for (const auto& e : plan.classes[c])
            if (!in_lang(s + e)) return false;
        if (with_ne) {
            if (sch_is_zero_class(c) && !in_lang(BLD_NE + s)) return false;
            for (const auto& e : plan.classes[c])
                if (!in_lang(BLD_NE + s + e)) return false;
        }
        return true;
    }

    void decompose();
    void choose_codes();
    void cover();
    void fold_ne();
    std::vector<BldPair> own_cover(int i) const;
    void cover_on(const std::string& s, const BldSet& E, int depth,
                  std::vector<BldPair>& out) const;
};

// The forms an uncovered rest of a paradigm makes, regrouped by the letter
// after the stem: each group gets the longest common prefix as its stem
// (the пис- and пиш- of писать). Calls f(stem, endings).
template <typename F>
void bld_each_group(const std::string& s, const BldSet& left, F f) {
    std::map<char, std::vector<std::string>> groups;
    for (const auto& e : left)
        if (!e.empty()) groups[e[0]].push_back(e);
    for (auto& [ch, g] : groups) {
        std::string l = bld_lcp(g);
        BldSet sub;
        for (const auto& e : g) sub.push_back(e.substr(l.size()));
        std::sort(sub.begin(), sub.end());
        f(s + l, sub);
    }
}

void BldWork::decompose() {
    std::size_t n = lex.entries.size();
    stem.resize(n);
    ends.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& f = lex.entries[i].forms;
        stem[i] = bld_lcp(f);
        for (const auto& x : f) ends[i].push_back(x.substr(stem[i].size()));
        std::sort(ends[i].begin(), ends[i].end());
        if (!stem[i].empty()) ++natural[stem[i]];
    }
}

// The sets an entry makes on each shorter stem p that is the natural stem of
// some entry, at most BLD_DERIVE_BACK letters back, the longest p first.
template <typename F>
void bld_each_derived(const BldWork& w, std::size_t i, F f) {
    const auto& s = w.stem[i];
    if (s.size() < 2) return;
    std::size_t lo = s.size() > BLD_DERIVE_BACK ? s.size() - BLD_DERIVE_BACK : 1;
    for (std::size_t k = s.size() - 1; k >= lo; --k) {
        std::string p = s.substr(0, k);
        if (!w.natural.count(p)) continue;
        BldSet e;
        for (const auto& x : w.ends[i]) e.push_back(s.substr(k) + x);
        std::sort(e.begin(), e.end());
        f(p, e);
    }
}

void BldWork::choose_codes() {
    std::size_t n = lex.entries.size();
    // Zero-ending codes: code 0 is the bare stem, 190 the bare stem after не
    // as well, the other ten go to the commonest sets with the bare stem.
    std::unordered_map<BldSet, long, BldSetHash> zero_count;
    for (std::size_t i = 0; i < n; ++i)
        if (bld_has_bare(ends[i]) && ends[i].size() > 1) ++zero_count[ends[i]];
    std::vector<std::pair<long, BldSet>> zc;
    for (auto& [s, c] : zero_count) zc.push_back({-c, s});
    std::sort(zc.begin(), zc.end());
    set_code(BLD_BARE, {""});
    set_code(BLD_BARE_NE, {""});
    code_of[{""}] = BLD_BARE;
    for (std::size_t k = 0; k < BLD_ZERO_FREE.size() && k < zc.size(); ++k)
        set_code(BLD_ZERO_FREE[k], zc[k].second);

    // The other codes outside NeClass: sets without the bare stem, scored by
    // the entries they would carry; an entry on its own stem counts more
    // than one that a derived set would move onto a shared stem.
    std::unordered_map<BldSet, long, BldSetHash> score;
    for (std::size_t i = 0; i < n; ++i) {
        if (code_of.count(ends[i])) continue;
        BldSet r;
        for (const auto& x : ends[i])
            if (!x.empty()) r.push_back(x);
        if (!r.empty()) score[r] += 3;
    }
    for (std::size_t i = 0; i < n; ++i)
        bld_each_derived(*this, i, [&](const std::string&, const BldSet& e) { ++score[e]; });
    // Rare sets are split by the letter after the stem; the groups compete
    // for codes too.
    std::unordered_map<BldSet, long, BldSetHash> whole;
    for (std::size_t i = 0; i < n; ++i) ++whole[ends[i]];
    for (std::size_t i = 0; i < n; ++i) {
        if (code_of.count(ends[i]) || whole[ends[i]] >= BLD_RARE_SET) continue;
        bld_each_group(stem[i], ends[i], [&](const std::string&, const BldSet& e) {
            BldSet r;
            for (const auto& x : e)
                if (!x.empty()) r.push_back(x);
            if (!r.empty()) score[r] += 2;
        });
    }
    std::vector<std::pair<long, BldSet>> sc;
    for (auto& [s, c] : score) sc.push_back({-c, s});
    std::sort(sc.begin(), sc.end());
    std::vector<unsigned char> plain;
    for (int c = 0; c < 255; ++c)
        if (!sch_is_zero_class(static_cast<unsigned char>(c)) &&
            !sch_is_ne_class(static_cast<unsigned char>(c)))
            plain.push_back(static_cast<unsigned char>(c));
    std::unordered_map<std::string, int> endings;
    for (int c = 0; c < 255; ++c)
        for (const auto& e : plan.classes[c]) endings.emplace(e, 0);
    std::size_t next = 0;
    for (const auto& [neg, s] : sc) {
        if (next == plain.size()) break;
        std::size_t fresh = 0;
        for (const auto& e : s) fresh += endings.count(e) ? 0 : 1;
        if (endings.size() + fresh > SCH_MAX_ENDS - 1) continue;
        for (const auto& e : s) endings.emplace(e, 0);
        set_code(plain[next++], s);
    }
    for (auto& [e, v] : codes_with) std::sort(v.begin(), v.end());
}

// Pairs on the entry's own stem: one code for the whole set when there is
// one, else the bare code and a code for the rest, else a greedy cover by
// the codes that are valid on the stem; what no code covers becomes a
// bare-word stem of its own.
std::vector<BldPair> BldWork::own_cover(int i) const {
    std::vector<BldPair> out;
    cover_on(stem[i], ends[i], 0, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void BldWork::cover_on(const std::string& s, const BldSet& E, int depth,
                       std::vector<BldPair>& out) const {
    if (!s.empty()) {
        if (auto it = code_of.find(E); it != code_of.end()) {
            out.push_back({s, static_cast<unsigned char>(it->second)});
            return;
        }
        if (bld_has_bare(E)) {
            BldSet r(E.begin() + 1, E.end());
            if (auto it = code_of.find(r); it != code_of.end()) {
                out.push_back({s, BLD_BARE});
                out.push_back({s, static_cast<unsigned char>(it->second)});
                return;
            }
        }
    }
    BldSet left = E;
    while (!s.empty()) {
        int best = -1;
        std::size_t gain = 0;
        std::vector<unsigned char> cand;
        for (const auto& e : left) {
            if (e.empty()) continue;
            if (auto it = codes_with.find(e); it != codes_with.end())
                cand.insert(cand.end(), it->second.begin(), it->second.end());
        }
        std::sort(cand.begin(), cand.end());
        cand.erase(std::unique(cand.begin(), cand.end()), cand.end());
        for (unsigned char c : cand) {
            if (sch_is_ne_class(c)) continue;
            if (sch_is_zero_class(c) && !bld_has_bare(E)) continue;
            std::size_t g = 0;
            for (const auto& e : plan.classes[c])
                g += std::binary_search(left.begin(), left.end(), e) ? 1 : 0;
            if (sch_is_zero_class(c) && bld_has_bare(left)) ++g;
            if (g > gain && valid_on(s, c, false)) {
                gain = g;
                best = c;
            }
        }
        if (best < 0) break;
        out.push_back({s, static_cast<unsigned char>(best)});
        BldSet rest;
        for (const auto& e : left) {
            bool covered = e.empty() ? sch_is_zero_class(static_cast<unsigned char>(best))
                                     : std::binary_search(plan.classes[best].begin(),
                                                          plan.classes[best].end(), e);
            if (!covered) rest.push_back(e);
        }
        left = rest;
    }
    if (bld_has_bare(left)) {
        out.push_back({s, BLD_BARE});
        left.erase(left.begin());
    }
    if (depth >= BLD_SPLIT_DEPTH) {
        for (const auto& e : left) out.push_back({s + e, BLD_BARE});
        return;
    }
    bld_each_group(s, left, [&](const std::string& t, const BldSet& sub) {
        cover_on(t, sub, depth + 1, out);
    });
}

void BldWork::cover() {
    std::size_t n = lex.entries.size();
    pairs.assign(n, {});
    alts.assign(n, {});
    std::unordered_map<std::string, int> residents;
    std::vector<std::vector<BldPair>> options(n);
    std::vector<std::size_t> movable;
    for (std::size_t i = 0; i < n; ++i) {
        bld_each_derived(*this, i, [&](const std::string& p, const BldSet& e) {
            if (auto it = code_of.find(e); it != code_of.end() && !bld_has_bare(e))
                options[i].push_back({p, static_cast<unsigned char>(it->second)});
        });
        pairs[i] = own_cover(static_cast<int>(i));
        alts[i].push_back(pairs[i]);
        for (const auto& o : options[i]) alts[i].push_back({o});
        if (options[i].empty()) {
            for (const auto& pr : pairs[i]) ++residents[pr.stem];
        } else {
            movable.push_back(i);
        }
    }
    // Shorter stems settle first, so that derived words find their bases.
    std::sort(movable.begin(), movable.end(), [&](std::size_t a, std::size_t b) {
        return stem[a].size() != stem[b].size() ? stem[a].size() < stem[b].size() : a < b;
    });
    // An entry moves to the shared stem with the most entries on it, when
    // that is more than its own stem has; when no stem has any yet and its
    // own stem would need several pairs, it takes the longest shared stem.
    for (std::size_t i : movable) {
        int own = residents.count(stem[i]) ? residents[stem[i]] : 0;
        int best = -1, best_res = own;
        for (std::size_t k = 0; k < options[i].size(); ++k) {
            int r = residents.count(options[i][k].stem) ? residents[options[i][k].stem] : 0;
            if (r > best_res) {
                best = static_cast<int>(k);
                best_res = r;
            }
        }
        if (best < 0 && own == 0 && pairs[i].size() > 1) best = 0;
        if (best >= 0) pairs[i] = {options[i][best]};
        for (const auto& pr : pairs[i]) ++residents[pr.stem];
    }
}

void BldWork::fold_ne() {
    std::size_t n = lex.entries.size();
    folded_into.assign(n, -1);
    std::unordered_map<BldSet, int, BldSetHash> by_forms;
    for (std::size_t i = 0; i < n; ++i) by_forms.emplace(lex.entries[i].forms, static_cast<int>(i));
    std::vector<std::pair<int, int>> cand;  // (не- entry, base entry)
    for (std::size_t i = 0; i < n; ++i) {
        const auto& f = lex.entries[i].forms;
        BldSet base;
        bool all = true;
        for (const auto& x : f) {
            if (x.size() < BLD_NE.size() + 2 || x.compare(0, BLD_NE.size(), BLD_NE) != 0) {
                all = false;
                break;
            }
            base.push_back(x.substr(BLD_NE.size()));
        }
        if (!all) continue;
        std::sort(base.begin(), base.end());
        if (auto it = by_forms.find(base);
            it != by_forms.end() && it->second != static_cast<int>(i))
            cand.push_back({static_cast<int>(i), it->second});
    }
    // NeClass codes go to the codes most often met on the bases.
    std::array<long, 255> demand{};
    for (auto [x, y] : cand) {
        bool ok = true;
        for (const auto& pr : pairs[y])
            if (pr.code != BLD_BARE && sch_is_zero_class(pr.code)) ok = false;
        if (!ok) continue;
        for (const auto& pr : pairs[y])
            if (pr.code != BLD_BARE) ++demand[pr.code];
    }
    std::vector<std::pair<long, int>> order;
    for (int c = 0; c < 255; ++c)
        if (demand[c] > 0) order.push_back({-demand[c], c});
    std::sort(order.begin(), order.end());
    std::vector<unsigned char> ne_codes;
    for (int c = 0; c < 255; ++c)
        if (sch_is_ne_class(static_cast<unsigned char>(c)) && c != BLD_BARE_NE)
            ne_codes.push_back(static_cast<unsigned char>(c));
    twin[BLD_BARE] = BLD_BARE_NE;
    for (std::size_t k = 0; k < order.size() && k < ne_codes.size(); ++k) {
        int c = order[k].second;
        twin[c] = ne_codes[k];
        plan.classes[ne_codes[k]] = plan.classes[c];
        plan.used[ne_codes[k]] = true;
    }
    std::vector<char> is_base(n, 0);
    for (auto [x, y] : cand) {
        if (folded_into[y] >= 0 || is_base[x] || folded_into[x] >= 0) continue;
        bool ok = true;
        for (const auto& pr : pairs[y]) {
            int t = twin[pr.code];
            if (t < 0 || !valid_on(pr.stem, static_cast<unsigned char>(t), true)) {
                ok = false;
                break;
            }
        }
        if (!ok) continue;
        for (auto& pr : pairs[y]) pr.code = static_cast<unsigned char>(twin[pr.code]);
        folded_into[x] = y;
        is_base[y] = 1;
        pairs[x].clear();
    }
}

struct BldLayout {
    std::vector<SchEntry> mem, disk, endings;
    long mem_bytes = 0, end_bytes = 0;
    std::string fault;
    CenStats cen;
};

// Places the first n units: endings of the codes in use, memory stems by
// rank while the slots and the pool last, the rest on disk.
BldLayout bld_layout(const BldPlan& plan, std::size_t n, bool want_cen_stats) {
    BldLayout lay;
    std::unordered_map<std::string, std::size_t> at;
    struct Stem {
        std::string text;
        std::vector<unsigned char> codes;
    };
    std::vector<Stem> stems;
    auto add = [&](const std::string& s, int code) {
        auto [it, fresh] = at.emplace(s, stems.size());
        if (fresh) stems.push_back({s, {}});
        if (code >= 0) stems[it->second].codes.push_back(static_cast<unsigned char>(code));
    };
    add(BLD_NE, -1);
    for (std::size_t u = 0; u < n; ++u)
        for (const auto& pr : plan.units[u].pairs) add(pr.stem, pr.code);
    std::array<bool, 255> used{};
    for (auto& s : stems) {
        auto& c = s.codes;
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
        // A code whose NeClass twin is there too adds nothing.
        std::vector<unsigned char> keep;
        for (unsigned char x : c) {
            bool twin_there = false;
            for (unsigned char y : c)
                if (y != x && sch_is_ne_class(y) && plan.classes[y] == plan.classes[x] &&
                    (sch_is_zero_class(y) == sch_is_zero_class(x)))
                    twin_there = true;
            if (!(twin_there && !sch_is_ne_class(x))) keep.push_back(x);
        }
        c = keep;
        for (unsigned char x : c) used[x] = true;
    }
    std::map<std::string, std::vector<unsigned char>> ends;
    for (int c = 0; c < 255; ++c)
        if (used[c])
            for (const auto& e : plan.classes[c]) ends[e].push_back(static_cast<unsigned char>(c));
    lay.end_bytes = 2;  // the empty ending 0
    for (auto& [e, c] : ends) {
        lay.endings.push_back({e, c});
        lay.end_bytes += static_cast<long>(e.size() + c.size() + 2);
    }
    if (lay.endings.size() > SCH_MAX_ENDS - 1) lay.fault = "too many endings";
    for (const auto& s : stems) {
        long b = static_cast<long>(s.text.size() + s.codes.size() + 2);
        if (static_cast<int>(lay.mem.size()) < SCH_MAX_STEMS &&
            lay.mem_bytes + b + lay.end_bytes <= SCH_POOL_SIZE) {
            lay.mem.push_back({s.text, s.codes});
            lay.mem_bytes += b;
        } else {
            lay.disk.push_back({s.text, s.codes});
        }
    }
    // The large dictionary holds at least one cluster.
    if (lay.disk.empty() && lay.mem.size() > 1) {
        const auto& last = lay.mem.back();
        lay.mem_bytes -= static_cast<long>(last.text.size() + last.classes.size() + 2);
        lay.disk.push_back(last);
        lay.mem.pop_back();
    }
    if (lay.fault.empty()) lay.fault = cen_plan(lay.disk, &lay.cen);
    (void)want_cen_stats;
    return lay;
}

// What an entry that neither source has is taken to be worth. The general
// list stops at 10^-8 a word. In the technical counts the entries it lacks
// turn up a quarter as often as those it has at its floor (10^-8 to
// 3*10^-8 an entry, 1.6*10^-8 on average), and there the counts grow as
// about the 0.57th power of the list's frequency, so an entry the list
// lacks is worth about a twelfth of the floor: 1.3*10^-9. It is valued at
// 10^-9, and up to 2*10^-9 as the entries on its stems are common: a
// participle of a common verb goes in before one of a rare verb, and a
// cheap unseen entry on a stem that is in anyway before a rare seen one that
// needs a stem of its own.
long long bld_unseen_value(long long borrowed) {
    constexpr long long most = 2 * BLD_FREQ_SCALE / 1000000000;
    constexpr long long enough = 1000 * most;  // borrowed frequency that earns the most
    return most / 2 + std::min(borrowed, enough) * (most / 2) / enough;
}

// Room a stem needs on disk beside its neighbours: the count byte, the
// characters it does not share with the stem before it (at most 30 are
// shared), the 0 and the 255 of its class list. The neighbours are those of
// the whole lexicon, an estimate of the included ones.
std::unordered_map<std::string, long> bld_stem_room(const BldPlan& plan) {
    std::vector<std::string> all;
    for (const auto& u : plan.units)
        for (const auto& a : u.alts)
            for (const auto& pr : a) all.push_back(pr.stem);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    auto lcp = [](const std::string& x, const std::string& y) {
        std::size_t k = 0;
        while (k < x.size() && k < y.size() && x[k] == y[k]) ++k;
        return static_cast<long>(k);
    };
    std::unordered_map<std::string, long> room;
    for (std::size_t k = 0; k < all.size(); ++k) {
        long shared = 0;
        if (k > 0) shared = lcp(all[k - 1], all[k]);
        if (k + 1 < all.size()) shared = std::max(shared, lcp(all[k], all[k + 1]));
        shared = std::min<long>(shared, CEN_MAX_SHARED);
        room.emplace(all[k], static_cast<long>(all[k].size()) - shared + 3);
    }
    return room;
}

// The order in which units go in, chosen greedily by value for the room
// they take, each step priced against what is already in: a code on a stem
// that is in costs one byte, a new stem its room and a byte a code; bytes
// of the memory pool are cheaper than bytes on disk, and a unit takes the
// cheapest of its covers. The value of an entry seen in the evidence is the
// frequency of its forms that no earlier unit covers; an unseen one has the
// value bld_unseen_value gives. order(from) orders units [from, end) of
// plan.units; the state describes the units before `from` and follows each
// unit taken.
struct BldGreedy {
    const BldLexicon& lex;
    BldPlan& plan;
    const std::unordered_map<std::string, long>& room;
    std::unordered_map<std::string, std::vector<unsigned char>> stems;  // stems in, their codes
    std::unordered_set<std::string> covered;                            // forms of units in
    // The stems that will be in memory (the layout gives the slots to the
    // first stems that come in, while the pool lasts) and the pool bytes
    // they take.
    std::unordered_set<std::string> mem;
    long pool = 0;

    // A code on a memory stem costs a byte of the pool, which is not the
    // tighter limit while it lasts; a byte on disk is dearer.
    bool pool_left() const { return pool < SCH_POOL_SIZE - BLD_END_ROOM; }

    struct Key {
        long long value;
        long cost;
        std::size_t unit;
        // True when this key goes in after o.
        bool operator<(const Key& o) const {
            __int128 a = static_cast<__int128>(value) * o.cost;
            __int128 b = static_cast<__int128>(o.value) * cost;
            if (a != b) return a < b;
            if (cost != o.cost) return cost > o.cost;
            return unit > o.unit;
        }
    };

    // The price of one cover against the stems in.
    long cost_of(const std::vector<BldPair>& pairs) const {
        long cost = 0;
        std::unordered_set<std::string> fresh;
        for (const auto& pr : pairs) {
            auto it = stems.find(pr.stem);
            if (it == stems.end()) {
                if (fresh.insert(pr.stem).second) cost += BLD_DISK_BYTE * room.at(pr.stem);
                cost += BLD_DISK_BYTE;
            } else if (std::find(it->second.begin(), it->second.end(), pr.code) ==
                       it->second.end()) {
                cost += mem.count(pr.stem) && pool_left() ? 1 : BLD_DISK_BYTE;
            }
        }
        return std::max(cost, 1L);
    }

    // The cheapest cover of a unit (the first of equals).
    std::size_t cheapest(const BldUnit& u, long& cost) const {
        std::size_t best = 0;
        cost = cost_of(u.alts[0]);
        for (std::size_t a = 1; a < u.alts.size(); ++a)
            if (long c = cost_of(u.alts[a]); c < cost) {
                cost = c;
                best = a;
            }
        return best;
    }

    Key key(std::size_t k) const {
        const auto& u = plan.units[k];
        long long v = 0;
        for (int i : u.entries)
            for (const auto& f : lex.entries[i].forms)
                if (!covered.count(f))
                    if (auto it = lex.use.find(f); it != lex.use.end()) v += it->second;
        long cost = 0;
        cheapest(u, cost);
        return Key{u.use > 0 ? v : bld_unseen_value(u.borrowed), cost, k};
    }

    // Takes a unit in with its cheapest cover.
    void take(std::size_t k) {
        auto& u = plan.units[k];
        long cost = 0;
        u.pairs = u.alts[cheapest(u, cost)];
        for (int i : u.entries)
            for (const auto& f : lex.entries[i].forms) covered.insert(f);
        for (const auto& pr : u.pairs) {
            auto [it, fresh] = stems.try_emplace(pr.stem);
            if (fresh && static_cast<int>(mem.size()) < SCH_MAX_STEMS - 1 && pool_left()) {
                mem.insert(pr.stem);
                pool += static_cast<long>(pr.stem.size()) + 2;
            }
            auto& c = it->second;
            if (std::find(c.begin(), c.end(), pr.code) == c.end()) {
                c.push_back(pr.code);
                if (mem.count(pr.stem)) ++pool;
            }
        }
    }

    void order(std::size_t from) {
        std::size_t end = plan.units.size();
        std::unordered_map<std::string, std::vector<std::size_t>> on_stem;
        for (std::size_t k = from; k < end; ++k)
            for (const auto& a : plan.units[k].alts)
                for (const auto& pr : a) on_stem[pr.stem].push_back(k);
        std::priority_queue<Key> heap;
        std::vector<char> done(end, 0);
        for (std::size_t k = from; k < end; ++k) heap.push(key(k));
        std::vector<std::size_t> out;
        // A key is stale when the unit's price has changed since it was
        // pushed; it is priced again when it comes to the top. Values only
        // fall; costs fall when a stem comes in (the units on it are then
        // pushed again at once, so that none waits behind a stale key) and
        // rise when the pool is spent.
        while (!heap.empty()) {
            Key top = heap.top();
            heap.pop();
            if (done[top.unit]) continue;
            Key now = key(top.unit);
            if (now.value != top.value || now.cost != top.cost) {
                heap.push(now);
                continue;
            }
            done[top.unit] = 1;
            out.push_back(top.unit);
            std::size_t before = stems.size();
            take(top.unit);
            std::vector<std::string> new_stems;
            if (stems.size() != before)
                for (const auto& pr : plan.units[top.unit].pairs) new_stems.push_back(pr.stem);
            for (const auto& st : new_stems)
                for (std::size_t k : on_stem[st])
                    if (!done[k]) heap.push(key(k));
        }
        std::vector<BldUnit> ranked(plan.units.begin(),
                                    plan.units.begin() + static_cast<long>(from));
        for (std::size_t k : out) ranked.push_back(std::move(plan.units[k]));
        plan.units = std::move(ranked);
    }
};

// The most units of plan.units[from, ...) that fit after the first `from`.
std::size_t bld_fit(const BldPlan& plan, std::size_t from) {
    std::size_t lo = from, hi = plan.units.size();
    if (bld_layout(plan, hi, false).fault.empty()) return hi;
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (bld_layout(plan, mid, false).fault.empty())
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Orders plan.units and returns how many of them go in: greedy rounds, each
// ordering the units left out by their price against those in and taking
// the longest run that still fits, until a round adds nothing.
std::size_t bld_select(const BldLexicon& lex, BldPlan& plan) {
    auto room = bld_stem_room(plan);
    BldGreedy g{lex, plan, room, {}, {}, {}, 0};
    std::size_t in = 0;
    for (int round = 0; round < BLD_SELECT_ROUNDS; ++round) {
        BldGreedy step = g;
        step.order(in);
        std::size_t fit = bld_fit(plan, in);
        if (fit == in) break;
        for (std::size_t k = in; k < fit; ++k) g.take(k);
        in = fit;
    }
    return in;
}

}  // namespace

std::string bld_plan(const BldLexicon& lex, BldPlan& plan) {
    BldWork w(lex, plan);
    w.decompose();
    w.choose_codes();
    w.cover();
    w.fold_ne();

    std::size_t n = lex.entries.size();
    std::vector<std::size_t> unit_of(n, 0);
    plan.units.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (w.folded_into[i] >= 0) continue;
        BldUnit u;
        u.entries.push_back(static_cast<int>(i));
        u.pairs = w.pairs[i];
        u.alts = w.alts[i];
        if (std::find(u.alts.begin(), u.alts.end(), u.pairs) == u.alts.end())
            u.alts.insert(u.alts.begin(), u.pairs);
        else
            std::stable_partition(u.alts.begin(), u.alts.end(),
                                  [&](const std::vector<BldPair>& a) { return a == u.pairs; });
        u.use = lex.entries[i].use;
        unit_of[i] = plan.units.size();
        plan.units.push_back(std::move(u));
    }
    for (std::size_t i = 0; i < n; ++i)
        if (int y = w.folded_into[i]; y >= 0) {
            auto& u = plan.units[unit_of[y]];
            u.entries.push_back(static_cast<int>(i));
            u.use += lex.entries[i].use;
            u.alts = {u.pairs};  // the не- entry rides on these pairs only
        }
    // An unseen entry borrows the frequency of the entries on its stems: a
    // participle on a common verb's stem before one on a rare.
    std::unordered_map<std::string, long long> stem_use;
    for (std::size_t i = 0; i < n; ++i)
        for (const auto& pr : w.pairs[i]) stem_use[pr.stem] += lex.entries[i].use;
    for (auto& u : plan.units) {
        u.borrowed = 0;
        for (const auto& pr : u.pairs) u.borrowed = std::max(u.borrowed, stem_use[pr.stem]);
    }
    std::size_t lo = bld_select(lex, plan);
    BldLayout lay = bld_layout(plan, lo, true);
    if (!lay.fault.empty()) return "nothing fits: " + lay.fault;
    plan.mem_stems = lay.mem;
    plan.disk_stems = lay.disk;
    plan.endings = lay.endings;

    auto& r = plan.report;
    r.raw_entries = lex.raw_entries;
    r.raw_forms = lex.raw_forms;
    r.entries = static_cast<long>(n);
    for (const auto& e : lex.entries) r.forms += static_cast<long>(e.forms.size());
    r.units = static_cast<long>(plan.units.size());
    r.included_units = static_cast<long>(lo);
    plan.included_entries.clear();
    long raw_all = 0;
    for (const auto& e : lex.entries) {
        raw_all += e.raw;
        r.capitalised += e.capitalised;
    }
    r.included_raw = r.raw_entries - raw_all;  // entries of one-letter forms only
    for (std::size_t u = 0; u < lo; ++u)
        for (int i : plan.units[u].entries) {
            plan.included_entries.push_back(i);
            r.included_raw += lex.entries[i].raw;
            r.included_capitalised += lex.entries[i].capitalised;
            if (w.folded_into[i] >= 0) ++r.folded_ne;
            const auto& pr = plan.units[u].pairs;
            if (pr.size() == 1 && pr[0].stem.size() < w.stem[i].size()) ++r.derived;
        }
    std::sort(plan.included_entries.begin(), plan.included_entries.end());
    r.included_entries = static_cast<long>(plan.included_entries.size());
    r.mem_stems = static_cast<int>(lay.mem.size());
    r.disk_stems = static_cast<int>(lay.disk.size());
    r.endings = static_cast<int>(lay.endings.size()) + 1;
    r.mem_stem_bytes = lay.mem_bytes;
    r.end_bytes = lay.end_bytes;
    r.pool_bytes = lay.mem_bytes + lay.end_bytes;
    std::array<bool, 255> used{};
    for (const auto* v : {&lay.mem, &lay.disk})
        for (const auto& s : *v) {
            for (unsigned char c : s.classes) used[c] = true;
            r.longest_classes = std::max(r.longest_classes, static_cast<int>(s.classes.size()));
        }
    for (int c = 0; c < 255; ++c) {
        if (!used[c]) continue;
        auto uc = static_cast<unsigned char>(c);
        if (sch_is_zero_class(uc))
            ++r.codes_zero;
        else if (sch_is_ne_class(uc))
            ++r.codes_ne;
        else
            ++r.codes_plain;
    }
    r.cen = lay.cen;
    return "";
}

std::vector<std::string> bld_header(const std::string& what) {
    return {what + " - a modified version of the hunspell-ru lexicon",
            "Copyright (c) 1997-2008 Alexander I. Lebedev. All rights reserved.",
            "Converted and modified: forms regrouped, entries chosen by wordfreq frequency.",
            "Licences: LICENSE.ru_RU, LICENSE.wordfreq. Not endorsed by the original author."};
}

std::string bld_write(const BldPlan& plan, const std::string& dir) {
    if (auto f = sch_write_table(dir + "sver5.dic", SchTable::stems, plan.mem_stems,
                                 bld_header("sver5.dic stems"));
        !f.empty())
        return "sver5.dic: " + f;
    if (auto f = sch_write_table(dir + "sver5.eee", SchTable::endings, plan.endings,
                                 bld_header("sver5.eee endings"));
        !f.empty())
        return "sver5.eee: " + f;
    CenStats st;
    if (auto f = cen_write(
            dir + "main3.dic", dir + "main3.tbl", plan.disk_stems,
            "main3: modified hunspell-ru, (c) 1997-2008 A. I. Lebedev, see LICENSE.ru_RU", &st);
        !f.empty())
        return "main3: " + f;
    // The program does not start without a personal dictionary.
    if (!std::ifstream(dir + "pers.dic")) std::ofstream(dir + "pers.dic");
    return "";
}

}  // namespace sver
