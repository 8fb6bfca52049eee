// SPDX-License-Identifier: MIT
// -тся and -ться in context: a verb form ending in -тся (he does) or -ться
// (to do) whose twin the dictionaries also know is judged by the words
// before it in its clause, and the twin offered when they ask for it. A
// finding on a correct word costs more than a missed one, so each rule
// leaves a word alone when in doubt:
// - -тся after a word that takes an infinitive (хочет, может, надо, нужно,
//   нельзя, начал, стал, буду, будет, пора, должен, успел, чтобы and their
//   forms, CX_TSYA_TAKERS), past up to three words passed over (не, бы,
//   же, short object pronouns, common adverbs): "хочет учится",
//   "должен всегда находится" give the -ться form;
// - -ться right after a subject pronoun of the third person (он, она,
//   оно, они, который in the nominative): "он учиться" gives учится;
// - -ться where none of the four words before it in the clause takes an
//   infinitive (a taker, a question or negative word as in "как добраться"
//   and "негде спрятаться", если, a word of state, a verb of motion or of
//   asking, another infinitive): the verb is finite, "Этот фильтр
//   находиться в меню" gives находится.
// The -ться rules stay silent when the word heads its clause (nothing
// before it but words passed over), follows и/или/а/но (the verb before
// decides), or is followed by не, ни or a taker ("он учиться не хочет",
// the infinitive as subject). The clause is the run of words with only
// blanks and one line end at most between them; it ends at punctuation,
// at a Latin word and after a word with a capital. Owns nothing.
#pragma once

#include <string>
#include <vector>

#include "context/cx_scan.h"

namespace sver {

// Appends the -тся/-ться findings of s to `out` (CX_TSYA), with the twin.
void cx_tsya(const CxScan& s, std::vector<CxFinding>& out);

// The twin of `lower` (CP866, lower case): учится gives учиться and back;
// "" for a word that ends in neither.
std::string cx_tsya_twin(const std::string& lower);

}  // namespace sver
