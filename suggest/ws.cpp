// SPDX-License-Identifier: MIT
// The wider suggestion search: a bounded weighted edit distance computed
// along a trie of stems and continued into a trie of endings.
//
// Rows. For the typed word q[1..n] and a dictionary prefix p[1..d], row d
// holds in cell j the cheapest cost of reading q[1..j] as p[1..d]. Row d is
// made from rows d-1 and d-2 when the walk steps to a node of depth d, so a
// walk in depth-first order keeps one row per depth. A subtree is left out
// as soon as every cell of its row is over the budget: no longer prefix can
// come back under it, since no edit costs less than nothing.
//
// The cost model stands in ws_sub (substitutions), ws_ins and ws_del
// (letters missing and letters too many, judged by their neighbours), and
// three edits of two letters: two neighbours swapped, and щ written for
// сч, зч or жч or the other way round. Ranking adds to the cost a share of
// how rare the form is in ordinary text (frq_zipf), so that of two forms one
// error away the common one comes first.
//
// The index: the stems of both dictionaries sorted into one trie (a stem in
// both keeps the union of its class lists), the endings in a trie of their
// own (forward, as the words are written), and the class lists of both,
// each kept once. Nodes are stored in depth-first order, each with its
// letter, its depth, the index just past its subtree and its class list
// (0 for none); a walk leaves a subtree by a jump to that index.
#include "suggest/ws.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/cp866.h"
#include "base/fio.h"
#include "base/misc.h"
#include "base/res.h"
#include "dict/cen.h"
#include "dict/frq.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "scan/sch_s.h"
#include "suggest/sg.h"

namespace sver {

namespace {

// ---------------------------------------------------------------------------
// Cost model

// The budget of one search: two ordinary edits, or more of the cheap ones.
constexpr int WS_BUDGET = 20;
// Short words get less: two errors in three letters leave little of the
// word, and a budget of two edits there takes in most short words.
constexpr int WS_BUDGET_BASE = 8;
constexpr int WS_BUDGET_STEP = 3;
// Cells over the budget hold this.
constexpr unsigned char WS_CAP = WS_BUDGET + 1;
// The cheapest insertion or deletion, which bounds how far a path may stray
// from the diagonal: |d - j| * WS_CHEAPEST_GAP <= WS_BUDGET.
constexpr int WS_CHEAPEST_GAP = 4;
constexpr int WS_BAND = WS_BUDGET / WS_CHEAPEST_GAP;
static_assert(WS_BAND * WS_CHEAPEST_GAP <= WS_BUDGET);

constexpr int WS_PLAIN = 10;        // any other edit of one letter
constexpr int WS_VOWEL = 4;         // о/а, е/и: the unstressed vowels
constexpr int WS_VOWEL_SOFT = 5;    // е/я, и/я, ы/и, е/э, й/и
constexpr int WS_VOWEL_HUSH = 6;    // о/е, у/ю, а/я after the hushing letters
constexpr int WS_VOICE = 6;         // б/п, в/ф, г/к, д/т, ж/ш, з/с
constexpr int WS_HUSH = 6;          // ш/щ, ч/щ
constexpr int WS_KEY = 7;           // a neighbouring key of the ЙЦУКЕН layout
constexpr int WS_SIGN = 5;          // ь or ъ missing, too many, or swapped
constexpr int WS_DOUBLE = 4;        // a doubled letter written once, or once doubled
constexpr int WS_HYPHEN = 4;        // a hyphen missing or too many
constexpr int WS_SILENT = 6;        // the unpronounced т of стн, стл, д of здн
constexpr int WS_SWAP = 6;          // two neighbours swapped
constexpr int WS_SHCH = 4;          // щ for сч, зч, жч or the other way round
constexpr int WS_FIRST_LETTER = 3;  // added to an edit of the first letter

// Letters by index: а..я 0..31, '-' 32, anything else 33.
constexpr int WS_LETTERS = 34;
constexpr int WS_HYPHEN_INDEX = 32;
constexpr int WS_OTHER_INDEX = 33;

constexpr int ws_index(unsigned char c) {
    if (c >= 0xA0 && c <= 0xAF) return c - 0xA0;
    if (c >= 0xE0 && c <= 0xEF) return c - 0xE0 + 16;
    if (c == '-') return WS_HYPHEN_INDEX;
    return WS_OTHER_INDEX;
}
int ws_ix(const char* utf8_letter) {
    return ws_index(static_cast<unsigned char>(cp866_from_utf8(utf8_letter)[0]));
}

using WsTable = std::array<std::array<unsigned char, WS_LETTERS>, WS_LETTERS>;

void ws_pair(WsTable& t, const char* a, const char* b, int cost) {
    int i = ws_ix(a), k = ws_ix(b);
    if (t[i][k] > cost) t[i][k] = t[k][i] = static_cast<unsigned char>(cost);
}

// The rows of the ЙЦУКЕН layout; a key touches its neighbours in its row
// and the two keys above and below it, the rows being shifted by half a key.
constexpr const char* WS_KEY_ROWS[3] = {"йцукенгшщзхъ", "фывапролджэ", "ячсмитьбю"};

WsTable ws_make_sub() {
    WsTable t;
    for (auto& row : t) row.fill(WS_PLAIN);
    for (int i = 0; i < WS_LETTERS; ++i) t[i][i] = 0;
    t[WS_OTHER_INDEX][WS_OTHER_INDEX] = WS_PLAIN;  // unequal bytes of other kinds
    ws_pair(t, "о", "а", WS_VOWEL);
    ws_pair(t, "е", "и", WS_VOWEL);
    for (auto [a, b] : {std::pair{"е", "я"}, {"и", "я"}, {"ы", "и"}, {"е", "э"}, {"й", "и"}})
        ws_pair(t, a, b, WS_VOWEL_SOFT);
    for (auto [a, b] : {std::pair{"о", "е"}, {"у", "ю"}, {"а", "я"}})
        ws_pair(t, a, b, WS_VOWEL_HUSH);
    for (auto [a, b] :
         {std::pair{"б", "п"}, {"в", "ф"}, {"г", "к"}, {"д", "т"}, {"ж", "ш"}, {"з", "с"}})
        ws_pair(t, a, b, WS_VOICE);
    ws_pair(t, "ш", "щ", WS_HUSH);
    ws_pair(t, "ч", "щ", WS_HUSH);
    ws_pair(t, "ь", "ъ", WS_SIGN);
    std::array<std::string, 3> rows;
    for (std::size_t r = 0; r < 3; ++r) rows[r] = cp866_from_utf8(WS_KEY_ROWS[r]);
    auto touch = [&](char a, char b) {
        int i = ws_index(static_cast<unsigned char>(a)),
            k = ws_index(static_cast<unsigned char>(b));
        if (t[i][k] > WS_KEY) t[i][k] = t[k][i] = WS_KEY;
    };
    for (std::size_t r = 0; r < 3; ++r) {
        const auto& row = rows[r];
        for (std::size_t k = 0; k + 1 < row.size(); ++k) touch(row[k], row[k + 1]);
        if (r == 0) continue;
        const auto& above = rows[r - 1];
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k < above.size()) touch(row[k], above[k]);
            if (k + 1 < above.size()) touch(row[k], above[k + 1]);
        }
    }
    return t;
}

const WsTable& ws_sub() {
    static const WsTable t = ws_make_sub();
    return t;
}

bool ws_is_sign(unsigned char c) {
    return c == cp866_ch("ь") || c == cp866_ch("ъ");
}

// A letter of the dictionary's word that the typed word lacks: c after pc.
int ws_ins(unsigned char c, unsigned char pc) {
    if (c == pc) return WS_DOUBLE;
    if (ws_is_sign(c)) return WS_SIGN;
    if (c == '-') return WS_HYPHEN;
    if ((c == cp866_ch("т") && pc == cp866_ch("с")) || (c == cp866_ch("д") && pc == cp866_ch("з")))
        return WS_SILENT;
    return WS_PLAIN;
}

// A letter of the typed word too many: c after pc (0 at the start).
int ws_del(unsigned char c, unsigned char pc) {
    if (c == pc) return WS_DOUBLE;
    if (ws_is_sign(c)) return WS_SIGN;
    if (c == '-') return WS_HYPHEN;
    return WS_PLAIN;
}

// The letters before щ that sound as it does: сч, зч, жч (and шч typed).
bool ws_shch_pair(unsigned char a, unsigned char b) {
    return b == cp866_ch("ч") &&
           (a == cp866_ch("с") || a == cp866_ch("з") || a == cp866_ch("ж") || a == cp866_ch("ш"));
}

// ---------------------------------------------------------------------------
// The rows of one search

constexpr int WS_MAX_DEPTH = WS_MAX_WORD + WS_BAND + 2;

struct WsRows {
    int n = 0;
    unsigned char q[WS_MAX_WORD + 2] = {};   // q[1..n], q[0] = 0
    unsigned char qi[WS_MAX_WORD + 2] = {};  // letter indices of q
    unsigned char del[WS_MAX_WORD + 2] = {};
    unsigned char path[WS_MAX_DEPTH + 1] = {};  // p[1..d], p[0] = 0
    unsigned char row[WS_MAX_DEPTH + 1][WS_MAX_WORD + 1] = {};
    // The cells of each row within the budget lie in lo[d]..hi[d]; the
    // others hold cap.
    int lo[WS_MAX_DEPTH + 1] = {};
    int hi[WS_MAX_DEPTH + 1] = {};
    // The budget of this search (at most WS_BUDGET), and what a cell over
    // it holds.
    int budget = WS_BUDGET;
    unsigned char cap = WS_CAP;
    // Rows computed since start.
    long visited = 0;

    void start(const unsigned char* word, int len, int limit = WS_BUDGET) {
        n = len;
        budget = std::min(limit, WS_BUDGET);
        cap = static_cast<unsigned char>(budget + 1);
        visited = 0;
        q[0] = 0;
        for (int j = 1; j <= n; ++j) {
            q[j] = word[j - 1];
            qi[j] = static_cast<unsigned char>(ws_index(q[j]));
            int cost = ws_del(q[j], q[j - 1]) + (j == 1 ? WS_FIRST_LETTER : 0);
            del[j] = static_cast<unsigned char>(cost);
        }
        std::memset(row[0], cap, sizeof row[0]);
        int v = 0;
        lo[0] = 0;
        hi[0] = 0;
        for (int j = 0; j <= n; ++j) {
            if (j > 0) v += del[j];
            if (v > budget) break;
            row[0][j] = static_cast<unsigned char>(v);
            hi[0] = j;
        }
    }

    // Row d for the letter c; returns the row's least cell (cap when
    // every cell is over the budget).
    int step(int d, unsigned char c) {
        ++visited;
        path[d] = c;
        const unsigned char* prev = row[d - 1];
        unsigned char* cur = row[d];
        std::memset(cur, cap, static_cast<std::size_t>(n + 1));
        const unsigned char pc = path[d - 1];
        const int ci = ws_index(c);
        const auto& sub = ws_sub();
        const int ins = ws_ins(c, pc) + (d == 1 ? WS_FIRST_LETTER : 0);
        // Cells that a live cell of the two rows before can reach, then as
        // far as letters too many keep a cell within the budget.
        int from = lo[d - 1], to = hi[d - 1] + 1;
        if (d >= 2) {
            from = std::min(from, lo[d - 2] + 1);
            to = std::max(to, hi[d - 2] + 2);
        }
        to = std::min(to, n);
        int least = cap, first = n + 1, last = -1;
        for (int j = from; j <= n; ++j) {
            int v = prev[j] + ins;
            if (j > 0) {
                int s = q[j] == c ? 0 : sub[qi[j]][ci];
                if (s && j == 1 && d == 1) s += WS_FIRST_LETTER;
                v = std::min(v, prev[j - 1] + s);
                v = std::min(v, cur[j - 1] + del[j]);
                if (j >= 2 && d >= 2 && q[j - 1] == c && q[j] == pc && c != pc)
                    v = std::min(v, row[d - 2][j - 2] + WS_SWAP);
                if (j >= 2 && c == cp866_ch("щ") && ws_shch_pair(q[j - 1], q[j]))
                    v = std::min(v, prev[j - 2] + WS_SHCH);
                if (d >= 2 && q[j] == cp866_ch("щ") && ws_shch_pair(pc, c) && pc != cp866_ch("ш"))
                    v = std::min(v, row[d - 2][j - 1] + WS_SHCH);
            }
            if (v > budget) {
                if (j >= to) break;
                continue;
            }
            cur[j] = static_cast<unsigned char>(v);
            if (first > n) first = j;
            last = j;
            least = std::min(least, v);
        }
        lo[d] = first;
        hi[d] = last;
        return least;
    }

    int last(int d) const { return row[d][n]; }
};

// ---------------------------------------------------------------------------
// Index

// An array of the index: built here (in `own_`) or read in place from the
// mapped index file, which a start with an unknown word then neither
// copies nor pays page faults for. Readers see the elements the same way
// either way; the builder's changes go through push_back ... mut, which
// work on the built array only.
template <typename T>
class WsArray {
  public:
    using value_type = T;
    WsArray() = default;
    WsArray(const WsArray&) = delete;
    WsArray& operator=(const WsArray&) = delete;

    const T* data() const { return p_; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const T& operator[](std::size_t i) const { return p_[i]; }
    const T& back() const { return p_[n_ - 1]; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + n_; }

    T& mut(std::size_t i) { return own_[i]; }
    void push_back(const T& v) {
        own_.push_back(v);
        sync();
    }
    void append(const T* a, const T* b) {
        own_.insert(own_.end(), a, b);
        sync();
    }
    void assign(std::size_t n, const T& v) {
        own_.assign(n, v);
        sync();
    }
    void reserve(std::size_t n) {
        own_.reserve(n);
        sync();
    }
    // The n elements at p, which outlive this array's use.
    void view(const T* p, std::size_t n) {
        std::vector<T>().swap(own_);
        p_ = p;
        n_ = n;
    }
    void clear() { view(nullptr, 0); }

  private:
    void sync() {
        p_ = own_.data();
        n_ = own_.size();
    }
    std::vector<T> own_;
    const T* p_ = nullptr;
    std::size_t n_ = 0;
};

// Seven bytes a node: the stems of both dictionaries make some 165,000.
struct WsTrie {
    WsArray<unsigned char> ch;
    WsArray<std::uint32_t> end;
    WsArray<std::uint16_t> list;  // 0 none, else 1 + the class list's index

    void clear() {
        ch.clear();
        end.clear();
        list.clear();
    }
    std::size_t size() const { return ch.size(); }
};
// The nodes from the root to the one the walk stands on. A node's depth is
// one more than the number of its ancestors: the nodes on the path whose
// subtree has not ended before it.
struct WsPath {
    std::uint32_t node[WS_MAX_DEPTH + 1];
    int n = 0;
    int depth(const WsTrie& t, std::uint32_t i) {
        while (n > 0 && t.end[node[n - 1]] <= i) --n;
        return n + 1;
    }
    void enter(std::uint32_t i) { node[n++] = i; }
};

// Class lists are numbered in 16 bits; dictionaries with more distinct
// lists than that get no index (the wider search then finds nothing).
constexpr std::size_t WS_MAX_LISTS = 0xFFFF;

// A set of class codes, one bit each.
struct WsClassSet {
    std::array<std::uint64_t, 4> bits{};
    void add(unsigned char c) { bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
    void add(const WsClassSet& o) {
        for (std::size_t k = 0; k < bits.size(); ++k) bits[k] |= o.bits[k];
    }
    bool meets(const WsClassSet& o) const {
        return ((bits[0] & o.bits[0]) | (bits[1] & o.bits[1]) | (bits[2] & o.bits[2]) |
                (bits[3] & o.bits[3])) != 0;
    }
    WsClassSet with(const WsClassSet& o) const {
        WsClassSet r;
        for (std::size_t k = 0; k < bits.size(); ++k) r.bits[k] = bits[k] & o.bits[k];
        return r;
    }
};

// The module's state: the index, built at the first search and kept until
// the dictionaries change or ws_release; the measures of the last search;
// the rows of ws_distance.
struct WsState {
    bool ready = false;
    long generation = 0;  // the load of the dictionaries it was built from
    WsTrie stems, ends;
    // The classes of each list (by index), and of the endings below each
    // node of the ending trie: a stem's walk into the endings leaves out
    // every subtree that holds no ending of its classes.
    WsArray<WsClassSet> list_set;
    WsArray<WsClassSet> ends_below;
    WsClassSet ne_set;  // NeClass
    // For each list, the first letters of the ending trie (its nodes of
    // depth 1) whose subtree holds an ending of one of its classes, one
    // run of node indices after another; a stem starts its walk into the
    // endings from these.
    WsArray<std::uint32_t> first_at;  // by list index, and one past the last
    WsArray<std::uint32_t> firsts;
    // Class lists one after another, each ended by 255; starts by index.
    WsArray<unsigned char> pool;
    WsArray<std::uint32_t> starts;
    long stem_count = 0;
    bool from_file = false;        // read from the index file, not built
    std::unique_ptr<FioMap> file;  // the index file the arrays lie in

    // Trie nodes whose row the last search computed, and the forms it found
    // within the budget before ranking.
    long nodes_visited = 0;
    long candidates = 0;
    WsRows distance;

    const unsigned char* classes(std::uint32_t id) const { return pool.data() + starts[id - 1]; }
};
WsState ws;

// Keeps each class list of the index once, numbered from 1, in the order
// they are first met. The lists are found again by an open-addressed table
// of their numbers over the pool itself, so that a lookup copies nothing:
// the stems of the large dictionary ask for one list each, some 64,000
// lookups for some 5,000 lists. The table is kept at most half full and
// doubled past that; small, it stays in the processor's cache.
struct WsLists {
    static constexpr std::size_t FIRST_SLOTS = std::size_t{1} << 12;
    std::vector<std::uint16_t> slot = std::vector<std::uint16_t>(FIRST_SLOTS, 0);
    bool too_many = false;
    std::vector<unsigned char> u;  // the union of with(), kept for the next

    std::size_t hash(const unsigned char* c, std::size_t len) const {
        std::uint32_t h = 2166136261u;
        for (std::size_t i = 0; i < len; ++i) h = (h ^ c[i]) * 16777619u;
        return h & (slot.size() - 1);
    }
    // Twice the slots, every list put in again.
    void grow() {
        slot.assign(2 * slot.size(), 0);
        for (std::size_t k = 0; k < ws.starts.size(); ++k) {
            const unsigned char* c = ws.classes(static_cast<std::uint32_t>(k + 1));
            std::size_t len = 0;
            while (c[len] != SCH_CLASS_END) ++len;
            std::size_t h = hash(c, len);
            while (slot[h] != 0) h = (h + 1) & (slot.size() - 1);
            slot[h] = static_cast<std::uint16_t>(k + 1);
        }
    }
    static bool same(std::uint16_t id, const unsigned char* c, std::size_t len) {
        // Lists are short (a few codes): a loop, not a call.
        const unsigned char* have = ws.classes(id);
        for (std::size_t i = 0; i < len; ++i)
            if (have[i] != c[i]) return false;
        return have[len] == SCH_CLASS_END;
    }
    // The number of the list c[0..len) (ascending codes, no end mark).
    std::uint16_t id(const unsigned char* c, std::size_t len) {
        std::size_t h = hash(c, len);
        for (; slot[h] != 0; h = (h + 1) & (slot.size() - 1))
            if (same(slot[h], c, len)) return slot[h];
        if (ws.starts.size() == WS_MAX_LISTS) {
            too_many = true;
            return 0;
        }
        ws.starts.push_back(static_cast<std::uint32_t>(ws.pool.size()));
        ws.pool.append(c, c + len);
        ws.pool.push_back(SCH_CLASS_END);
        const auto fresh = static_cast<std::uint16_t>(ws.starts.size());
        if (2 * ws.starts.size() > slot.size())
            grow();
        else
            slot[h] = fresh;
        return fresh;
    }
    // The number of `classes`, ended by SCH_CLASS_END.
    std::uint16_t id(const unsigned char* classes) {
        std::size_t len = 0;
        while (classes[len] != SCH_CLASS_END) ++len;
        return id(classes, len);
    }
    // The list of `id` joined with `classes` (both ascending).
    std::uint16_t with(std::uint16_t id, const unsigned char* classes) {
        if (id == 0) return 0;  // too many lists: the index is given up
        u.clear();
        const unsigned char* a = ws.classes(id);
        const unsigned char* b = classes;
        while (*a != SCH_CLASS_END || *b != SCH_CLASS_END) {
            if (*b == SCH_CLASS_END || (*a != SCH_CLASS_END && *a < *b))
                u.push_back(*a++);
            else if (*a == SCH_CLASS_END || *b < *a)
                u.push_back(*b++);
            else {
                u.push_back(*a++);
                ++b;
            }
        }
        return this->id(u.data(), u.size());
    }
};

// Builds a trie from texts given in ascending order, each with its class
// list; equal texts side by side share one node with the union of their
// lists. Texts out of order still give a trie that holds every text, some
// of them twice.
struct WsTrieFill {
    WsTrieFill(WsLists& l, WsTrie* t) : lists(l), trie(t) {}
    WsLists& lists;
    WsTrie* trie;
    long texts = 0;
    unsigned char prev[CEN_WORD_BUF] = {};
    std::size_t prev_len = 0;
    std::vector<std::uint32_t> open;  // the nodes of the path, by depth - 1

    void add(const unsigned char* t, std::size_t len, const unsigned char* classes) {
        if (len == 0 || len >= sizeof prev) return;
        std::size_t shared = 0;
        while (shared < prev_len && shared < len && prev[shared] == t[shared]) ++shared;
        if (shared == len && len == prev_len) {
            trie->list.mut(open.back()) = lists.with(trie->list[open.back()], classes);
            return;
        }
        ++texts;
        // Only what differs from the text before, in a loop: the bytes are
        // a few, and a copy of unknown length cost more than the rest.
        for (std::size_t i = shared; i < len; ++i) prev[i] = t[i];
        prev_len = len;
        close(shared);
        for (std::size_t i = shared; i < len; ++i) {
            open.push_back(static_cast<std::uint32_t>(trie->size()));
            trie->ch.push_back(t[i]);
            trie->end.push_back(0);
            trie->list.push_back(0);
        }
        trie->list.mut(open.back()) = lists.id(classes);
    }
    // Ends the subtrees of the path below depth `depth`.
    void close(std::size_t depth = 0) {
        while (open.size() > depth) {
            trie->end.mut(open.back()) = static_cast<std::uint32_t>(trie->size());
            open.pop_back();
        }
    }
};

// Fills `trie` from feed(WsTrieFill&), which gives the texts in order;
// returns how many distinct texts it holds. `bound` is at least the number
// of nodes the texts make (they need no more nodes than their letters less
// what each shares with the one before, as they are stored): the vectors
// are sized by it once, and their pages past the last node are never
// touched, so they take no memory. Sizing by a first pass would decode the
// large dictionary twice; growing step by step copies the nodes at every
// step, and the two each cost as much as the rest of the filling. A bound
// too small still gives the same trie, grown.
template <typename Feed>
long ws_fill(WsTrie& trie, WsLists& lists, std::size_t bound, Feed feed) {
    trie.clear();
    trie.ch.reserve(bound);
    trie.end.reserve(bound);
    trie.list.reserve(bound);
    WsTrieFill fill(lists, &trie);
    feed(fill);
    fill.close();
    return fill.texts;
}

// The stems of both tables, merged as they are read, without a copy of
// either: the memory stems that sort before each stem of the large
// dictionary go first.
struct WsStems {
    WsTrieFill& to;
    int next_memory = 0;  // the first memory stem not yet given

    void memory_before(const unsigned char* word) {
        for (; next_memory < Nstm; ++next_memory) {
            const unsigned char* m = pstm[next_memory];
            if (word && std::strcmp(reinterpret_cast<const char*>(m),
                                    reinterpret_cast<const char*>(word)) > 0)
                break;
            to.add(m, Lstm[next_memory], sch_classes(m, Lstm[next_memory]));
        }
    }
    static void take_large(const unsigned char* word, int len, const unsigned char* classes,
                           void* ctx) {
        auto* self = static_cast<WsStems*>(ctx);
        self->memory_before(word);
        self->to.add(word, static_cast<std::size_t>(len), classes);
    }
    static void feed(WsTrieFill& to) {
        WsStems s{to};
        if (CEN_ACTIVE == 1) cen_each_stem(take_large, &s);
        s.memory_before(nullptr);
    }
};

// Builds the index in memory from the loaded dictionaries, and loads the
// frequency table.
void ws_make(const FrqSeal* sound = nullptr) {
    WsLists lists;
    // The stems of the large dictionary are stored in its file, each with
    // what it shares with the one before; a memory stem merged between two
    // of them shares with the second at least what the first did.
    std::size_t stem_letters = static_cast<std::size_t>(cen_flength());
    for (int i = 0; i < Nstm; ++i) stem_letters += static_cast<std::size_t>(Lstm[i]);
    ws.stem_count = ws_fill(ws.stems, lists, stem_letters, WsStems::feed);
    // The endings are kept reversed; forward and sorted here.
    std::vector<std::pair<std::string, int>> ends;
    std::size_t end_letters = 0;
    for (int i = 0; i < Nend; ++i) {
        end_letters += static_cast<std::size_t>(Lend[i]);
        std::string forward(reinterpret_cast<const char*>(pend[i]), Lend[i]);
        std::reverse(forward.begin(), forward.end());
        ends.emplace_back(std::move(forward), i);
    }
    std::sort(ends.begin(), ends.end());
    ws_fill(ws.ends, lists, end_letters, [&](WsTrieFill& to) {
        for (const auto& [text, i] : ends)
            to.add(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                   sch_classes(pend[i], Lend[i]));
    });
    if (lists.too_many) {
        ws.stems.clear();
        ws.ends.clear();
    }
    ws.list_set.assign(ws.starts.size(), WsClassSet{});
    for (std::size_t k = 0; k < ws.starts.size(); ++k)
        for (const unsigned char* c = ws.pool.data() + ws.starts[k]; *c != SCH_CLASS_END; ++c)
            ws.list_set.mut(k).add(*c);
    for (std::size_t k = 0; NeClass[k] != SCH_CLASS_END; ++k) ws.ne_set.add(NeClass[k]);
    ws.ends_below.assign(ws.ends.size(), WsClassSet{});
    WsPath at;
    for (std::uint32_t i = 0; i < ws.ends.size(); ++i) {
        at.depth(ws.ends, i);
        at.enter(i);
        if (ws.ends.list[i])
            for (int k = 0; k < at.n; ++k)
                ws.ends_below.mut(at.node[k]).add(ws.list_set[ws.ends.list[i] - 1u]);
    }
    std::vector<std::uint32_t> roots;
    for (std::uint32_t i = 0; i < ws.ends.size(); i = ws.ends.end[i]) roots.push_back(i);
    ws.first_at.assign(1, 0);
    for (std::size_t k = 0; k < ws.list_set.size(); ++k) {
        for (std::uint32_t i : roots)
            if (ws.ends_below[i].meets(ws.list_set[k])) ws.firsts.push_back(i);
        ws.first_at.push_back(static_cast<std::uint32_t>(ws.firsts.size()));
    }
    frq_load(sound);
}

// ---------------------------------------------------------------------------
// The index file
//
// Layout, in the byte order of the machine that made it (the mark tells):
// the header WsHead, then the arrays of the index, each as its count (8
// bytes) and its elements padded to 8 bytes, in the order of ws_each_array. The body's digest
// in the header catches a damaged file; the checks of ws_sound keep every
// index the walk follows inside its array even so.

constexpr char WS_MAGIC[4] = {'S', 'W', 'S', 'I'};
constexpr std::uint32_t WS_ORDER_MARK = 0x01020304;
// The files the index is made from, and the frequency table last.
constexpr const char* WS_SOURCES[] = {"sver5.dic", "sver5.eee", "main3.dic", "main3.tbl"};
constexpr std::size_t WS_NSOURCES = std::size(WS_SOURCES);

struct WsHead {
    char magic[4];
    std::uint32_t version;
    std::uint32_t order;
    std::uint32_t cen_active;  // whether the large dictionary was in
    std::int64_t size[WS_NSOURCES + 1];
    std::uint64_t digest[WS_NSOURCES + 1];
    std::int64_t stem_count;
    std::uint64_t body_digest;
};
static_assert(sizeof(WsHead) == 16 + 16 * (WS_NSOURCES + 1) + 16);

// The header of the dictionaries loaded now, without the frequency table.
bool ws_head_now(WsHead& h) {
    h = WsHead{};
    std::memcpy(h.magic, WS_MAGIC, sizeof h.magic);
    h.version = WS_INDEX_VERSION;
    h.order = WS_ORDER_MARK;
    h.cen_active = CEN_ACTIVE == 1 ? 1 : 0;
    for (std::size_t k = 0; k < WS_NSOURCES; ++k) {
        const std::string name = std::string(RESDIR) + WS_SOURCES[k];
        long size = 0;
        std::uint64_t digest = 0;
        if (!fio_file_digest(name.c_str(), size, digest)) return false;
        h.size[k] = size;
        h.digest[k] = digest;
    }
    return true;
}

// Arrays are padded with zeros to a multiple of 8 bytes.
constexpr std::size_t ws_padded(std::size_t n) {
    return (n + 7) & ~std::size_t{7};
}

// Every array of the index, given to f in the file's order.
template <typename F>
void ws_each_array(F&& f) {
    f(ws.stems.ch);
    f(ws.stems.end);
    f(ws.stems.list);
    f(ws.ends.ch);
    f(ws.ends.end);
    f(ws.ends.list);
    f(ws.list_set);
    f(ws.ends_below);
    f(ws.first_at);
    f(ws.firsts);
    f(ws.pool);
    f(ws.starts);
}

// Whether every index of a trie stays inside it.
bool ws_trie_sound(const WsTrie& t) {
    const std::size_t n = t.size();
    if (t.end.size() != n || t.list.size() != n) return false;
    // The walk keeps its path within WS_MAX_DEPTH whatever the nesting, so
    // bounds are all it needs; the digest tells a damaged file.
    bool in = true;
    for (std::uint32_t i = 0; i < n; ++i)
        in &= t.end[i] > i && t.end[i] <= n && t.list[i] <= ws.starts.size();
    return in;
}

bool ws_sound() {
    if (!ws_trie_sound(ws.stems) || !ws_trie_sound(ws.ends)) return false;
    if (ws.list_set.size() != ws.starts.size() || ws.ends_below.size() != ws.ends.size())
        return false;
    if (ws.first_at.size() != ws.list_set.size() + 1 || ws.first_at[0] != 0 ||
        ws.first_at.back() != ws.firsts.size())
        return false;
    for (std::size_t k = 1; k < ws.first_at.size(); ++k)
        if (ws.first_at[k] < ws.first_at[k - 1]) return false;
    for (std::uint32_t i : ws.firsts)
        if (i >= ws.ends.size()) return false;
    if (ws.pool.empty() != ws.starts.empty()) return false;
    if (!ws.pool.empty() && ws.pool.back() != SCH_CLASS_END) return false;
    for (std::uint32_t at : ws.starts)
        if (at >= ws.pool.size()) return false;
    return true;
}

// Takes the index from RESDIR + WS_INDEX_FILE when it was made from the
// files loaded now; false, with nothing kept, when it is missing, stale or
// damaged.
bool ws_read_index() {
    const std::string name = std::string(RESDIR) + WS_INDEX_FILE;
    auto file = std::make_unique<FioMap>(name.c_str());
    const FioMap& img = *file;
    WsHead have, now;
    if (!img.ok() || img.size() < sizeof have) return false;
    std::memcpy(&have, img.data(), sizeof have);
    if (std::memcmp(have.magic, WS_MAGIC, sizeof have.magic) != 0 ||
        have.version != WS_INDEX_VERSION || have.order != WS_ORDER_MARK)
        return false;
    if (!ws_head_now(now) || have.cen_active != now.cen_active) return false;
    for (std::size_t k = 0; k < WS_NSOURCES; ++k)
        if (have.size[k] != now.size[k] || have.digest[k] != now.digest[k]) return false;
    const unsigned char* p = img.data() + sizeof have;
    const unsigned char* end = img.data() + img.size();
    if (fio_digest(p, static_cast<std::size_t>(end - p)) != have.body_digest) return false;
    bool ok = true;
    ws_each_array([&](auto& v) {
        using T = typename std::remove_reference_t<decltype(v)>::value_type;
        std::uint64_t n = 0;
        if (!ok || end - p < 8) {
            ok = false;
            return;
        }
        std::memcpy(&n, p, 8);
        p += 8;
        if (n > static_cast<std::uint64_t>(end - p) / sizeof(T) ||
            ws_padded(static_cast<std::size_t>(n) * sizeof(T)) >
                static_cast<std::size_t>(end - p)) {
            ok = false;
            return;
        }
        // Each array starts on a multiple of 8 bytes from the start of the
        // mapping, which lies on a page: its elements are read in place.
        v.view(reinterpret_cast<const T*>(p), static_cast<std::size_t>(n));
        p += ws_padded(static_cast<std::size_t>(n) * sizeof(T));
    });
    if (!ok || p != end || !ws_sound()) {
        ws_release();
        return false;
    }
    ws.file = std::move(file);
    ws.stem_count = static_cast<long>(have.stem_count);
    for (std::size_t k = 0; NeClass[k] != SCH_CLASS_END; ++k) ws.ne_set.add(NeClass[k]);
    const FrqSeal sound{static_cast<long>(have.size[WS_NSOURCES]), have.digest[WS_NSOURCES]};
    frq_load(&sound);
    return true;
}

void ws_build() {
    if (ws.ready && ws.generation == sch_w_generation) return;
    ws_release();
    ws.generation = sch_w_generation;
    ws.from_file = ws_read_index();
    if (!ws.from_file) ws_make();
    ws.ready = true;
}

// ---------------------------------------------------------------------------
// The walk

struct WsFound {
    std::string word;
    int cost;
    bool joined = false;  // two words joined by a blank or a hyphen, each judged alone
};

struct WsWalk {
    WsRows r;
    std::vector<WsFound> found;
    bool ne = false;  // the prefix не stands in rows 1 and 2

    void add(int d, int cost) {
        found.push_back(
            {std::string(reinterpret_cast<const char*>(r.path + 1), static_cast<std::size_t>(d)),
             cost});
    }

    // The endings after a stem of depth d with the class list `id`.
    void endings(int d, std::uint16_t id) {
        const WsTrie& t = ws.ends;
        const unsigned char* classes = ws.classes(id);
        WsClassSet want = ws.list_set[id - 1u];
        if (ne) want = want.with(ws.ne_set);
        for (std::uint32_t f = ws.first_at[id - 1u]; f < ws.first_at[id]; ++f) {
            const std::uint32_t root = ws.firsts[f];
            WsPath at;
            for (std::uint32_t i = root; i < t.end[root];) {
                int e = d + at.depth(t, i);
                if (!ws.ends_below[i].meets(want) || e > WS_MAX_DEPTH ||
                    r.step(e, t.ch[i]) > r.budget) {
                    i = t.end[i];
                    continue;
                }
                at.enter(i);
                if (t.list[i] && r.last(e) <= r.budget &&
                    sch_classes_agree(classes, ws.classes(t.list[i]), ne))
                    add(e, r.last(e));
                ++i;
            }
        }
    }

    // Every stem from depth `base` on (0, or 2 after не).
    void stems(int base) {
        const WsTrie& t = ws.stems;
        WsPath at;
        for (std::uint32_t i = 0; i < t.size();) {
            int d = base + at.depth(t, i);
            if (d > WS_MAX_DEPTH || r.step(d, t.ch[i]) > r.budget) {
                i = t.end[i];
                continue;
            }
            at.enter(i);
            if (t.list[i]) {
                const unsigned char* classes = ws.classes(t.list[i]);
                bool bare = ne ? sch_classes_agree(classes, NeClassNoEnds.data(), false) != 0
                               : sch_has_zero_class(classes);
                if (bare && r.last(d) <= r.budget) add(d, r.last(d));
                endings(d, t.list[i]);
            }
            ++i;
        }
    }

    // The personal dictionary, sorted: each word's rows go on from the
    // prefix it shares with the word before; a prefix over the budget
    // passes over every word that begins with it.
    void personal() {
        const unsigned char* prev = nullptr;
        int dead = WS_MAX_DEPTH + 1;  // the depth whose row went over, on prev's path
        int good = 0;                 // rows 1..good are prev's
        for (int k = 1; k + 1 < Nprs; ++k) {
            const unsigned char* w = pptr[static_cast<std::size_t>(k)];
            int shared = 0;
            if (prev)
                while (prev[shared] && prev[shared] == w[shared]) ++shared;
            prev = w;
            if (shared >= dead) continue;
            dead = WS_MAX_DEPTH + 1;
            int d = std::min(shared, good);
            for (; w[d]; ++d) {
                if (d + 1 > WS_MAX_DEPTH || r.step(d + 1, w[d]) > r.budget) {
                    dead = d + 1;
                    break;
                }
            }
            good = dead <= WS_MAX_DEPTH ? dead - 1 : d;
            if (dead > WS_MAX_DEPTH && d > 1 && r.last(d) <= r.budget) add(d, r.last(d));
        }
    }
};

// How a candidate ranks: its edit cost and a share of its rarity. The
// frequency is Zipf x 10 (90 for the commonest words); forms the table does
// not hold count as the rarest it holds.
constexpr int WS_RARITY_NUM = 3;
constexpr int WS_RARITY_DEN = 10;
constexpr int WS_ZIPF_UNKNOWN = 10;
// Suggestions much worse than the best are not shown.
constexpr int WS_SCORE_SPREAD = 25;
// Two words written together: the cost of the blank.
constexpr int WS_SPLIT = 9;
// Two words of a compound written together (черно-белый, альфа-канал): the
// cost of the hyphen, a little above the blank's.
constexpr int WS_COMPOUND = 10;
// Added to a split for each part of one or two letters.
constexpr int WS_SHORT_PART = 5;

int ws_score(int cost, const std::string& word) {
    int z = frq_zipf(reinterpret_cast<const unsigned char*>(word.c_str()));
    std::size_t blank = word.find_first_of(" -");
    if (z == 0 && blank != std::string::npos) {
        int a = frq_zipf(reinterpret_cast<const unsigned char*>(word.substr(0, blank).c_str()));
        int b = frq_zipf(reinterpret_cast<const unsigned char*>(word.substr(blank + 1).c_str()));
        z = std::min(a ? a : WS_ZIPF_UNKNOWN, b ? b : WS_ZIPF_UNKNOWN);
    }
    if (z == 0) z = WS_ZIPF_UNKNOWN;
    return cost * WS_RARITY_DEN + (90 - z) * WS_RARITY_NUM;
}

// A part of two words written together: a word of two letters or more, or
// one of the letters that are words by themselves.
bool ws_part_ok(const unsigned char* part, std::size_t n) {
    if (n == 1) return std::memchr(one_correct.data(), part[0], one_correct.size()) != nullptr;
    return F_WORD_SCH(part) == 0;
}

// Two words that are written with a hyphen between them: a particle after
// it (что-то, когда-нибудь, все-таки), кое- and кой- before it, из-за and
// из-под, по- before an adverb (по-моему, по-русски, по-лисьи).
bool ws_hyphened(const std::string& a, const std::string& b) {
    auto is = [](const std::string& s, const char* utf8) { return s == cp866_from_utf8(utf8); };
    auto ends = [](const std::string& s, const char* utf8) {
        std::string e = cp866_from_utf8(utf8);
        return s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
    };
    for (const char* particle : {"то", "либо", "нибудь", "таки"})
        if (is(b, particle)) return a.size() > 1;
    if (is(a, "кое") || is(a, "кой")) return true;
    if (is(a, "из")) return is(b, "за") || is(b, "под");
    if (is(a, "по"))
        for (const char* e : {"ому", "ему", "ски", "цки", "ьи"})
            if (ends(b, e)) return true;
    return false;
}

bool ws_accepted(const std::string& w) {
    if (w.size() == 1)
        return std::memchr(one_correct.data(), static_cast<unsigned char>(w[0]),
                           one_correct.size()) != nullptr;
    return F_WORD_SCH(reinterpret_cast<const unsigned char*>(w.c_str())) == 0;
}

// Internet spellings: what is written the way it is spoken in chats
// (-ццо, -цца and -ца for -ться and -тся, -тсо for -тся, -шн- for -чн-, a
// few whole words such as щас and ваще), costed as the common slips are.
constexpr int WS_INTERNET = 4;

// The spoken endings of -ться and -тся (folded CP866).
constexpr const char* WS_SPOKEN_ENDINGS[] = {"ццо", "цца", "ца", "тсо", "тса"};
// Whole words and what they stand for.
constexpr std::pair<const char*, const char*> WS_SPOKEN_WORDS[] = {
    {"ща", "сейчас"},   {"щас", "сейчас"},    {"щаз", "сейчас"},      {"щя", "сейчас"},
    {"ваще", "вообще"}, {"вапще", "вообще"},  {"чо", "что"},          {"шо", "что"},
    {"тока", "только"}, {"седня", "сегодня"}, {"канешно", "конечно"}, {"канеш", "конечно"},
    {"ниче", "ничего"}, {"пасиб", "спасибо"}, {"пасибо", "спасибо"},  {"спс", "спасибо"},
};

// The readings of an internet spelling of q (folded, n letters) that the
// dictionaries accept, into `found`.
void ws_internet(const unsigned char* q, int n, std::vector<WsFound>& found) {
    const std::string typed(reinterpret_cast<const char*>(q), static_cast<std::size_t>(n));
    auto offer = [&](const std::string& w) {
        if (w != typed && ws_accepted(w)) found.push_back({w, WS_INTERNET});
    };
    for (const auto& [spoken, word] : WS_SPOKEN_WORDS)
        if (typed == cp866_from_utf8(spoken)) offer(cp866_from_utf8(word));
    for (const char* ending : WS_SPOKEN_ENDINGS) {
        const std::string e = cp866_from_utf8(ending);
        if (typed.size() <= e.size() + 1 ||
            typed.compare(typed.size() - e.size(), e.size(), e) != 0)
            continue;
        const std::string stem = typed.substr(0, typed.size() - e.size());
        // A т before the ending is heard in it ("встретитца").
        for (const std::string& base :
             {stem, static_cast<unsigned char>(stem.back()) == cp866_ch("т")
                        ? stem.substr(0, stem.size() - 1)
                        : stem}) {
            offer(base + cp866_from_utf8("ться"));
            offer(base + cp866_from_utf8("тся"));
        }
    }
    const std::string shn = cp866_from_utf8("шн"), chn = cp866_from_utf8("чн");
    std::string all = typed;
    for (std::size_t at = typed.find(shn); at != std::string::npos; at = typed.find(shn, at + 1)) {
        std::string one = typed;
        one.replace(at, shn.size(), chn);
        all.replace(at, shn.size(), chn);
        offer(one);
    }
    if (all != typed) offer(all);
}

}  // namespace

std::vector<std::string> ws_suggest(const unsigned char* word, int max) {
    SchDicMode all(7);
    ws.nodes_visited = 0;
    ws.candidates = 0;
    std::vector<std::string> out;
    int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(word)));
    if (n == 0 || n > WS_MAX_WORD || max <= 0) return out;
    ws_build();
    unsigned char q[WS_MAX_WORD + 1];
    for (int k = 0; k <= n; ++k) q[k] = sch_fold(word[k]);

    WsWalk walk;
    walk.r.start(q, n, std::min(WS_BUDGET, WS_BUDGET_BASE + WS_BUDGET_STEP * n));
    walk.stems(0);
    walk.personal();
    // Forms with не before a stem: only for a word that begins with не or
    // one error away from it.
    walk.ne = true;
    if (walk.r.step(1, cp866_ch("н")) <= walk.r.budget && walk.r.step(2, cp866_ch("е")) <= WS_PLAIN)
        walk.stems(2);
    walk.ne = false;

    for (int i = 1; i < n; ++i) {
        unsigned char left[WS_MAX_WORD + 1];
        std::memcpy(left, q, static_cast<std::size_t>(i));
        left[i] = 0;
        if (!ws_part_ok(left, static_cast<std::size_t>(i)) ||
            !ws_part_ok(q + i, static_cast<std::size_t>(n - i)))
            continue;
        std::string a(reinterpret_cast<const char*>(left)), b(reinterpret_cast<const char*>(q + i));
        // Short parts come together by chance more often than by a slip.
        const int shorts =
            (a.size() <= 2 ? WS_SHORT_PART : 0) + (b.size() <= 2 ? WS_SHORT_PART : 0);
        walk.found.push_back({a + ' ' + b, WS_SPLIT + shorts, true});
        if (ws_hyphened(a, b))
            walk.found.push_back({a + '-' + b, WS_HYPHEN, true});
        else if (a.size() > 2 && b.size() > 2)
            walk.found.push_back({a + '-' + b, WS_COMPOUND, true});
    }

    ws_internet(q, n, walk.found);

    auto& found = walk.found;
    std::sort(found.begin(), found.end(), [](const WsFound& a, const WsFound& b) {
        return a.word != b.word ? a.word < b.word : a.cost < b.cost;
    });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const WsFound& a, const WsFound& b) { return a.word == b.word; }),
                found.end());
    ws.nodes_visited = walk.r.visited;
    ws.candidates = static_cast<long>(found.size());
    std::string typed(reinterpret_cast<const char*>(q));
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t k = 0; k < found.size(); ++k)
        if (found[k].word != typed) ranked.push_back({ws_score(found[k].cost, found[k].word), k});
    std::sort(ranked.begin(), ranked.end());
    for (const auto& [score, k] : ranked) {
        if (static_cast<int>(out.size()) == max) break;
        if (!out.empty() && score > ranked.front().first + WS_SCORE_SPREAD * WS_RARITY_DEN) break;
        const std::string& w = found[k].word;
        // Joined words were judged part by part; a form of the tries is
        // judged whole, as the check will judge it.
        if (!found[k].joined && !ws_accepted(w)) continue;
        out.push_back(w);
    }
    return out;
}

int ws_distance(const unsigned char* typed, const unsigned char* intended) {
    int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(typed)));
    int m = static_cast<int>(std::strlen(reinterpret_cast<const char*>(intended)));
    if (n > WS_MAX_WORD || m > WS_MAX_DEPTH) return WS_OVER_BUDGET;
    WsRows& r = ws.distance;
    r.start(typed, n);
    for (int d = 1; d <= m; ++d)
        if (r.step(d, intended[d - 1]) > WS_BUDGET) return WS_OVER_BUDGET;
    int v = m == 0 ? r.row[0][n] : r.last(m);
    return v > WS_BUDGET ? WS_OVER_BUDGET : v;
}

long ws_nodes_visited() {
    return ws.nodes_visited;
}

long ws_candidates() {
    return ws.candidates;
}

void ws_prepare() {
    ws_build();
}

bool ws_write_index(const char* path) {
    ws_release();
    ws.generation = sch_w_generation;
    ws_make();
    ws.ready = true;
    WsHead h;
    const FrqSeal seal = frq_seal();
    if (seal.size == 0) {
        misc_diag("%s: no sound frequency table to seal", path);
        return false;
    }
    if (!ws_head_now(h)) {
        misc_diag("%s: the dictionaries cannot be read again", path);
        return false;
    }
    h.size[WS_NSOURCES] = seal.size;
    h.digest[WS_NSOURCES] = seal.digest;
    h.stem_count = ws.stem_count;
    std::vector<unsigned char> body;
    ws_each_array([&](const auto& v) {
        using T = typename std::remove_reference_t<decltype(v)>::value_type;
        const std::uint64_t n = v.size();
        const auto* b = reinterpret_cast<const unsigned char*>(&n);
        body.insert(body.end(), b, b + 8);
        const auto* e = reinterpret_cast<const unsigned char*>(v.data());
        body.insert(body.end(), e, e + v.size() * sizeof(T));
        body.resize(ws_padded(body.size()), 0);
    });
    h.body_digest = fio_digest(body.data(), body.size());
    // Replaced by a rename: a running program reads the old file in place.
    const bool ok = fio_put_file(
        path, {std::string_view(reinterpret_cast<const char*>(&h), sizeof h),
               std::string_view(reinterpret_cast<const char*>(body.data()), body.size())});
    if (!ok) misc_diag("%s: cannot be written: %s", path, std::strerror(errno));
    return ok;
}

bool ws_from_file() {
    return ws.ready && ws.from_file;
}

bool ws_ready() {
    return ws.ready;
}

long ws_stem_count() {
    return ws.stem_count;
}

long ws_node_count() {
    return static_cast<long>(ws.stems.size() + ws.ends.size());
}

void ws_release() {
    ws.stems.clear();
    ws.ends.clear();
    ws.list_set.clear();
    ws.ends_below.clear();
    ws.first_at.clear();
    ws.firsts.clear();
    ws.ne_set = {};
    ws.pool.clear();
    ws.starts.clear();
    ws.file.reset();
    ws.stem_count = 0;
    ws.from_file = false;
    ws.ready = false;
    frq_release();
}

}  // namespace sver
