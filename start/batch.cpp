// SPDX-License-Identifier: MIT
// The modes without a screen. Every word is judged and every correction
// found through the checking core, and list mode reads its inputs through
// the text file layer, as the interactive check does.
// Inside, text is CP866 as everywhere; UTF-8 is converted at the edges,
// one code point to one CP866 character, so that an index into a converted
// line is a character offset into the input.
#include "start/batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/cp866.h"
#include "base/pend.h"
#include "context/cx.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "lsp/lsp_server.h"
#include "markup/mk.h"
#include "proof/ck.h"
#include "report/rp.h"
#include "report/rp_words.h"
#include "scan/sch_s.h"
#include "start/mn.h"
#include "suggest/sg.h"
#include "suggest/ws.h"
#include "textfile/enc.h"
#include "textfile/fl.h"

namespace sver {

namespace {

struct BatchState {
    // The suggestions of -a and -w: the classic generator's list
    // (--classic) instead of the ranked list of the wider search.
    bool classic = false;
    // The checks beyond the dictionary of list mode (--check).
    unsigned checks = 0;
};
BatchState B;

// The line after the last.
const unsigned char BATCH_NO_LINE[1] = {0};

// The verdicts of single words.
constexpr auto BATCH_KNOWN = cp866("верно");
constexpr auto BATCH_UNKNOWN = cp866("не опознано");
constexpr auto BATCH_NOT_JUDGED = cp866("не проверяется");
constexpr auto BATCH_NONE = cp866("; подсказок нет");
constexpr auto BATCH_SUGGESTIONS = cp866("; подсказки: ");
constexpr auto BATCH_LAYOUT = cp866(" (не та раскладка)");
constexpr auto BATCH_ALPHABET = cp866(" (смесь алфавитов)");

const unsigned char* batch_u(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.c_str());
}

// The encoding `enc` names ("" for `fallback`); --encoding took only names
// that enc_by_name knows.
EncKind batch_pick(const std::string& enc, EncKind fallback) {
    return enc.empty() ? fallback : enc_by_name(enc.c_str());
}

// CP866 text of the input: one character per character of the encoding,
// ENC_PLACEHOLDER for one without a CP866 form (a separator, as in the
// interactive check).
std::string batch_to_cp866(EncKind e, const char* s, std::size_t n) {
    if (e == ENC_CP866) return std::string(s, n);
    std::string out(n, '\0');  // never longer than the input
    std::size_t o = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        unsigned char b = 0;
        i += enc_decode(e, u + i, n - i, &b);
        out[o++] = static_cast<char>(b);
    }
    out.resize(o);
    return out;
}

// The input's own form of a CP866 stretch.
void batch_put(EncKind e, const unsigned char* s, std::size_t n, std::string& out) {
    if (e == ENC_CP866) {
        out.append(reinterpret_cast<const char*>(s), n);
        return;
    }
    unsigned char bytes[ENC_CHAR_MAX];
    for (std::size_t k = 0; k < n; ++k)
        out.append(reinterpret_cast<const char*>(bytes), enc_encode(e, s[k], bytes));
}

std::string batch_text(EncKind e, const unsigned char* s, std::size_t n) {
    std::string out;
    batch_put(e, s, n, out);
    return out;
}

// The corrections the script modes give: the ranked list, or with
// --classic the classic one.
std::vector<std::string> batch_suggest(const unsigned char* w, std::size_t n) {
    return ck_suggest(w, n, B.classic ? CK_CLASSIC : CK_RANKED);
}

// Calls f(i, j) for each word of s[0, n) in order: s[i, j), a run of word
// characters that begins with a letter (a word character before the first
// letter of a run is no part of the word). Example: "1кто-то, -мир" gives
// [1, 7) "кто-то" and [10, 13) "мир".
template <typename F>
void batch_each_word(const unsigned char* s, std::size_t n, F f) {
    for (std::size_t i = 0; i < n;) {
        if (!sch_s_is_letter(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && sch_s_is_word_char(s[j])) ++j;
        f(i, j);
        i = j;
    }
}

// ---------------------------------------------------------------------------
// List mode

// The unrecognised words of line l (from its start), judged word by word,
// appended to `out` one a line. Without joining, the scanner judges each
// word of a line by its own characters alone, so this gives what sc_line
// gives for the line. False, with nothing appended, when the line's last
// word ends with a hyphen character: it may be joined with the next line,
// and the whole line goes to sc_line.
bool batch_by_words(const unsigned char* l, std::size_t n, EncKind e, std::string& out) {
    std::size_t last_end = 0;
    for (std::size_t i = n; i-- > 0;)
        if (sch_s_is_word_char(l[i])) {
            if (sch_s_is_hyphen(l[i])) return false;
            last_end = i + 1;
            break;
        }
    std::vector<CkSpan> spans;
    batch_each_word(l, last_end, [&](std::size_t i, std::size_t j) {
        ck_word_spans(l + i, j - i, spans);
        for (const CkSpan& sp : spans) {
            batch_put(e, l + i + sp.first, static_cast<std::size_t>(sp.last - sp.first + 1), out);
            out += '\n';
        }
    });
    return true;
}

// Lists the text open for reading (fl_open_read_fd): line by line, each
// with the next one, as the error cursor walks a file in a check.
void batch_list_lines(std::FILE* out) {
    const EncKind e = fl_encoding();
    std::string out_text;
    unsigned char err_no[2] = {0, 0};
    unsigned char* l = nullptr;
    unsigned char* next = nullptr;
    SCH_POS0(0);
    for (long no = 1; fl_line(no, &l) == 1; ++no) {
        const unsigned char* after = fl_line(no + 1, &next) == 1 ? next : BATCH_NO_LINE;
        out_text.clear();
        if (sch_pos0inq() != 0 ||
            !batch_by_words(l, std::strlen(reinterpret_cast<const char*>(l)), e, out_text)) {
            while (ck_line(l, after, err_no) == 1) {
                batch_put(e, l + err_no[0], static_cast<std::size_t>(err_no[1] - err_no[0] + 1),
                          out_text);
                out_text += '\n';
            }
        }
        std::fwrite(out_text.data(), 1, out_text.size(), out);
    }
    SCH_POS0(0);
}

// Lists the text open for reading with the checks beyond the dictionary:
// the whole text at once, since a doubled word or a verb's neighbour may
// stand on the line before, through the located findings of the checking
// core (line by line, as batch_list_lines judges them) and of the checks,
// one list in the order of the text.
void batch_list_checked(std::FILE* out) {
    const EncKind e = fl_encoding();
    std::string text, o;
    std::vector<CkFinding> ck;
    std::vector<CkSpan> spans;
    unsigned char err_no[2] = {0, 0};
    unsigned char* l = nullptr;
    unsigned char* next = nullptr;
    SCH_POS0(0);
    for (long no = 1; fl_line(no, &l) == 1; ++no) {
        const std::size_t line_chr = text.size() + (no > 1);
        if (no > 1) text += '\n';
        text += reinterpret_cast<const char*>(l);
        const unsigned char* after = fl_line(no + 1, &next) == 1 ? next : BATCH_NO_LINE;
        auto found = [&](std::size_t first, std::size_t last) {
            CkFinding f;
            f.chr = f.byte = line_chr + first;
            f.chars = f.bytes = last - first + 1;
            f.line = static_cast<std::size_t>(no - 1);
            f.col = first;
            f.word.assign(reinterpret_cast<const char*>(l) + first, f.chars);
            ck.push_back(std::move(f));
        };
        // Word by word through the cache, as batch_by_words, unless a word
        // may be joined with the next line.
        const std::size_t n = std::strlen(reinterpret_cast<const char*>(l));
        std::size_t last_end = n;
        for (std::size_t i = n; i-- > 0;)
            if (sch_s_is_word_char(l[i])) {
                last_end = sch_s_is_hyphen(l[i]) ? n + 1 : i + 1;
                break;
            }
        if (sch_pos0inq() == 0 && last_end <= n) {
            batch_each_word(l, last_end, [&](std::size_t i, std::size_t j) {
                ck_word_spans(l + i, j - i, spans);
                for (const CkSpan& sp : spans)
                    found(i + static_cast<std::size_t>(sp.first),
                          i + static_cast<std::size_t>(sp.last));
            });
            continue;
        }
        while (ck_line(l, after, err_no) == 1) found(err_no[0], err_no[1]);
    }
    SCH_POS0(0);
    for (const CxFinding& f : cx_merge(ck, cx_text(ENC_CP866, text, B.checks))) {
        batch_put(e, batch_u(f.word), f.word.size(), o);
        o += '\n';
    }
    std::fwrite(o.data(), 1, o.size(), out);
}

// Lists one input, read through the text file layer: the encoding judged on
// all of it and a text with a NUL byte refused before any word is listed;
// a document of a mode other than plain masked first (markup/mk.h), so that
// only its prose is judged. BATCH_OK, or BATCH_BAD after telling `err` why
// it could not be read.
BatchStatus batch_list_fd(int fd, const char* name, MkMode mode, std::FILE* out, std::FILE* err) {
    const FlReadWhy why = mode == MK_PLAIN || mode == MK_AUTO
                              ? fl_open_read_fd(fd)
                              : fl_open_read_masked(fd, [mode](std::string& text, EncKind e) {
                                    mk_mask(mode, text, e == ENC_UTF8);
                                });
    if (why == FL_READ_OK) {
        if (B.checks != 0)
            batch_list_checked(out);
        else
            batch_list_lines(out);
    }
    const bool failed = why == FL_READ_OK && fl_read_failed();
    const int read_errno = fl_read_errno();
    fl_close();
    switch (why) {
        case FL_READ_OK:
            if (!failed) return BATCH_OK;
            break;
        case FL_READ_NOT_REGULAR:
            std::fprintf(err, "sver: %s: %s\n", name, std::strerror(EISDIR));
            return BATCH_BAD;
        case FL_READ_NOT_TEXT:
            std::fprintf(err,
                         "sver: %s: нулевые байты, это не текстовый файл\n"
                         "sver: %s: NUL bytes, not a text file\n",
                         name, name);
            return BATCH_BAD;
        case FL_READ_CANNOT_OPEN:
        case FL_READ_FAILED: break;
    }
    std::fprintf(err, "sver: %s: %s\n", name, std::strerror(read_errno));
    return BATCH_BAD;
}

// ---------------------------------------------------------------------------
// Pipe mode

// The offset in bytes of each character of s[0, n) in encoding e.
std::vector<std::size_t> batch_char_starts(EncKind e, const char* s, std::size_t n) {
    std::vector<std::size_t> starts;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    unsigned char b = 0;
    for (std::size_t i = 0; i < n; i += enc_decode(e, u + i, n - i, &b)) starts.push_back(i);
    return starts;
}

struct BatchPipe {
    EncKind e = ENC_UTF8;
    // The kind of document each line is masked for (MK_AUTO: plain).
    MkMode markup = MK_AUTO;
    // The checks beyond the dictionary (CxKind bits).
    unsigned checks = 0;
    bool terse = false;
    std::FILE* out = nullptr;
    std::FILE* err = nullptr;

    // The answers for one line of text; `base` is the offset of its first
    // character in the line as received. The line is masked for its kind of
    // document first; a blanked character of several bytes becomes as many
    // blanks, so the offsets of the masked line's characters are taken back
    // to those of the line's own (`orig`).
    void text(const std::string& line, std::size_t base) {
        std::string masked = line;
        mk_mask(markup, masked, e == ENC_UTF8);
        std::vector<std::size_t> orig;
        if (masked != line) {
            const std::vector<std::size_t> was = batch_char_starts(e, line.data(), line.size());
            for (std::size_t b : batch_char_starts(e, masked.data(), masked.size()))
                orig.push_back(static_cast<std::size_t>(
                    std::upper_bound(was.begin(), was.end(), b) - was.begin() - 1));
        }
        const std::string t = batch_to_cp866(e, masked.data(), masked.size());
        const unsigned char* s = batch_u(t);
        const std::size_t n = t.size();
        std::string o;
        // The findings of the checks beyond the dictionary, each told before
        // the first word behind its start.
        std::vector<CxFinding> cx = cx_text(ENC_CP866, t, checks);
        std::size_t next_cx = 0;
        auto put_cx = [&](std::size_t upto) {
            for (; next_cx < cx.size() && cx[next_cx].chr < upto; ++next_cx) {
                const CxFinding& f = cx[next_cx];
                if (f.kind == CX_UNKNOWN) continue;  // told as the misspelling it is
                const std::size_t offset = base + (orig.empty() ? f.chr : orig[f.chr]);
                const bool offers = !f.repl.empty() && !f.repl[0].empty();
                o += offers ? "& " : "# ";
                batch_put(e, batch_u(f.word), f.word.size(), o);
                if (!offers) {
                    o += " " + std::to_string(offset) + "\n";
                    continue;
                }
                o += " " + std::to_string(f.repl.size()) + " " + std::to_string(offset) + ":";
                for (std::size_t k = 0; k < f.repl.size(); ++k) {
                    o += k ? ", " : " ";
                    batch_put(e, batch_u(f.repl[k]), f.repl[k].size(), o);
                }
                o += "\n";
            }
        };
        batch_each_word(s, n, [&](std::size_t i, std::size_t j) {
            std::vector<CkSpan> spans = ck_word(s + i, j - i);
            // A word inside a finding is told by the finding; a misspelling
            // that a check found as well is told once, as a misspelling.
            bool told = false;
            for (CxFinding& f : cx) {
                told = told || (f.chr <= i && j <= f.chr + f.chars &&
                                (f.kind == CX_ALPHABET || spans.empty()));
                for (const CkSpan& sp : spans)
                    if (f.chr == i + static_cast<std::size_t>(sp.first) &&
                        f.chars == static_cast<std::size_t>(sp.last - sp.first + 1))
                        f.kind = CX_UNKNOWN;
            }
            put_cx(i + 1);
            if (told) return;
            if (spans.empty() && !terse) o += "*\n";
            for (const CkSpan& sp : spans) {
                const unsigned char* w = s + i + sp.first;
                const std::size_t wn = static_cast<std::size_t>(sp.last - sp.first + 1);
                const std::size_t at = i + static_cast<std::size_t>(sp.first);
                const std::size_t offset = base + (orig.empty() ? at : orig[at]);
                std::vector<std::string> list;
                if (wn <= static_cast<std::size_t>(SCH_MAX_WORD)) list = batch_suggest(w, wn);
                o += list.empty() ? "# " : "& ";
                batch_put(e, w, wn, o);
                if (list.empty()) {
                    o += " " + std::to_string(offset) + "\n";
                    continue;
                }
                o += " " + std::to_string(list.size()) + " " + std::to_string(offset) + ":";
                for (std::size_t k = 0; k < list.size(); ++k) {
                    o += k ? ", " : " ";
                    batch_put(e, batch_u(list[k]), list[k].size(), o);
                }
                o += "\n";
            }
        });
        put_cx(n);
        o += "\n";
        std::fwrite(o.data(), 1, o.size(), out);
    }

    // "*word" and "@word": a word of letters and hyphens that begins with a
    // letter goes into the personal dictionary, for good or for this run.
    void add(const std::string& given, int mode) {
        const std::string w = batch_to_cp866(e, given.data(), given.size());
        if (w.empty() || w.size() > static_cast<std::size_t>(SCH_MAX_WORD) ||
            !sch_s_is_letter(static_cast<unsigned char>(w[0])))
            return;
        for (char c : w)
            if (!sch_s_is_word_char(static_cast<unsigned char>(c))) return;
        int r = ADD_SCH(mode, batch_u(w));
        if (r == 0)
            std::fprintf(err,
                         "sver: персональный словарь полон / the personal dictionary is full\n");
        if (r == -2) std::fprintf(err, "sver: нет памяти для слова / no memory for the word\n");
    }

    void line(const std::string& l) {
        const char c = l.empty() ? 0 : l[0];
        switch (c) {
            case '*': add(l.substr(1), 'a'); return;
            case '@': add(l.substr(1), 'i'); return;
            case '#':
                // Saved to the file start-up chose: the one named with -p,
                // else the user's own (never one of the current directory).
                if (sch_pdic_isnew()) SCH_PWRITE(sch_w_pers_save_name().c_str());
                return;
            case '!': terse = true; return;
            case '%': terse = false; return;
            case '+':
            case '-':
            case '~': return;
            case '^': text(l.substr(1), 1); return;
            default: text(l, 0); return;
        }
    }
};

}  // namespace

BatchStatus batch_list(const std::vector<std::string>& files, const std::string& enc, std::FILE* in,
                       std::FILE* out, std::FILE* err, MkMode mode, unsigned checks) {
    B.checks = checks;
    // --encoding, or the encoding judged on each input; as it was afterwards.
    const EncKind forced = fl_enc_forced();
    fl_set_enc_forced(enc.empty() ? ENC_NONE : enc_by_name(enc.c_str()));
    BatchStatus status = BATCH_OK;
    if (files.empty()) {
        std::fflush(out);
        status = batch_list_fd(fileno(in), "-", mode == MK_AUTO ? MK_PLAIN : mode, out, err);
    }
    for (const std::string& f : files) {
        const int fd = f == "-" ? fileno(in) : ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(err, "sver: %s: %s\n", f.c_str(), std::strerror(errno));
            status = BATCH_BAD;
            continue;
        }
        const MkMode m = mode != MK_AUTO ? mode : f == "-" ? MK_PLAIN : mk_by_extension(f);
        if (batch_list_fd(fd, f.c_str(), m, out, err) != BATCH_OK) status = BATCH_BAD;
        if (f != "-") ::close(fd);
    }
    fl_set_enc_forced(forced);
    return status;
}

BatchStatus batch_pipe(const std::string& enc, std::FILE* in, std::FILE* out, std::FILE* err,
                       MkMode mode, unsigned checks) {
    BatchPipe p;
    p.markup = mode;
    p.checks = checks;
    p.out = out;
    p.err = err;
    p.e = batch_pick(enc, ENC_UTF8);
    std::fprintf(out, "%s\n", BATCH_BANNER);
    std::fflush(out);
    char* buf = nullptr;
    std::size_t cap = 0;
    ssize_t n;
    while ((n = getline(&buf, &cap, in)) >= 0) {
        std::string l(buf, static_cast<std::size_t>(n));
        if (!l.empty() && l.back() == '\n') l.pop_back();
        if (!l.empty() && l.back() == '\r') l.pop_back();
        p.line(l);
        std::fflush(out);
    }
    std::free(buf);
    return BATCH_OK;
}

BatchStatus batch_words(const std::vector<std::string>& words, const std::string& enc,
                        std::FILE* out, unsigned checks) {
    const EncKind e = batch_pick(enc, ENC_UTF8);
    BatchStatus status = BATCH_OK;
    for (const std::string& given : words) {
        std::string w = batch_to_cp866(e, given.data(), given.size());
        if (w.size() > static_cast<std::size_t>(FL_LINE_MAX)) w.resize(FL_LINE_MAX);
        // The checks that judge a word by itself: a word that is wholly one
        // of their findings is not recognised, with their forms offered.
        const std::vector<CxFinding> cx = cx_text(ENC_CP866, w, checks & (CX_ALPHABET | CX_LAYOUT));
        if (cx.size() == 1 && cx[0].chars == w.size()) {
            status = BATCH_NOT_KNOWN;
            std::string v = BATCH_UNKNOWN.c_str();
            v += cx[0].kind == CX_LAYOUT ? BATCH_LAYOUT.c_str() : BATCH_ALPHABET.c_str();
            for (std::size_t k = 0; k < cx[0].repl.size(); ++k)
                v += (k ? ", " : BATCH_SUGGESTIONS.c_str()) + cx[0].repl[k];
            const std::string o = given + ": " + batch_text(e, batch_u(v), v.size()) + "\n";
            std::fwrite(o.data(), 1, o.size(), out);
            continue;
        }
        if (std::none_of(w.begin(), w.end(),
                         [](char c) { return sch_s_is_letter(static_cast<unsigned char>(c)); })) {
            const std::string o = given + ": " +
                                  batch_text(e, BATCH_NOT_JUDGED.data(), BATCH_NOT_JUDGED.size()) +
                                  "\n";
            std::fwrite(o.data(), 1, o.size(), out);
            continue;
        }
        unsigned char line[CK_LINE_SIZE];
        std::memcpy(line, w.c_str(), w.size() + 1);
        const unsigned char none[1] = {0};
        unsigned char err_no[2] = {0, 0};
        SCH_POS0(0);
        const int bad = ck_line(line, none, err_no);
        SCH_POS0(0);
        // The verdict in CP866, shown in the word's encoding.
        std::string v;
        if (bad == 0) {
            v = BATCH_KNOWN.c_str();
        } else {
            status = BATCH_NOT_KNOWN;
            const unsigned char* p = line + err_no[0];
            const std::size_t n = static_cast<std::size_t>(err_no[1] - err_no[0] + 1);
            v = BATCH_UNKNOWN.c_str();
            if (n != w.size()) v += " \"" + std::string(reinterpret_cast<const char*>(p), n) + "\"";
            std::vector<std::string> list;
            if (n <= static_cast<std::size_t>(SCH_MAX_WORD)) list = batch_suggest(p, n);
            if (list.empty()) v += BATCH_NONE.c_str();
            for (std::size_t k = 0; k < list.size(); ++k)
                v += (k ? ", " : BATCH_SUGGESTIONS.c_str()) + list[k];
        }
        std::string o = given + ": " + batch_text(e, batch_u(v), v.size()) + "\n";
        std::fwrite(o.data(), 1, o.size(), out);
    }
    return status;
}

// The language server on standard input and output. Standard output is
// the protocol's alone: the server writes to a copy of it, and whatever
// else would be printed there goes to standard error.
BatchStatus batch_lsp() {
    std::fflush(stdout);
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "sver: %s\n", std::strerror(errno));
        return BATCH_BAD;
    }
    const LspStatus r = lsp_serve(STDIN_FILENO, out, SVER_VERSION);
    ::close(out);
    return r == LSP_OK ? BATCH_OK : BATCH_LSP_NO_SHUTDOWN;
}

void batch_set_classic(bool classic) {
    B.classic = classic;
}

BatchStatus batch_main(const char* argv0, const opt_options& o) {
    B.classic = o.suggest == OPT_SUGGEST_CLASSIC;
    switch (o.mode) {
        case OPT_HELP: batch_help(stdout); return BATCH_OK;
        case OPT_VERSION: std::printf("sver (СЛОВОСВЕР) ver. " SVER_VERSION "\n"); return BATCH_OK;
        case OPT_ISPELL_VERSION: std::printf("%s\n", BATCH_BANNER); return BATCH_OK;
        default: break;
    }
    mn_set_resdir(argv0);
    // A save cut short by a signal leaves no "NAME.new" behind.
    pend_on_signals();
    // An editor runs these modes in the directory of whatever it edits: a
    // "pers.dic" there is read only when named with -p.
    sch_w_choose_pers(o.pers, false);
    if (INIT_SCH() != 0) {
        sch_w_tell_failure();
        std::fprintf(stderr, "sver: не могу открыть словари\nsver: cannot open the dictionaries\n");
        // A report keeps 1 for "words found"; for it this is an error.
        return o.mode == OPT_REPORT ? BATCH_BAD : BATCH_NO_DICTS;
    }
    // The project's words and those of --words, for this run only.
    if (!rp_words_run(o.words, stderr)) {
        CLOSE_SCH();
        return BATCH_BAD;
    }
    BatchStatus r = BATCH_OK;
    const unsigned checks = static_cast<unsigned>(std::max(0, o.checks));
    if (o.mode == OPT_REPORT) {
        RpOptions ro;
        ro.mode = o.markup;
        ro.forced = o.encoding.empty() ? ENC_NONE : enc_by_name(o.encoding.c_str());
        ro.format = o.json ? RP_JSON : RP_TEXT;
        ro.jobs = o.jobs > 0 ? o.jobs : rp_jobs_cores();
        ro.checks = checks;
        r = static_cast<BatchStatus>(rp_run(o.operands, ro, stdout, stderr));
    }
    if (o.mode == OPT_LIST)
        r = batch_list(o.operands, o.encoding, stdin, stdout, stderr, o.markup, checks);
    if (o.mode == OPT_PIPE) r = batch_pipe(o.encoding, stdin, stdout, stderr, o.markup, checks);
    if (o.mode == OPT_WORDS) r = batch_words(o.operands, o.encoding, stdout, checks);
    if (o.mode == OPT_LSP) r = batch_lsp();
    CLOSE_SCH();
    if (std::fflush(stdout) != 0 && r != BATCH_BAD) {
        std::fprintf(stderr, "sver: %s\n", std::strerror(errno));
        r = BATCH_BAD;
    }
    return r;
}

void batch_help(std::FILE* out) {
    std::fputs(
        "Использование:\n"
        "  sver [ФАЙЛ]               проверка в диалоге (нужен терминал); ФАЙЛ проверяется сразу\n"
        "  sver -l [ФАЙЛ...]         неопознанные слова файлов (или стандартного ввода),\n"
        "                            по одному в строке\n"
        "  sver -a                   протокол ispell -a для редакторов (Emacs и другие)\n"
        "  sver -w СЛОВО...          проверка отдельных слов с подсказками\n"
        "  sver --report ФАЙЛ|КАТАЛОГ...  ФАЙЛ:СТРОКА:СТОЛБЕЦ: СЛОВО → подсказки, для\n"
        "                            редакторов и CI; каталоги обходятся по расширениям\n"
        "  sver --lsp                сервер языка (LSP) для редакторов: Neovim, VS Code,\n"
        "                            Helix, Kate, Emacs\n"
        "  sver --help | --version\n"
        "Параметры:\n"
        "  --encoding=ИМЯ            кодировка текста: utf-8, cp866, cp1251, koi8-r\n"
        "                            (-l: по умолчанию распознается, -a и -w: utf-8)\n"
        "  --mode=ВИД                вид документа (-l и -a): plain, markdown, html, xml,\n"
        "                            tex, nroff или auto - по расширению файла (по\n"
        "                            умолчанию; стандартный ввод и -a: plain)\n"
        "  --format=text|json        вид отчета --report (json: объект на находку)\n"
        "  -j N                      --report: число процессов (по умолчанию - ядер)\n"
        "  --words ФАЙЛ              слова проекта на этот запуск (-l, -a, -w, --report),\n"
        "                            как и .sver-words здесь или в корне репозитория\n"
        "  --check=СПИСОК            проверки сверх словаря через запятую: doubled (повтор\n"
        "                            слова), alphabet (смесь алфавитов), layout (не та\n"
        "                            раскладка), tsya (-тся/-ться), all; по умолчанию нет\n"
        "  --classic                 только классический список подсказок (-a, -w и диалог)\n"
        "  --wider                   в диалоге: после классического списка - слова\n"
        "                            широкого поиска (-a и -w дают их по умолчанию)\n"
        "  -p ФАЙЛ                   персональный словарь (по умолчанию свой у каждого\n"
        "                            пользователя: ~/.local/share/sver/pers.dic)\n"
        "  --                        дальше только имена файлов и слова\n"
        "Код завершения: 0 - готово, 1 - не открываются словари или сбой,\n"
        "2 - неверная командная строка, нечитаемый файл, нет терминала для диалога,\n"
        "3 - (-w) среди слов есть неопознанные. --report: 0 - ничего не найдено,\n"
        "1 - найдены слова, 2 - ошибка (нечитаемый файл).\n"
        "\n"
        "Usage:\n"
        "  sver [FILE]               interactive check (needs a terminal); FILE is checked at "
        "once\n"
        "  sver -l [FILE...]         the unrecognised words of the files (or standard input),\n"
        "                            one a line\n"
        "  sver -a                   the ispell -a pipe protocol for editors (Emacs and others)\n"
        "  sver -w WORD...           check single words, with suggestions\n"
        "  sver --report FILE|DIR... FILE:LINE:COLUMN: WORD → suggestions, for editors\n"
        "                            and CI; directories are walked by extension\n"
        "  sver --lsp                the language server (LSP) for editors: Neovim, VS Code,\n"
        "                            Helix, Kate, Emacs\n"
        "  sver --help | --version\n"
        "Options:\n"
        "  --encoding=NAME           the text's encoding: utf-8, cp866, cp1251, koi8-r\n"
        "                            (-l: detected by default; -a and -w: utf-8)\n"
        "  --mode=NAME               the kind of document (-l and -a): plain, markdown, html,\n"
        "                            xml, tex, nroff, or auto: by the file's extension (the\n"
        "                            default; standard input and -a: plain)\n"
        "  --format=text|json        the form of --report (json: an object a finding)\n"
        "  -j N                      --report: the number of processes (default: cores)\n"
        "  --words FILE              the project's words for this run (-l, -a, -w, --report),\n"
        "                            as is .sver-words here or at the repository's top\n"
        "  --check=LIST              checks beyond the dictionary, with commas: doubled\n"
        "                            (doubled words), alphabet (mixed alphabets), layout\n"
        "                            (the wrong keyboard layout), tsya (-тся/-ться), all;\n"
        "                            none by default\n"
        "  --classic                 the classic suggestion list only (-a, -w, interactive)\n"
        "  --wider                   interactive: the wider search's words after the classic\n"
        "                            list (-a and -w give them by default)\n"
        "  -p FILE                   the personal dictionary (by default each user's own:\n"
        "                            ~/.local/share/sver/pers.dic)\n"
        "  --                        only file names and words follow\n"
        "Exit status: 0 done, 1 the dictionaries cannot be opened or a fatal error,\n"
        "2 a wrong command line, a file that cannot be read, no terminal for the check,\n"
        "3 an unknown word among the words of -w. --report: 0 nothing found,\n"
        "1 words found, 2 an error (a file that cannot be read).\n",
        out);
}

BatchStatus batch_usage_error(const std::string& error, std::FILE* err) {
    std::fprintf(err,
                 "sver: %s\n"
                 "sver: неверная командная строка, см. sver --help\n"
                 "sver: see sver --help\n",
                 error.c_str());
    return BATCH_BAD;
}

bool batch_has_terminal() {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

BatchStatus batch_no_terminal(std::FILE* err) {
    std::fputs(
        "sver: для проверки в диалоге нужен терминал (стандартный ввод и вывод);\n"
        "      без него работают режимы -l (список неопознанных слов), -a (протокол ispell)\n"
        "      и -w (отдельные слова), см. sver --help\n"
        "sver: the interactive check needs a terminal (standard input and output);\n"
        "      without one, the modes -l (list of unrecognised words), -a (ispell protocol)\n"
        "      and -w (single words) work, see sver --help\n",
        err);
    return BATCH_BAD;
}

}  // namespace sver
